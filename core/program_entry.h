// The program entry: start-up, the main loop and shut-down.
#pragma once

// Runs the whole program on an installed machine; returns the exit status.
int program_main(int argc, char** argv);
