// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The instruction-set level of the engine's loops. The best level the processor has is chosen on
// first use; the environment variable QUORVEL_SIMD (portable, sse2, avx2, avx512, neon) or
// ForceSimdLevel picks another one the processor has, e.g. to test or measure each. Every level
// gives the same results. The portable level is plain C++ and runs everywhere; SSE2, AVX2 and
// AVX-512 are x86-64's, NEON is arm64's.

#include <optional>
#include <string_view>
#include <vector>

enum class SimdLevel { Portable, Sse2, Avx2, Avx512, Neon };

// The best level this processor runs.
SimdLevel BestSimdLevel();

// The levels this processor runs, from the portable one up.
std::vector<SimdLevel> AvailableSimdLevels();

// The level the operations use now.
SimdLevel ActiveSimdLevel();

// The operations use `level` from now on. False, and nothing changes, when the processor lacks it.
bool ForceSimdLevel(SimdLevel level);

// "portable", "sse2", "avx2", "avx512", "neon", and back.
std::string_view SimdLevelName(SimdLevel level);
std::optional<SimdLevel> SimdLevelFromName(std::string_view name);
