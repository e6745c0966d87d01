#pragma once

// Puts the terminal on `terminal_fd` into the mode a single key press needs (no line editing, no
// echo, a read returns at the first byte) and guarantees the earlier settings come back on every
// way out: a normal return, a terminating signal, and a stop by the job-control key. Given
// `mark_pastes`, it also asks the terminal to mark pastes (bracketed paste mode, written to
// `message_fd`) for as long as key mode lasts, and ends that on the same ways out.
//
// One terminal per process: the state lives in statics so that the signal handlers can reach it.

// Saves the current settings, installs the handlers, then switches. False if the terminal refused.
// After a stop and a continue the mode is switched again and `on_resume` is written to
// `message_fd`; on a stop or a terminating signal a line feed ends that line first.
bool enter_key_mode(int terminal_fd, int message_fd, const char* on_resume, bool mark_pastes);

// Puts the saved settings back and drops whatever the key left unread in the input queue, such as
// the tail of an escape sequence. Also removes the handlers.
void leave_key_mode();
