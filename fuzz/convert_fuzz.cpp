// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// TryStrToInt and StrToInt against a plain parser of the same rules, with the message of the
// failure; and the integer-to-text conversions read back by the plain parser.

#include <cstdint>
#include <cstring>
#include <string>

#include "common/convert_error.h"
#include "input.h"
#include "tests/oracle/convert.h"
#include "tests/oracle/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = PlainStrToInt(text);
    if (TryStrToInt(text) != expected) {
        Fail("TryStrToInt differs from the plain parser");
    }
    const std::string message = PlainConvertErrorMessage(text);
    if (ConvertErrorMessage(text) != message) {
        Fail("ConvertErrorMessage differs from the plain message");
    }
    try {
        if (StrToInt(text) != expected) {
            Fail("StrToInt differs from the plain parser");
        }
    } catch (const EConvertError& error) {
        if (expected) {
            Fail("StrToInt failed on a text that converts");
        }
        // what() is a C string: whoever reads it sees the message up to its first NUL.
        if (std::string_view(error.what()) !=
            std::string_view(message).substr(0, message.find('\0'))) {
            Fail("the message of EConvertError differs from the plain message");
        }
    }
    if (expected) {
        const std::int32_t value = *expected;
        if (PlainStrToInt(IntToStr(value)) != value) {
            Fail("IntToStr does not read back");
        }
        const std::string hex = IntToHex(value, static_cast<int>(size % 10));
        if (PlainStrToInt("$" + hex) != value || hex.size() < size % 10) {
            Fail("IntToHex does not read back");
        }
    }
    return 0;
}
