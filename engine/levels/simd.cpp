// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/simd.h"

#include <array>
#include <atomic>
#include <cstdlib>

#include "engine/levels/kernels.h"

namespace {

#if defined(__x86_64__)

// Chooses which set of loops the engine runs on this processor. Rows pairs each variant's loops
// with a flag for whether the processor can run them, and the order of the rows is the ranking:
// the last supported one wins, overall and within a level. The first call of TheActive fixes the
// starting choice from that table and the environment; afterwards Use swaps it, directly or
// through ForceSimdLevel. Active and ActiveText look the row up at each call, so a reference kept
// across a switch still leads to the earlier loops.
struct Features {
    bool ssse3;
    bool avx2;
    bool avx512;
    bool vbmi;  // VBMI and VBMI2
};

// The processor's checks include whether the operating system saves the wider registers. The
// loops of a level also take the scalar instructions that every processor of it has in practice;
// a virtual machine may still leave one out.
Features Detect() {
    __builtin_cpu_init();
    Features has{};
    has.ssse3 = __builtin_cpu_supports("ssse3");
    has.avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    // Builds on has.avx2 because the avx512 row takes its text loops from Avx2Text.
    has.avx512 = has.avx2 && __builtin_cpu_supports("avx512f") &&
                 __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    has.vbmi =
        has.avx512 && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
    return has;
}

const std::array<kernels::Row, 6>& Rows() {
    // Must come before the table, which reads these flags. Unsupported rows hold their loops too,
    // so the flag has to be tested before any loop is called.
    static const Features has = Detect();
    static const std::array<kernels::Row, 6> rows = {{
        {"portable", SimdLevel::Portable, true, &kernels::Portable(), &kernels::PortableText()},
        {"sse2", SimdLevel::Sse2, true, &kernels::Sse2(), &kernels::Sse2Text()},
        {"ssse3", SimdLevel::Sse2, has.ssse3, &kernels::Ssse3(), &kernels::Ssse3Text()},
        {"avx2", SimdLevel::Avx2, has.avx2, &kernels::Avx2(), &kernels::Avx2Text()},
        {"avx512", SimdLevel::Avx512, has.avx512, &kernels::Avx512(), &kernels::Avx2Text()},
        {"avx512vbmi", SimdLevel::Avx512, has.vbmi, &kernels::Avx512Vbmi(),
         &kernels::Avx512VbmiText()},
    }};
    return rows;
}

#elif defined(__aarch64__)

// Every arm64 processor has NEON: there is nothing to ask.
const std::array<kernels::Row, 2>& Rows() {
    static const std::array<kernels::Row, 2> rows = {{
        {"portable", SimdLevel::Portable, true, &kernels::Portable(), &kernels::PortableText()},
        {"neon", SimdLevel::Neon, true, &kernels::Neon(), &kernels::NeonText()},
    }};
    return rows;
}

#else

const std::array<kernels::Row, 1>& Rows() {
    static const std::array<kernels::Row, 1> rows = {{
        {"portable", SimdLevel::Portable, true, &kernels::Portable(), &kernels::PortableText()},
    }};
    return rows;
}

#endif

// Holds levels of other processors too, for which RowOf gives null. SimdLevelFromName finds only
// levels listed here.
constexpr std::array kAllLevels = {SimdLevel::Portable, SimdLevel::Sse2, SimdLevel::Avx2,
                                   SimdLevel::Avx512, SimdLevel::Neon};

// The last supported row of the level; nothing when the processor lacks the level.
const kernels::Row* RowOf(SimdLevel level) {
    const kernels::Row* found = nullptr;
    for (const kernels::Row& row : Rows()) {
        if (row.level == level && row.supported) {
            // No early exit: with SSSE3 present the Sse2 level matches twice, and the later row,
            // ssse3, has to replace sse2.
            found = &row;
        }
    }
    return found;
}

struct Active {
    std::atomic<SimdLevel> level;
    std::atomic<const kernels::Row*> row;
};

// The best level, or the one QUORVEL_SIMD names when the processor has it.
Active& TheActive() {
    // Built in place, as atomics can be neither copied nor moved. The variable is read in this
    // first call only; an unknown name or an unsupported level leaves the best level standing.
    static Active active = [] {
        SimdLevel level = BestSimdLevel();
        if (const char* name = std::getenv("QUORVEL_SIMD")) {
            if (const auto wanted = SimdLevelFromName(name); wanted && RowOf(*wanted) != nullptr) {
                level = *wanted;
            }
        }
        // RowOf cannot give null here: a wanted level was just tested, and the best level comes
        // from a supported row, of which the portable one is always there.
        return Active{level, RowOf(level)};
    }();
    return active;
}

}  // namespace

SimdLevel BestSimdLevel() {
    static const SimdLevel best = [] {
        SimdLevel level = SimdLevel::Portable;
        for (const kernels::Row& row : Rows()) {
            if (row.supported) {
                level = row.level;
            }
        }
        return level;
    }();
    return best;
}

std::vector<SimdLevel> AvailableSimdLevels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : kAllLevels) {
        if (RowOf(level) != nullptr) {
            levels.push_back(level);
        }
    }
    return levels;
}

SimdLevel ActiveSimdLevel() {
    return TheActive().level.load();
}

bool ForceSimdLevel(SimdLevel level) {
    const kernels::Row* row = RowOf(level);
    return row != nullptr && kernels::Use(*row);
}

std::string_view SimdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Portable:
            return "portable";
        case SimdLevel::Sse2:
            return "sse2";
        case SimdLevel::Avx2:
            return "avx2";
        case SimdLevel::Avx512:
            return "avx512";
        case SimdLevel::Neon:
            return "neon";
    }
    return "?";
}

std::optional<SimdLevel> SimdLevelFromName(std::string_view name) {
    for (SimdLevel level : kAllLevels) {
        if (name == SimdLevelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

std::span<const kernels::Row> kernels::Table() {
    return Rows();
}

// Keeps the row's address, so the row must outlive its use, as those of Table do. Taking a row
// instead of a level also lets a caller run sse2 where ForceSimdLevel would pick ssse3.
bool kernels::Use(const Row& row) {
    if (!row.supported) {
        return false;
    }
    ::Active& active = TheActive();
    active.row.store(&row);
    active.level.store(row.level);
    return true;
}

const kernels::Level& kernels::Active() {
    // Relaxed order is enough: the static rows were complete before TheActive first returned, and
    // they never change.
    return *TheActive().row.load(std::memory_order_relaxed)->loops;
}

const kernels::TextLoops& kernels::ActiveText() {
    return *TheActive().row.load(std::memory_order_relaxed)->text;
}
