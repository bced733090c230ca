// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/combine.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/stream_memory.h"
#include "engine/digits.h"
#include "engine/formats.h"
#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

// The level's vector loop does whole rounds while no position of a round fails; positions one by
// one take over the round that holds a failure and the tail, so a failure is always found at its
// exact position, with every position before it written.

namespace {

struct Progress {
    CombineOutcome outcome;
    std::size_t written = 0;
};

// The failure at `position`, in the order of CombineByPosition; nothing when the position
// computes.
template <class F>
std::optional<CombineOutcome> FailureAt(std::string_view base, std::string_view key,
                                        std::size_t position) {
    const char a = base[position];
    const int valueA = F::Value(static_cast<unsigned char>(a));
    if (valueA == kNoDigit) {
        return CombineOutcome{CombineOutcome::Kind::ConversionError,
                              DigitConversionText(F::kFormat, a), position};
    }
    if (position >= key.size()) {
        return CombineOutcome{CombineOutcome::Kind::KeyTooShort, {}, position};
    }
    const char b = key[position];
    const int valueB = F::Value(static_cast<unsigned char>(b));
    if (valueB == kNoDigit) {
        return CombineOutcome{CombineOutcome::Kind::ConversionError,
                              DigitConversionText(F::kFormat, b), position};
    }
    if (valueA >= F::kBase || valueB >= F::kBase) {
        return CombineOutcome{CombineOutcome::Kind::NotBinary, {}, position};
    }
    return std::nullopt;
}

// Writes the result of every position into `out`, in order, until the base ends or a position
// fails; `written` counts the positions before the failure.
template <class F, OperationDirection direction>
Progress Compute(std::string_view base, std::string_view key, const kernels::Level& level,
                 char* out) {
    const std::size_t paired = std::min(base.size(), key.size());
    const bool streaming = vec::StreamingStores(base.size());
    const kernels::CombineKernel kernel =
        level.combine[static_cast<int>(F::kFormat)][static_cast<int>(direction)][streaming];
    std::size_t position = 0;
    auto oneByOne = [&](std::size_t end) -> std::optional<CombineOutcome> {
        for (; position < end; ++position) {
            if (auto failure = FailureAt<F>(base, key, position)) {
                return failure;
            }
            out[position] =
                F::template Combine<direction>(F::Value(static_cast<unsigned char>(base[position])),
                                               F::Value(static_cast<unsigned char>(key[position])));
        }
        return std::nullopt;
    };
    auto finish = [&](CombineOutcome outcome) {
        if (streaming) {
            vec::StoreFence();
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
                           out + position);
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
Progress PositionsInto(std::string_view base, std::string_view key, OperationDirection direction,
                       char* out) {
    const kernels::Level& level = kernels::Active();
    return direction == OperationDirection::Addition
               ? Compute<F, OperationDirection::Addition>(base, key, level, out)
               : Compute<F, OperationDirection::Subtraction>(base, key, level, out);
}

Progress PositionsInto(std::string_view base, std::string_view key, NumberFormat format,
                       OperationDirection direction, char* out) {
    switch (format) {
        case NumberFormat::Decimal:
            return PositionsInto<formats::Decimal>(base, key, direction, out);
        case NumberFormat::Binary:
            return PositionsInto<formats::Binary>(base, key, direction, out);
        case NumberFormat::Hexadecimal:
            return PositionsInto<formats::Hexadecimal>(base, key, direction, out);
    }
    return {};
}

// Appends to `result` what `write` puts into room for `room` characters after its text: as many
// as it says it wrote, and its outcome.
template <typename Write>
CombineOutcome AppendWritten(std::string& result, std::size_t room, const Write& write) {
    CombineOutcome outcome;
    const std::size_t kept = result.size();
    ReserveStream(result, kept + room);
    result.resize_and_overwrite(kept + room, [&](char* data, std::size_t) {
        std::size_t written = 0;
        outcome = write(data + kept, written);
        return kept + written;
    });
    return outcome;
}

}  // namespace

CombineOutcome CombineByPosition(std::string_view base, std::string_view key, NumberFormat format,
                                 OperationDirection direction, std::string& result) {
    return AppendWritten(result, base.size(), [&](char* out, std::size_t& written) {
        Progress progress = PositionsInto(base, key, format, direction, out);
        written = progress.written;
        return std::move(progress.outcome);
    });
}

CombineOutcome CombineStreamsInto(std::string_view base, std::string_view key, NumberFormat format,
                                  OperationDirection direction, char* out, std::size_t& written) {
    written = 0;
    if (format == NumberFormat::Hexadecimal && base.size() > key.size()) {
        return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};
    }
    Progress progress = PositionsInto(base, key, format, direction, out);
    if (format != NumberFormat::Binary) {
        written = progress.written;
        return progress.outcome;
    }
    CombineOutcome outcome = std::move(progress.outcome);
    if (outcome.kind == CombineOutcome::Kind::NotBinary) {
        // Every position is converted before a digit above 1 counts. Binary converts exactly
        // what decimal converts, so the rest is run as decimal (into the room the refused
        // result leaves) for a later conversion failure or the key's end.
        const std::size_t from = outcome.position;
        Progress rest = PositionsInto(base.substr(from), key.substr(from), NumberFormat::Decimal,
                                      direction, out + from);
        if (rest.outcome.kind == CombineOutcome::Kind::Done) {
            outcome = {CombineOutcome::Kind::NotBinary, {}, 0};
        } else {
            rest.outcome.position += from;
            outcome = std::move(rest.outcome);
        }
    }
    if (outcome.kind == CombineOutcome::Kind::Done) {
        written = progress.written;  // a refused text gives nothing
    }
    return outcome;
}

CombineOutcome CombineStreams(std::string_view base, std::string_view key, NumberFormat format,
                              OperationDirection direction, std::string& result) {
    if (format == NumberFormat::Hexadecimal && base.size() > key.size()) {
        return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};  // no memory for nothing
    }
    return AppendWritten(result, base.size(), [&](char* out, std::size_t& written) {
        return CombineStreamsInto(base, key, format, direction, out, written);
    });
}
