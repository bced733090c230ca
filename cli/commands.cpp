// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <algorithm>
#include <cstring>

#include "cli/conversion_commands.h"
#include "cli/messages.h"
#include "cli/utf8_sequence.h"
#include "common/text_model.h"
#include "common/wipe.h"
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

// Whether `text` holds a byte beyond ASCII: plain ASCII input, where bytes
// and characters agree, keeps the byte-wise paths.
bool HasNonAscii(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    // Four 16-byte pieces folded together before one test, which the compiler turns into vector
    // loads without a branch for each.
    for (; i + 64 <= size; i += 64) {
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < 64; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i + k, 8);
            any |= word;
        }
        if ((any & 0x8080808080808080ull) != 0) {
            return true;
        }
    }
    for (; i < size; ++i) {
        if (p[i] >= 0x80) {
            return true;
        }
    }
    return false;
}

// "#" and a character's code. Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on
// "literal" + string.
std::string CodeText(std::uint32_t code) {
    std::string text = "#";
    text += std::to_string(code);
    return text;
}

// The character that starts `text` as a message shows it: ASCII as ShownText gives it, a valid
// UTF-8 sequence as it stands, any other byte as its code page 1252 character (in UTF-8).
// Control characters beyond ASCII show as "#" and their code, as ASCII ones do.
std::string ShownFirstCharacter(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (p[0] < 0x80) {
        return ShownText(text.substr(0, 1));
    }
    char32_t cp = 0;
    const int length = Utf8Sequence(p, p + text.size(), cp);
    if (length <= 0) {
        const std::string character = Cp1252ToUtf8(text.substr(0, 1));
        const int ownLength = Utf8Sequence(
            reinterpret_cast<const unsigned char*>(character.data()),
            reinterpret_cast<const unsigned char*>(character.data() + character.size()), cp);
        return ownLength > 0 && cp >= 0xA0 ? character : CodeText(p[0]);
    }
    if (cp < 0xA0) {
        return CodeText(cp);
    }
    return std::string(text.substr(0, static_cast<std::size_t>(length)));
}

// The failing character at `offset` of `block`, completed from `stream` where the block's end
// cut its sequence. Reading on ends the block's view, so it is copied first.
std::string ShownFailingCharacter(std::string_view block, std::size_t offset, InputStream& stream) {
    std::string character(block.substr(offset, 4));
    if (character.size() < 4) {
        character += stream.Next(4 - character.size());
    }
    return ShownFirstCharacter(character);
}

// Characters of a text that arrives in pieces: UTF-8 where all of it is, else one per byte.
class CharacterCount {
  public:
    void Add(std::string_view piece) {
        bytes_ += piece.size();
        if (!check_.Valid()) {
            return;
        }
        if (!nonAscii_ && !HasNonAscii(piece)) {
            characters_ += piece.size();
            return;
        }
        nonAscii_ = true;
        characters_ += check_.Check(piece);
    }

    std::uint64_t Finish() {
        check_.Finish();
        return check_.Valid() ? characters_ : bytes_;
    }

  private:
    Utf8Decoder check_;
    std::uint64_t characters_ = 0;
    std::uint64_t bytes_ = 0;
    bool nonAscii_ = false;
};

// Groups of five characters where the text is UTF-8: a character's bytes stay together and stay
// as they are. Where it is no UTF-8, or from an invalid byte on, every byte is a character (code
// page 1252). `count` carries the characters before, so that blocks continue the groups.
class CharacterGroups {
  public:
    CharacterGroups(std::uint64_t count, bool utf8) : count_(count), utf8_(utf8) {}

    void Feed(std::string_view block, std::string& grouped) { Run(block, false, grouped); }
    void Finish(std::string& grouped) { Run({}, true, grouped); }

  private:
    void Run(std::string_view block, bool last, std::string& grouped) {
        text_ = carry_;
        text_ += block;
        carry_.clear();
        grouped.clear();
        const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
        const auto* const end = p + text_.size();
        while (p < end) {
            std::size_t length = 1;
            if (utf8_ && *p >= 0x80) {
                char32_t cp = 0;
                const int sequence = Utf8Sequence(p, end, cp);
                if (sequence == kCut && !last) {
                    carry_.assign(reinterpret_cast<const char*>(p),
                                  static_cast<std::size_t>(end - p));
                    break;
                }
                if (sequence > 0) {
                    length = static_cast<std::size_t>(sequence);
                } else {
                    utf8_ = false;
                }
            }
            if (count_ > 0 && count_ % 5 == 0) {
                grouped.push_back(' ');
            }
            grouped.append(reinterpret_cast<const char*>(p), length);
            ++count_;
            p += length;
        }
    }

    std::uint64_t count_;
    bool utf8_;
    std::string text_;
    std::string carry_;  // the start of a sequence that the block's end cut off
};

}  // namespace

CommandResult CombineCommand(InputStream& base, InputStream& key, NumberFormat format,
                             OperationDirection direction, ByteSink& out, std::size_t blockSize) {
    std::string result;
    const WipeOnExit wipeResult(result);  // a message, when the key was taken off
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
            case CombineOutcome::Kind::ConversionError: {
                // Every position before it is a digit in both streams, ASCII whatever the
                // encoding, so the position counts characters. The failing text is the
                // character after the format's prefix; the base is converted first.
                const std::string_view prefix =
                    std::string_view(end.failingText).substr(0, end.failingText.size() - 1);
                const bool inBase = end.position < baseBlock.size() &&
                                    baseBlock[end.position] == end.failingText.back();
                std::string shown = ShownText(prefix);
                shown += inBase ? ShownFailingCharacter(baseBlock, end.position, base)
                                : ShownFailingCharacter(keyBlock, end.position, key);
                return {1, ConversionErrorMessage(shown, position)};
            }
            case CombineOutcome::Kind::NotBinary:
                return {1, NotBinaryMessage(position)};
            default: {
                // The rest of the base is only counted, in characters, for the message.
                CharacterCount rest;
                rest.Add(baseBlock.substr(end.position));
                for (BlockPair more; !(more = blocks.Next()).base.empty();) {
                    rest.Add(more.base);
                }
                return {1, ShortKeyMessage(position - 1, position - 1 + rest.Finish())};
            }
        }
    }
    out.Write("\n");
    return {};
}

CommandResult CleanCommand(InputStream& in, ByteSink& out, std::size_t blockSize) {
    // Only ASCII digits stay, so the output is the same in either encoding; the encoding counts
    // the removed characters only, and is decided over the whole input at its end.
    std::string cleaned;
    CharacterCount characters;
    std::uint64_t kept = 0;
    for (std::string_view block; !(block = in.Next(blockSize)).empty();) {
        CleanStreamInto(block, cleaned);
        characters.Add(block);
        kept += cleaned.size();
        out.Write(cleaned);
    }
    out.Write("\n");
    const std::uint64_t removed = characters.Finish() - kept;
    return {0, removed == 0 ? std::string() : CleanedMessage(removed)};
}

CommandResult GroupCommand(InputStream& in, ByteSink& out, std::size_t blockSize) {
    // Whole groups per block, so that each block after the first starts a new group.
    const std::size_t groupBlock = std::max<std::size_t>(5, blockSize / 5 * 5);
    std::string grouped;
    std::uint64_t count = 0;
    std::string_view block;
    while (!(block = in.Next(groupBlock)).empty() && !HasNonAscii(block)) {
        if (count > 0) {
            out.Write(" ");
        }
        GroupInFivesInto(block, grouped);
        out.Write(grouped);
        count += block.size();
    }
    if (!block.empty()) {
        // Characters from the first block beyond ASCII on (what came before reads the same in
        // either encoding). Whether they are UTF-8 is decided as for encode on a pipe: by the
        // input from there on, up to kEncodingLookahead bytes, exactly where it ends within them.
        std::string held(block);
        Utf8Decoder check;
        check.Check(block);
        bool ended = false;
        while (check.Valid() && held.size() < kEncodingLookahead) {
            const std::string_view more = in.Next(blockSize);
            if (more.empty()) {
                ended = true;
                break;
            }
            held += more;
            check.Check(more);
        }
        if (ended) {
            check.Finish();
        }
        CharacterGroups groups(count, check.Valid());
        groups.Feed(held, grouped);
        out.Write(grouped);
        held = std::string();
        for (std::string_view more; !ended && !(more = in.Next(blockSize)).empty();) {
            groups.Feed(more, grouped);
            out.Write(grouped);
        }
        groups.Finish(grouped);
        out.Write(grouped);
    }
    out.Write("\n");
    return {};
}

CommandResult KeyCommand(std::uint64_t length, NumberFormat format, ByteSink& out,
                         std::size_t blockSize) {
    std::string digits;
    const WipeOnExit wipeDigits(digits);  // the key's last block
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
