// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The run-time library's conversions between integers and texts, and the digit values they give
// one character: what the engine's digit tables and its combining are held to in the tests and
// fuzz targets. Texts are single-byte characters with the meaning of code page 1252.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/vocabulary.h"

// A text converts when, after any number of leading blanks, it is an optional sign and decimal
// digits within the signed 32-bit range, or one of "$", "x", "X", "0x", "0X" and one to eight
// significant hexadecimal digits; nothing may follow the last digit.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but a text that does not convert throws EConvertError (common/convert_error.h).
std::int32_t StrToInt(std::string_view text);

std::string IntToStr(std::int32_t value);

// Upper-case hexadecimal text of the value's 32 bits, padded with zeros to at least `digits`.
std::string IntToHex(std::int32_t value, int digits);

// The value of byte c as a digit of the format, or kNoDigit, read from the engine's digit tables.
// Binary accepts every decimal digit here; refusing values above 1 is the binary check's job.
std::int8_t DigitValue(NumberFormat format, unsigned char c);
