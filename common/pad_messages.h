// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the pad rules tell the user, in German (UTF-8), for the window and quorvel-stream alike.

#include <cstdint>
#include <string>

#include "engine/pad.h"

// A pad text that is not in the pad's form: "Zeile 7 des Blocks: ...". Empty when Read.
std::string PadReadMessage(const PadReadOutcome& outcome);

// Why the sender gets no key: how many digits the sending book lacks, or that it has no sheet
// left. `copy` is the book the pad's copy sends with (None for a one-way pad). Empty when Taken.
std::string EncryptSelectionMessage(const PadSelection& selection, PadBook copy = PadBook::None);

// Why the receiver gets no key for the cipher that names `indicator`: an unknown or used sheet,
// one of the receiver's own book, or a cipher longer than the sheets from that one on. Empty
// when Taken.
std::string DecryptSelectionMessage(const PadSelection& selection, std::uint32_t indicator);

// A pad that the user may not change: its sheets could not be burnt.
std::string PadNotWritableMessage(const std::string& path);

// The register of used sheets cannot be opened or written.
std::string UsedSheetRegisterMessage(const std::string& path, int error);

// A sheet the register lists as used that the pad still held (restored from a backup).
std::string ListedSheetSkippedMessage(std::uint32_t indicator);

// Messages and ciphers that give nothing to take a sheet for.
std::string EmptyMessageMessage();
std::string MessageTooLongMessage();
std::string NoIndicatorMessage();
std::string NoCipherMessage(bool checkGroups);
std::string CipherTooLongMessage();

// The check groups do not agree with the cipher.
std::string CheckGroupsMismatchMessage();

// `pad info`: the identity, the copy and the unused sheets of each book, lines ended by LF.
std::string PadSummaryText(const Pad& pad);
