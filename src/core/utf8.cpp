/*
 * Decodes one UTF-8 sequence: the lead byte sets the length and its payload bits, each follow byte
 * adds six bits, and the value must suit that length.
 */
#include "core/utf8.h"

#include <cstdint>

namespace tarnvel {

size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  uint32_t code = 0;
  // Leads 0xC0, 0xC1 and those above 0xF4 can only give overlong or too-large values.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto follow = static_cast<unsigned char>(text[i + k]);
    if ((follow & 0xC0) != 0x80) return 0;
    code = (code << 6) | (follow & 0x3F);
  }
  // The bytes E0 80 80 decode to 0, which is below 0x800, so the form is overlong.
  const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace tarnvel
