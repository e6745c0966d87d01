#include "key_end.hpp"

namespace {

constexpr unsigned char escape = 0x1b;

// Parameter bytes (digits, ';' and the like, 0x30-0x3F) and intermediate bytes (0x20-0x2F) go on
// in a control sequence; a final byte (0x40-0x7E) ends it. No key sends any other byte inside one,
// so another byte ends it as well, and whatever follows is left to be dropped.
bool continues_a_sequence(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x3f;
}

} // namespace

bool key_end::complete_with(unsigned char byte)
{
    switch (state_) {
    case state::first_byte:
    case state::after_escape:
        if (byte == escape) {
            state_ = state::after_escape;
            return false;
        }
        if (state_ == state::first_byte) {
            return true; // a plain key
        }
        if (byte == '[') {
            state_ = state::sequence_start;
            return false;
        }
        if (byte == 'O') {
            state_ = state::one_more_byte;
            return false;
        }
        return true; // Alt with a plain key
    case state::sequence_start:
        if (byte == '[') {
            state_ = state::one_more_byte;
            return false;
        }
        state_ = state::sequence;
        return !continues_a_sequence(byte);
    case state::sequence:
        return !continues_a_sequence(byte);
    case state::one_more_byte:
        return true;
    }
    return true;
}
