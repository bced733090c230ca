#pragma once

// The instruction-set level of the engine's loops. The best level the processor has is chosen on
// first use; the environment variable QUORVEL_SIMD (sse2, avx2, avx512) or ForceSimdLevel picks
// a lower one, e.g. to test or measure each. Every level gives the same results.

#include <optional>
#include <string_view>
#include <vector>

enum class SimdLevel { Sse2 = 0, Avx2 = 1, Avx512 = 2 };

// The best level this processor runs.
SimdLevel BestSimdLevel();

// The levels this processor runs, from SSE2 up.
std::vector<SimdLevel> AvailableSimdLevels();

// The level the operations use now.
SimdLevel ActiveSimdLevel();

// The operations use `level` from now on. False, and nothing changes, when the processor lacks it.
bool ForceSimdLevel(SimdLevel level);

// "sse2", "avx2", "avx512", and back.
std::string_view SimdLevelName(SimdLevel level);
std::optional<SimdLevel> SimdLevelFromName(std::string_view name);
