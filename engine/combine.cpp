#include "engine/combine.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/formats.h"
#include "engine/kernels.h"
#include "engine/stream_memory.h"
#include "engine/vector.h"

// The level's vector loop does whole rounds while every position of a round is a digit of the
// format; positions one by one take over the round that holds a failure and the tail, so a
// failure is always found at its exact position, with every position before it written.

namespace {

struct Progress {
    CombineOutcome outcome;
    std::size_t written = 0;
};

// The failure at `position`, converting the base character before the key character; nothing
// when both are digits. A key that has ended counts as failing there.
template <class F>
std::optional<CombineOutcome> FailureAt(std::string_view base, std::string_view key,
                                        std::size_t position) {
    const char a = base[position];
    if (F::Value(static_cast<unsigned char>(a)) == kNoDigit) {
        return CombineOutcome{CombineOutcome::Kind::ConversionError,
                              DigitConversionText(F::kFormat, a), position};
    }
    if (position >= key.size()) {
        return CombineOutcome{CombineOutcome::Kind::KeyTooShort, {}, position};
    }
    const char b = key[position];
    if (F::Value(static_cast<unsigned char>(b)) == kNoDigit) {
        return CombineOutcome{CombineOutcome::Kind::ConversionError,
                              DigitConversionText(F::kFormat, b), position};
    }
    return std::nullopt;
}

// Writes the result of every position into `out`, in order, until the base ends or a position
// fails; `written` counts the positions before the failure. `above1` tells whether a binary
// digit above 1 was met.
template <class F, OperationDirection direction>
Progress Compute(std::string_view base, std::string_view key, const kernels::Level& level,
                 bool& above1, char* out) {
    const std::size_t paired = std::min(base.size(), key.size());
    const bool streaming = base.size() >= vec::kStreamingSize;
    const kernels::CombineKernel kernel =
        level.combine[static_cast<int>(F::kFormat)][static_cast<int>(direction)][streaming];
    std::size_t position = 0;
    auto oneByOne = [&](std::size_t end) -> std::optional<CombineOutcome> {
        for (; position < end; ++position) {
            if (auto failure = FailureAt<F>(base, key, position)) {
                return failure;
            }
            const int a = F::Value(static_cast<unsigned char>(base[position]));
            const int b = F::Value(static_cast<unsigned char>(key[position]));
            above1 |= a > 1 || b > 1;
            out[position] = F::template Combine<direction>(a, b);
        }
        return std::nullopt;
    };
    auto finish = [&](CombineOutcome outcome) {
        if (streaming) {
            _mm_sfence();
        }
        return Progress{std::move(outcome), position};
    };
    if (streaming) {
        // Non-temporal stores need aligned targets: the first few positions go one by one.
        const auto misalignment = reinterpret_cast<std::uintptr_t>(out) % vec::kStreamingAlignment;
        const std::size_t head = misalignment == 0 ? 0 : vec::kStreamingAlignment - misalignment;
        if (auto failure = oneByOne(std::min(paired, head))) {
            return finish(*failure);
        }
    }
    while (position < paired) {
        position += kernel(base.data() + position, key.data() + position, paired - position,
                           out + position, above1);
        // The tail, or the positions of the round that holds a failure.
        if (auto failure = oneByOne(std::min(paired, position + level.combineRound))) {
            return finish(*failure);
        }
    }
    if (paired < base.size()) {
        return finish(*FailureAt<F>(base, key, paired));  // the key has ended here
    }
    return finish({});
}

template <class F>
CombineOutcome CombineAs(std::string_view base, std::string_view key, OperationDirection direction,
                         std::string& result) {
    if (F::kWholeKeyFirst && base.size() > key.size()) {
        return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};
    }
    const kernels::Level& level = kernels::Active();
    CombineOutcome outcome;
    const std::size_t kept = result.size();
    ReserveStream(result, kept + base.size());
    result.resize_and_overwrite(kept + base.size(), [&](char* data, std::size_t) {
        bool above1 = false;
        Progress progress =
            direction == OperationDirection::Addition
                ? Compute<F, OperationDirection::Addition>(base, key, level, above1, data + kept)
                : Compute<F, OperationDirection::Subtraction>(base, key, level, above1,
                                                              data + kept);
        if constexpr (F::kBinaryCheck) {
            // The check converts every position before anything is computed: a failure or a
            // digit above 1 leaves nothing appended. It runs in the same pass as the
            // computation, whose result is dropped here.
            if (progress.outcome.kind == CombineOutcome::Kind::Done && above1) {
                progress.outcome.kind = CombineOutcome::Kind::NotBinary;
            }
            if (progress.outcome.kind != CombineOutcome::Kind::Done) {
                progress.written = 0;
            }
        }
        outcome = std::move(progress.outcome);
        return kept + progress.written;
    });
    return outcome;
}

}  // namespace

CombineOutcome CombineStreams(std::string_view base, std::string_view key, NumberFormat format,
                              OperationDirection direction, std::string& result) {
    switch (format) {
        case NumberFormat::Decimal:
            return CombineAs<formats::Decimal>(base, key, direction, result);
        case NumberFormat::Binary:
            return CombineAs<formats::Binary>(base, key, direction, result);
        case NumberFormat::Hexadecimal:
            return CombineAs<formats::Hexadecimal>(base, key, direction, result);
    }
    return {};
}
