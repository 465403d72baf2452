// Counts the program's calls on the stand-in machine's display and files.
// A presenter compares the count between two keyboard polls: a program that
// did nothing but poll is waiting for input; one that drew, read or wrote
// was working between the key tests of a drawing, fill, load or import.
#pragma once

#include <cstdint>

void count_machine_work();
uint64_t machine_work_count();
