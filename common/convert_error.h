// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The failure of a digit's text-to-integer conversion, in German for the window's error box.

#include <stdexcept>
#include <string>
#include <string_view>

// Its message is "'<text>' ist kein gültiger Integerwert" with the text put in unchanged (code
// page 1252 bytes, like the text itself).
class EConvertError : public std::runtime_error {
  public:
    explicit EConvertError(std::string_view text);

    // The whole message: what() ends at the first NUL, and the text may hold one.
    const std::string& Message() const { return message_; }

  private:
    std::string message_;
};

std::string ConvertErrorMessage(std::string_view text);
