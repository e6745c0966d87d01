#pragma once

enum class key_read
{
    key,          // a key was pressed
    end_of_input, // the terminal is gone: no key will ever come
    error,        // the read failed; errno says why
};

// Blocks until the terminal on `fd`, in key mode, delivers input. Everything that arrived together
// is consumed at once, so the several bytes of an arrow key or a multi-byte character count as one
// press.
key_read read_key(int fd);
