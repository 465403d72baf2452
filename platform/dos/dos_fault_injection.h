// For tests only: makes the n-th call of one file service of the stand-in
// DOS fail with a chosen DOS error code, as a full disk, a failing drive or
// a write-protected disk would, so that every failure path of a save or a
// load can be walked one call at a time.
#pragma once

enum class dos_service { open, create, read, write, seek, close, remove, rename, sync, count };

// Call n (1 for the next) of `service` fails with `code`; n = 0 disarms it.
void dos_inject_fault(dos_service service, int n, int code);
// Disarms every fault and restarts the counts.
void dos_clear_faults();
// Calls of `service` since the last clear.
int dos_calls_made(dos_service service);

// Counts a call; true, with the code to fail with, when it is the one.
bool dos_fault_due(dos_service service, int* code);

// Saves write unnamed files where the host allows it; false makes them use
// the named files, as on a file system without unnamed ones.
void dos_use_unnamed_files(bool allowed);

// Saves sync their file and its directory; false leaves the syncs out, so
// that a benchmark can tell what they cost.
void dos_sync_saves(bool on);

// How many times directory searches have read a host directory.
int dos_directory_readings();

// Handles and buffered streams open now, so that a test can tell a leak.
int dos_handles_open();
int dos_streams_open();
