// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/convert_error.h"

#include <gtest/gtest.h>

namespace {

// The message must carry its text byte for byte, be it a NUL or a byte above 0x7F, and the
// exception must give the same message.
TEST(ConvertErrorMessage, KeepsTheTextUnchangedWhateverItHolds) {
    const std::string nul(1, '\0');
    EXPECT_EQ(ConvertErrorMessage(nul), "'" + nul + "' ist kein g\xFCltiger Integerwert");
    EXPECT_EQ(EConvertError(nul).Message(), ConvertErrorMessage(nul));
    EXPECT_EQ(ConvertErrorMessage("$\xE4"), "'$\xE4' ist kein g\xFCltiger Integerwert");
}

}  // namespace
