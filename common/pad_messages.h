#pragma once

// What the pad rules tell the user, in German (UTF-8), for the window and quorvel-stream alike.

#include <cstdint>
#include <string>

#include "engine/pad.h"

// A pad text that is not in the pad's form: "Zeile 7 des Blocks: ...". Empty when Read.
std::string PadReadMessage(const PadReadOutcome& outcome);

// Why the sender gets no key: how many digits the pad lacks, or that no sheet is left. Empty
// when Taken.
std::string EncryptSelectionMessage(const PadSelection& selection);

// Why the receiver gets no key for the cipher that names `indicator`: an unknown or used sheet,
// or a cipher longer than the sheets from that one on. Empty when Taken.
std::string DecryptSelectionMessage(const PadSelection& selection, std::uint32_t indicator);
