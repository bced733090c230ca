// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The receiver's worst case: the text is out, but the pad could not be rewritten (a read-only
// stick, a full disk), so its sheets still read as unused. Said plainly, with what to do.

#include <cstdint>
#include <string>
#include <vector>

// "Die Blätter 04515, 20675 konnten nicht als verbraucht vermerkt werden: <reason>. Der Text ist
// ausgegeben, die Blätter sind aber NICHT verbraucht: ..." (UTF-8); `reason` is a German sentence
// fragment without a full stop.
std::string UnburntSheetsMessage(const std::vector<std::uint32_t>& indicators,
                                 const std::string& reason);
