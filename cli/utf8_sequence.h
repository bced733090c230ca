// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Single UTF-8 sequences, for the commands that read text byte by byte: encode and decode, and
// the stream commands that count characters. The rule itself is the text model's.

#include "common/text_model.h"

namespace cli {

using ::IsAscii8;
using ::kCut;
using ::kInvalid;
using ::Utf8Length;
using ::Utf8Sequence;

}  // namespace cli
