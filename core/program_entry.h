// The program entry: start-up, the main loop and shut-down.
#pragma once

// Runs the whole program on an installed machine; returns the exit status.
int program_main(int argc, char** argv);

// Opens and queries the chart driver, builds the palette, the pointer
// mapping and the viewport. False (after one console line) when no driver
// answers at the program's interrupt.
bool init_display();
// The title screen; ends after ten seconds or when a key waits.
void show_title();
