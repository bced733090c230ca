#pragma once

// The digits of the three number formats: which bytes are digits, their values, and the text
// that the integer conversion is given for one character (the character itself, or "$" and the
// character in hexadecimal).

#include <cstdint>
#include <string>

#include "engine/vocabulary.h"

// The value of byte c as a digit of the format, or kNoDigit. Binary accepts every decimal
// digit here; refusing values above 1 is the binary check's job.
std::int8_t DigitValue(NumberFormat format, unsigned char c);

// The text whose conversion fails for a character that is no digit of the format.
std::string DigitConversionText(NumberFormat format, char c);
