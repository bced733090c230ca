// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's German texts for the terminal (UTF-8).

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// The failing text of a conversion as a terminal may show it: printable ASCII as it is, every
// other byte (control characters, DEL, the bytes of non-ASCII characters) as "#" and its code,
// so that nothing in the input can move the cursor or change the terminal's state.
std::string ShownText(std::string_view text);

// Positions count from 1, as the window's users count them. `shownCharacter` is the failing
// character as a terminal may show it (ShownText, or a non-ASCII character in UTF-8).
std::string ConversionErrorMessage(std::string_view shownCharacter, std::uint64_t position);
std::string NotBinaryMessage(std::uint64_t position);
std::string ShortKeyMessage(std::uint64_t keyLength, std::uint64_t baseLength);
std::string CleanedMessage(std::uint64_t removed);

}  // namespace cli
