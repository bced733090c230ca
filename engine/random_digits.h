// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Random digit streams for keys, from the operating system's cryptographic generator.

#include <cstddef>
#include <string>

#include "engine/digits.h"

// Appends `count` digits of the format to `out`, each uniform over the format's digits
// ("0"-"9", "0"-"1", or "0"-"9" and "A"-"F"), drawn from getrandom(2). Throws
// std::system_error when the generator cannot be read and std::bad_alloc when `out` cannot
// grow; in both cases `out` keeps its old text.
void AppendRandomDigits(NumberFormat format, std::size_t count, std::string& out);
