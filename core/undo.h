// Undo and redo of whole user actions. The main loop brackets each event
// with undo_step_begin and undo_step_end; at the end the page is compared,
// where the driver was sent something that may have written there, with a
// copy taken at the last step's end, and only the rectangle of words
// that changed is kept, coded as the run-length XOR of before and after, so
// one record both takes a step back and does it again. The palette, the
// colour range and the colours Restore brings back are kept whole, and only
// when they changed; a change of the Restore colours alone (a save) makes
// no step.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int undo_depth_limit = 100;
inline constexpr size_t undo_budget_bytes = size_t{256} << 20;

// Forgets every step and takes the picture and palette as they are now,
// as if just loaded.
void undo_reset();
void undo_step_begin();
// Records what changed since the last step's end as one step, if anything
// did; a new step drops the steps that were undone.
void undo_step_end();

// Take back the newest step / do again the step last taken back: false
// when there is none. The picture, palette and range are as they were.
bool undo_step();
bool redo_step();

// Steps that can be taken back / done again, and the bytes they hold.
int undo_steps_held();
int redo_steps_held();
size_t undo_bytes_held();

// Whether the picture or its colours differ from those last loaded or saved
// whole (at start, from those the main loop began with). Undoing back to
// that state clears it again.
bool picture_has_unsaved_changes();
// The picture as it stands at the end of this step counts as saved.
void undo_mark_saved();
