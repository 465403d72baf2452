// `zpaint convert [options] IN... OUT`: pictures, Targa files, slides and
// renderings read with the program's own readers and written with its own
// writers, each on a fresh headless machine in a child process of its own,
// several at a time.
#pragma once

// Whether the command line asks for the converter ("convert" first, or
// "--convert" anywhere).
bool asks_for_conversion(int argc, char** argv);

// Runs the converter; the exit status: 0 when every input was converted, 1
// when one failed, 2 for a bad command line.
int run_convert(int argc, char** argv);
