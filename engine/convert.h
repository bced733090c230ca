#pragma once

// The run-time conversions between integers and texts. Texts are single-byte characters with
// the meaning of code page 1252, as everywhere in the engine.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The failure of StrToInt. Its message is "'<text>' ist kein gültiger Integerwert" with the
// text put in unchanged (code page 1252 bytes, like the text itself).
class EConvertError : public std::runtime_error {
  public:
    explicit EConvertError(std::string_view text);

    // The whole message: what() ends at the first NUL, and the text may hold one.
    const std::string& Message() const { return message_; }

  private:
    std::string message_;
};

std::string ConvertErrorMessage(std::string_view text);

// A text converts when, after any number of leading blanks, it is an optional sign and decimal
// digits within the signed 32-bit range, or one of "$", "x", "X", "0x", "0X" and one to eight
// significant hexadecimal digits; nothing may follow the last digit.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but a text that does not convert throws EConvertError.
std::int32_t StrToInt(std::string_view text);

std::string IntToStr(std::int32_t value);

// Upper-case hexadecimal text of the value's 32 bits, padded with zeros to at least `digits`.
std::string IntToHex(std::int32_t value, int digits);
