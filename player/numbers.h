// Number readers for script lines, with the classic conversions: full-width
// digits count, ASCII blanks around a number are ignored, no number is a
// type mismatch (13), a value out of the target's range an overflow (6).
#pragma once
#include <cstdint>
#include <string_view>

#include "rt/text.h"

namespace player {

// The classic numeric reading of a text as a conversion to a number would
// do it: blanks around, sign, digits (full-width too), fraction, exponent.
// Raises 13 when the text is no number. `what` names the item read, ahead
// of the message's detail; the text is quoted by its first characters only.
double text_to_number(std::u32string_view s, std::string_view what = {});
// Rounds half to even and checks the range of the target type (raises 6).
uint8_t to_byte(double v, std::string_view what = {});
int16_t to_int16(double v);

// The last two characters of a command line as an unsigned byte.
uint8_t two_digit_argument(const rt::ustring& line);
// The chapter number line: the leading decimal number, blanks, tabs and
// line feeds ignored anywhere; no number gives 0; halves to even; 0..255.
uint8_t chapter_number(const rt::ustring& line);
// A coordinate line (the overlay's x and y): a number into a signed 16-bit value.
int16_t coordinate(const rt::ustring& line);
// One character as a byte-sized number (the flag digit).
uint8_t digit_value(char32_t c);

}  // namespace player
