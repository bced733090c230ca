/*
 * Chooses which set of loops the engine runs and hands it out through kernels::Active(). The
 * processor is probed once, and that best level caps both the QUORVEL_SIMD choice and
 * ForceSimdLevel. The choice lives in one shared pair of atomics, the level for reporting and the
 * table pointer for the loops, built on first use.
 */
#include "engine/simd.h"

#include <atomic>
#include <cstdlib>

#include "engine/kernels.h"

namespace {

SimdLevel Detect() {
    __builtin_cpu_init();
    // The processor's checks include whether the operating system saves the wider registers.
    // The loops of a level also take the scalar instructions that every processor of it has
    // in practice; a virtual machine may still leave one out.
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    // A processor lacking just one of these, say bmi2, drops to Avx2.
    if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2")) {
        return SimdLevel::Avx512;
    }
    if (avx2) {
        return SimdLevel::Avx2;
    }
    return SimdLevel::Sse2;
}

const kernels::Level& LevelKernels(SimdLevel level) {
    switch (level) {
        case SimdLevel::Avx512:
            return kernels::Avx512();
        case SimdLevel::Avx2:
            return kernels::Avx2();
        case SimdLevel::Sse2:
            break;
    }
    return kernels::Sse2();
}

struct Active {
    std::atomic<SimdLevel> level;
    std::atomic<const kernels::Level*> kernels;
};

// The best level, or the one QUORVEL_SIMD names when the processor has it.
Active& TheActive() {
    // Initialised once, even with several threads arriving together, so later changes to the
    // environment variable have no effect.
    static Active active = [] {
        SimdLevel level = BestSimdLevel();
        if (const char* name = std::getenv("QUORVEL_SIMD")) {
            // An unknown name or a level above the best is ignored: "avx512" on an AVX2 processor
            // leaves Avx2.
            if (const auto wanted = SimdLevelFromName(name); wanted && *wanted <= level) {
                level = *wanted;
            }
        }
        return Active{level, &LevelKernels(level)};
    }();
    return active;
}

}  // namespace

SimdLevel BestSimdLevel() {
    static const SimdLevel best = Detect();
    return best;
}

std::vector<SimdLevel> AvailableSimdLevels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
        // Relies on the enumerators being declared in ascending order, as do the other level
        // comparisons here.
        if (level <= BestSimdLevel()) {
            levels.push_back(level);
        }
    }
    return levels;
}

SimdLevel ActiveSimdLevel() {
    return TheActive().level.load();
}

bool ForceSimdLevel(SimdLevel level) {
    if (level > BestSimdLevel()) {
        return false;
    }
    // The first call applies the environment's choice, which the stores below then override.
    Active& active = TheActive();
    active.kernels.store(&LevelKernels(level));
    active.level.store(level);
    return true;
}

std::string_view SimdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Sse2:
            return "sse2";
        case SimdLevel::Avx2:
            return "avx2";
        case SimdLevel::Avx512:
            return "avx512";
    }
    return "?";
}

std::optional<SimdLevel> SimdLevelFromName(std::string_view name) {
    // Matching is exact and case-sensitive, so "AVX2" gives no level.
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
        if (name == SimdLevelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

const kernels::Level& kernels::Active() {
    return *TheActive().kernels.load(std::memory_order_relaxed);
}
