#pragma once

// Blocks until the terminal on `fd`, in key mode, delivers a byte, and consumes that one byte; the
// rest of a key that sends several (an arrow key, a multi-byte character, a paste) is left for
// leave_key_mode() to drop. Returns as well once no key can come any more: the terminal hung up.
void read_key(int fd);
