// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/convert_error.h"

std::string ConvertErrorMessage(std::string_view text) {
    // "ü" is byte 0xFC in code page 1252.
    std::string message = "'";
    message.append(text);
    message.append("' ist kein g\xFCltiger Integerwert");
    return message;
}

EConvertError::EConvertError(std::string_view text)
    : std::runtime_error(ConvertErrorMessage(text)), message_(ConvertErrorMessage(text)) {}
