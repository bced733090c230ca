#pragma once

// Plain versions of what the fuzz targets check and the per-character reference lacks, written
// for obviousness rather than speed, and apart from the engine's code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text-to-integer conversion: leading blanks; then a sign and decimal digits within the
// signed 32-bit range, or "$", "x", "X", "0x" or "0X" and hexadecimal digits of which at most
// eight remain once the leading zeros are dropped; nothing after the last digit.
std::optional<std::int32_t> PlainStrToInt(std::string_view text);

// The message of the failed conversion, with "ü" as byte 0xFC.
std::string PlainConvertErrorMessage(std::string_view text);

// The key twice over.
std::string PlainExtendKey(std::string_view key);
