#pragma once
// Reading UTF-8 one sequence at a time, for the checks that tell UTF-8 names from others and
// for escaping what a terminal must not see. Pure; nothing fails.

#include <cstddef>
#include <string_view>

namespace tarnvel {

// Length (2 to 4) of the valid UTF-8 sequence that starts with a byte of 0x80 or more at
// text[i], or 0 when the bytes there are not one: a stray or cut sequence, an overlong form,
// a surrogate or a value past U+10FFFF.
size_t Utf8SequenceLength(std::string_view text, size_t i);

}  // namespace tarnvel
