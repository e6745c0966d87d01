#pragma once

// Blocks until the terminal on `fd`, in key mode, delivers a byte, then lets a moment pass for the
// rest of the key to come (an arrow key that luit passes on in two pieces). What else the key sent,
// and whatever came with it or during that moment (the rest of a paste), is left queued for
// leave_key_mode() to drop. Returns as well once no key can come any more: the terminal hung up.
void read_key(int fd);
