#pragma once

// Blocks until the terminal on `fd`, in key mode, delivers a key press. A plain key (a byte that
// starts no escape sequence, with the rest of its character if it has several bytes) ends the wait
// at once. After ESC the rest of the sequence is awaited for a moment from the ESC on (luit may
// pass an arrow key's ESC on before its "[A"), and the wait ends as soon as it is complete. A paste
// that the terminal marks (bracketed paste: ESC [ 200 ~ before it, ESC [ 201 ~ after it) is no key:
// it is read whole, however slowly it comes, and forgotten, and the wait goes on. What came with
// the key beyond it is left queued for leave_key_mode() to drop; if it was more than the rest of a
// character, an unmarked paste, what comes in the same moment is read and forgotten as well.
// Returns too once no key can come any more: the terminal hung up.
void read_key(int fd);
