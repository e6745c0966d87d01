#pragma once

// Blocks until the terminal on `fd`, in key mode, delivers a byte, and consumes it with whatever
// else of the same key comes within a moment (the rest of an arrow key that luit passes on in two
// pieces); what is still queued then (the rest of a paste) is left for leave_key_mode() to drop.
// Returns as well once no key can come any more: the terminal hung up.
void read_key(int fd);
