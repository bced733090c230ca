// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain versions of the engine's operations, written for obviousness rather than speed and apart
// from the engine's code: one conversion and one append per character, as the step lists read.
// The engine's tests and fuzz targets check the fast paths against them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/combine.h"

// Every character the format takes as a digit ("0"-"9", "0"-"1", or "0"-"9", "A"-"F" and
// "a"-"f"), for tests and fuzz targets that make streams which convert.
std::string_view PlainDigits(NumberFormat format);

// The text-to-integer conversion: leading blanks; then a sign and decimal digits within the
// signed 32-bit range, or "$", "x", "X", "0x" or "0X" and hexadecimal digits of which at most
// eight remain once the leading zeros are dropped; nothing after the last digit.
std::optional<std::int32_t> PlainStrToInt(std::string_view text);

// The message of the failed conversion, with "ü" as byte 0xFC.
std::string PlainConvertErrorMessage(std::string_view text);

// Each position converted on its own text, base character before key character, the digit rules
// written out case by case, and the binary check as a pass of its own.
CombineOutcome PlainCombine(std::string_view base, std::string_view key, NumberFormat format,
                            OperationDirection direction, std::string& result);

// Each position converted on its own text, base character before key character, and in binary a
// digit above 1 failing at its position; the digits before the failing position are appended.
CombineOutcome PlainCombineByPosition(std::string_view base, std::string_view key,
                                      NumberFormat format, OperationDirection direction,
                                      std::string& result);

// The key twice over.
std::string PlainExtendKey(std::string_view key);

std::string PlainClean(std::string_view text, std::size_t& removed);

// Step by step: a blank inserted at every sixth position while the bound grows.
std::string PlainGroup(std::string_view text);
