#include "cli/commands.h"

#include <algorithm>

#include "cli/messages.h"
#include "cli/read_ahead.h"
#include "engine/group.h"
#include "engine/prepare.h"
#include "engine/random_digits.h"

namespace cli {

namespace {

// How a block of positions ended; `position` counts from 0 within the block.
struct BlockEnd {
    enum class Kind { Done, ConversionError, NotBinary, KeyTooShort };
    Kind kind = Kind::Done;
    std::string failingText;
    std::size_t position = 0;
};

bool IsDigit(NumberFormat format, char c) {
    return DigitValue(format, static_cast<unsigned char>(c)) != kNoDigit;
}

// A binary block that the engine refused as a whole: the first position that fails, converting
// the base character, then the key character, then checking both for digits above 1.
BlockEnd FirstBinaryFailure(std::string_view base, std::string_view key) {
    for (std::size_t p = 0; p < base.size(); ++p) {
        for (const char c : {base[p], key[p]}) {
            if (!IsDigit(NumberFormat::Binary, c)) {
                return {BlockEnd::Kind::ConversionError,
                        DigitConversionText(NumberFormat::Binary, c), p};
            }
        }
        if (DigitValue(NumberFormat::Binary, static_cast<unsigned char>(base[p])) > 1 ||
            DigitValue(NumberFormat::Binary, static_cast<unsigned char>(key[p])) > 1) {
            return {BlockEnd::Kind::NotBinary, {}, p};
        }
    }
    return {};
}

// Appends the digits of one block to `result`, up to its first failure. The key holds the
// same number of characters as the base unless it ended within the block.
BlockEnd CombineBlock(std::string_view base, std::string_view key, NumberFormat format,
                      OperationDirection direction, std::string& result) {
    const std::size_t paired = std::min(base.size(), key.size());
    const CombineOutcome outcome =
        CombineStreams(base.substr(0, paired), key.substr(0, paired), format, direction, result);
    switch (outcome.kind) {
        case CombineOutcome::Kind::Done:
            break;
        case CombineOutcome::Kind::ConversionError:
            if (format != NumberFormat::Binary) {
                return {BlockEnd::Kind::ConversionError, outcome.failingText, outcome.position};
            }
            [[fallthrough]];
        case CombineOutcome::Kind::NotBinary:
        case CombineOutcome::Kind::KeyTooShort: {
            // The engine's binary check refuses the whole text and appends nothing, but a
            // stream keeps what it has written: the digits before the first failure count.
            BlockEnd end = FirstBinaryFailure(base.substr(0, paired), key.substr(0, paired));
            CombineStreams(base.substr(0, end.position), key.substr(0, end.position), format,
                           direction, result);
            return end;
        }
    }
    if (paired == base.size()) {
        return {};
    }
    // The key has ended; the base character at that position is still converted first.
    if (!IsDigit(format, base[paired])) {
        return {BlockEnd::Kind::ConversionError, DigitConversionText(format, base[paired]), paired};
    }
    return {BlockEnd::Kind::KeyTooShort, {}, paired};
}

struct BlockPair {
    std::string_view base;
    std::string_view key;
};

// The base's blocks with the key's blocks of the same length, read ahead where both inputs are
// files.
ReadAhead<BlockPair> PairedBlocks(InputStream& base, InputStream& key, std::size_t blockSize) {
    return ReadAhead<BlockPair>(
        [&base, &key, blockSize] {
            BlockPair pair;
            pair.base = base.Next(blockSize);
            if (!pair.base.empty()) {
                pair.key = key.Next(pair.base.size());
            }
            return pair;
        },
        [](const BlockPair& pair) { return pair.base.empty(); },
        base.CanReadAhead() && key.CanReadAhead());
}

ReadAhead<std::string_view> Blocks(InputStream& in, std::size_t blockSize) {
    return ReadAhead<std::string_view>([&in, blockSize] { return in.Next(blockSize); },
                                       [](std::string_view block) { return block.empty(); },
                                       in.CanReadAhead());
}

}  // namespace

CommandResult CombineCommand(InputStream& base, InputStream& key, NumberFormat format,
                             OperationDirection direction, ByteSink& out, std::size_t blockSize) {
    std::string result;
    result.reserve(blockSize + 1);
    std::uint64_t written = 0;  // positions before the current block
    ReadAhead<BlockPair> blocks = PairedBlocks(base, key, blockSize);
    for (;;) {
        const auto [baseBlock, keyBlock] = blocks.Next();
        if (baseBlock.empty()) {
            break;
        }
        result.clear();
        const BlockEnd end = CombineBlock(baseBlock, keyBlock, format, direction, result);
        if (end.kind == BlockEnd::Kind::Done) {
            out.Write(result);
            written += baseBlock.size();
            continue;
        }
        result.push_back('\n');
        out.Write(result);
        const std::uint64_t position = written + end.position + 1;
        switch (end.kind) {
            case BlockEnd::Kind::ConversionError:
                return {1, ConversionErrorMessage(end.failingText, position)};
            case BlockEnd::Kind::NotBinary:
                return {1, NotBinaryMessage(position)};
            default: {
                // The rest of the base is only counted, for the message.
                std::uint64_t baseLength = written + baseBlock.size();
                for (BlockPair rest; !(rest = blocks.Next()).base.empty();) {
                    baseLength += rest.base.size();
                }
                return {1, ShortKeyMessage(position - 1, baseLength)};
            }
        }
    }
    out.Write("\n");
    return {};
}

CommandResult CleanCommand(InputStream& in, ByteSink& out, std::size_t blockSize) {
    std::string cleaned;
    std::uint64_t removed = 0;
    ReadAhead<std::string_view> blocks = Blocks(in, blockSize);
    for (std::string_view block; !(block = blocks.Next()).empty();) {
        removed += CleanStreamInto(block, cleaned);
        out.Write(cleaned);
    }
    out.Write("\n");
    return {0, removed == 0 ? std::string() : CleanedMessage(removed)};
}

CommandResult GroupCommand(InputStream& in, ByteSink& out, std::size_t blockSize) {
    // Whole groups per block, so that each block after the first starts a new group.
    const std::size_t groupBlock = std::max<std::size_t>(5, blockSize / 5 * 5);
    std::string grouped;
    bool first = true;
    ReadAhead<std::string_view> blocks = Blocks(in, groupBlock);
    for (std::string_view block; !(block = blocks.Next()).empty(); first = false) {
        if (!first) {
            out.Write(" ");
        }
        GroupInFivesInto(block, grouped);
        out.Write(grouped);
    }
    out.Write("\n");
    return {};
}

CommandResult KeyCommand(std::uint64_t length, NumberFormat format, ByteSink& out,
                         std::size_t blockSize) {
    std::string digits;
    for (std::uint64_t left = length; left > 0;) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, blockSize));
        digits.clear();
        AppendRandomDigits(format, count, digits);
        out.Write(digits);
        left -= count;
    }
    out.Write("\n");
    return {};
}

}  // namespace cli
