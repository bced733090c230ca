#include "cli/commands.h"

#include <algorithm>

#include "cli/messages.h"
#include "engine/group.h"
#include "engine/prepare.h"
#include "engine/random_digits.h"

namespace cli {

namespace {

struct BlockPair {
    std::string_view base;
    std::string_view key;
};

// The base's blocks with the key's blocks of the same length. They are read on the caller's
// thread: a second thread reading ahead overlapped the combining, but cost a sleep and a
// wake-up for every block, which on a virtual machine took more system time than it saved and
// made runs uneven.
class PairedBlocks {
  public:
    PairedBlocks(InputStream& base, InputStream& key, std::size_t blockSize)
        : base_(base), key_(key), blockSize_(blockSize) {}

    BlockPair Next() {
        BlockPair pair;
        pair.base = base_.Next(blockSize_);
        if (!pair.base.empty()) {
            pair.key = key_.Next(pair.base.size());
        }
        return pair;
    }

  private:
    InputStream& base_;
    InputStream& key_;
    std::size_t blockSize_;
};

}  // namespace

CommandResult CombineCommand(InputStream& base, InputStream& key, NumberFormat format,
                             OperationDirection direction, ByteSink& out, std::size_t blockSize) {
    std::string result;
    result.reserve(blockSize + 1);
    std::uint64_t written = 0;  // positions before the current block
    PairedBlocks blocks(base, key, blockSize);
    for (;;) {
        const auto [baseBlock, keyBlock] = blocks.Next();
        if (baseBlock.empty()) {
            break;
        }
        result.clear();
        // The key's block is as long as the base's unless the key ended within it.
        const CombineOutcome end =
            CombineByPosition(baseBlock, keyBlock, format, direction, result);
        if (end.kind == CombineOutcome::Kind::Done) {
            out.Write(result);
            written += baseBlock.size();
            continue;
        }
        result.push_back('\n');
        out.Write(result);
        const std::uint64_t position = written + end.position + 1;
        switch (end.kind) {
            case CombineOutcome::Kind::ConversionError:
                return {1, ConversionErrorMessage(end.failingText, position)};
            case CombineOutcome::Kind::NotBinary:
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
    for (std::string_view block; !(block = in.Next(blockSize)).empty();) {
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
    for (std::string_view block; !(block = in.Next(groupBlock)).empty(); first = false) {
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
