// The program's command line: -I chooses the chart driver's interrupt
// vector (pass 1, before the display opens), -R loads a picture at start-up
// (pass 2, after the title).
#pragma once

#include <cstdint>

// Interrupt through which the chart driver is found.
extern int16_t chart_vector;

// Pass 1. Returns false after printing the message for a vector below 0x20.
bool read_vector_option(int argc, char** argv);
// Pass 2.
void read_picture_option(int argc, char** argv);
// Whether pass 2 has a picture to load (an -R followed by a name).
bool has_picture_option(int argc, char** argv);
