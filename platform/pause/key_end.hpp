#pragma once

// Follows the bytes of one key press, one at a time, to tell when the key is complete. A byte that
// starts no escape sequence is a key of its own. After ESC come the keys that send a sequence: a
// control sequence (ESC [, parameters, a final byte: the arrow keys, F5 and on, with or without
// Ctrl and Shift), ESC O and one byte (F1 to F4, the arrows in application mode), the Linux
// console's ESC [ [ and one byte (its F1 to F5), and ESC with any other byte (Alt with a key).
// ESC before ESC is Alt with a key that sends a sequence itself.
class key_end
{
public:
    // Takes the key's next byte; true once the key is complete with it.
    bool complete_with(unsigned char byte);

private:
    enum class state
    {
        first_byte,
        after_escape,
        sequence_start, // after ESC [
        sequence,       // after its first parameter or intermediate byte
        one_more_byte,  // after ESC O, or the console's ESC [ [
    };
    state state_ = state::first_byte;
};
