// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// ExtendKey against the key written twice.

#include <cstdint>
#include <string>

#include "engine/prepare.h"
#include "input.h"
#include "tests/oracle/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    if (ExtendKey(key) != PlainExtendKey(key)) {
        Fail("ExtendKey differs from the key written twice");
    }
    return 0;
}
