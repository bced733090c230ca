// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/conversion_commands.h"

#include "cli/utf8_sequence.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/conversion_messages.h"
#include "common/text_model.h"
#include "engine/conversion_table.h"
#include "engine/levels/text_loops.h"

namespace cli {

namespace {

constexpr char32_t kCapitalSharpS = 0x1E9E;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";

// A regular file of kParallelBlocks blocks or more (16 MiB in blocks of 256 KiB) is checked for
// UTF-8 by up to kCheckThreads threads, in pieces of kPieceBlocks blocks, and its text is read
// and translated by a thread of its own a block ahead of the encoder.
constexpr std::uint64_t kParallelBlocks = 64;
constexpr std::uint64_t kPieceBlocks = 16;
constexpr unsigned kCheckThreads = 4;

// The input's characters as the engine takes them, code page 1252 bytes, block by block. Code
// page 1252 input is handed on as it stands. UTF-8 is decoded, a sequence cut by a block's end
// finished by the next; it stops before a character that code page 1252 cannot hold, whose
// bytes Unmapped() then gives. From an invalid byte on, the rest is taken as code page 1252.
class EngineText {
  public:
    explicit EngineText(bool utf8) : utf8_(utf8) {}

    std::string_view Translate(std::string_view block) {
        if (!utf8_ && cutCount_ == 0) {
            return block;
        }
        text_.resize(block.size() + sizeof cut_);
        std::size_t n = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(block.data());
        const auto* const end = p + block.size();
        if (cutCount_ > 0 && !FinishCut(p, end, n)) {
            return {text_.data(), n};
        }
        while (p < end && Step(p, end, n)) {
        }
        return {text_.data(), n};
    }

    // The end of the input: a sequence it cut off is no UTF-8, so its bytes are code page 1252.
    std::string_view Finish() {
        text_.assign(reinterpret_cast<const char*>(cut_), cutCount_);
        cutCount_ = 0;
        return text_;
    }

    // The character before which Translate stopped, as written; empty while none.
    std::string_view Unmapped() const { return unmapped_; }

  private:
    // The sequence the last block cut off, finished with the first bytes of this one. False when
    // the block ends there: the sequence is still cut, is no UTF-8 (and the rest of the block is
    // taken as it stands), or its character has no code page 1252 byte.
    bool FinishCut(const unsigned char*& p, const unsigned char* end, std::size_t& n) {
        const auto size = static_cast<std::size_t>(end - p);
        unsigned char sequence[4];
        std::memcpy(sequence, cut_, cutCount_);
        const std::size_t taken = std::min(sizeof sequence - cutCount_, size);
        std::memcpy(sequence + cutCount_, p, taken);
        char32_t cp = 0;
        const int length = Utf8Sequence(sequence, sequence + cutCount_ + taken, cp);
        if (length == kCut) {
            std::memcpy(cut_ + cutCount_, p, taken);
            cutCount_ += taken;
            return false;
        }
        if (length == kInvalid) {
            utf8_ = false;
            std::memcpy(text_.data(), cut_, cutCount_);
            n = cutCount_;
            cutCount_ = 0;
            std::memcpy(text_.data() + n, p, size);
            n += size;
            return false;
        }
        p += static_cast<std::size_t>(length) - cutCount_;
        cutCount_ = 0;
        return Put(cp, sequence, length, n);
    }

    // Translates what starts at `p`: a stretch for the level's wide loop, a run of ASCII, a
    // letter of Latin-1's upper half or one other character. False when the block ends there.
    bool Step(const unsigned char*& p, const unsigned char* end, std::size_t& n) {
        if (latin1_ != nullptr && !atStart_ && end - p >= 64) {
            p += latin1_(p, static_cast<std::size_t>(end - p), text_.data() + n, n);
            if (p == end) {
                return false;
            }
        }
        if (*p < 0x80) {
            const std::size_t ascii =
                copyAscii_(p, static_cast<std::size_t>(end - p), text_.data() + n);
            n += ascii;
            p += ascii;
            atStart_ = false;
            return true;
        }
        // A letter of Latin-1's upper half (umlauts, sharp s): its code point is its code page
        // 1252 byte.
        if (end - p >= 2 && (p[0] == 0xC3 || (p[0] == 0xC2 && p[1] >= 0xA0)) &&
            (p[1] & 0xC0) == 0x80) {
            text_[n++] = static_cast<char>((p[0] & 0x03) << 6 | (p[1] & 0x3F));
            p += 2;
            atStart_ = false;
            return true;
        }
        return TakeSequence(p, end, n);
    }

    // One character of any other UTF-8 sequence. False when the block ends there: the sequence
    // is cut off by the block's end (and kept for the next), is no UTF-8 (and the rest is taken
    // as it stands), or its character has no code page 1252 byte.
    bool TakeSequence(const unsigned char*& p, const unsigned char* end, std::size_t& n) {
        char32_t cp = 0;
        const int length = Utf8Sequence(p, end, cp);
        if (length == kCut) {
            cutCount_ = static_cast<std::size_t>(end - p);
            std::memcpy(cut_, p, cutCount_);
            return false;
        }
        if (length == kInvalid) {
            utf8_ = false;
            const auto rest = static_cast<std::size_t>(end - p);
            std::memcpy(text_.data() + n, p, rest);
            n += rest;
            return false;
        }
        if (!Put(cp, p, length, n)) {
            return false;
        }
        p += length;
        return true;
    }

    bool Put(char32_t cp, const unsigned char* bytes, int length, std::size_t& n) {
        const bool first = atStart_;
        atStart_ = false;
        if (first && cp == kByteOrderMark) {
            return true;
        }
        // The capital sharp s spells as the small one, which code page 1252 holds.
        const char c = cp == kCapitalSharpS ? '\xDF' : UnicodeToCp1252(cp);
        if (c == '?' && cp != U'?') {
            unmapped_.assign(reinterpret_cast<const char*>(bytes),
                             static_cast<std::size_t>(length));
            return false;
        }
        text_[n++] = c;
        return true;
    }

    bool utf8_;
    bool atStart_ = true;
    // The level's loop for long stretches of ASCII and Latin-1 letters; none below SSSE3.
    kernels::Latin1Kernel latin1_ = kernels::ActiveText().latin1;
    kernels::CopyAsciiKernel copyAscii_ = kernels::ActiveText().copyAscii;
    std::string text_;
    unsigned char cut_[4] = {};
    std::size_t cutCount_ = 0;
    std::string unmapped_;
};

}  // namespace

// Each thread takes every so many pieces. A piece begins at its first byte that is no
// continuation byte (up to three are skipped, which end the piece before it) and ends where the
// next begins: the pieces of UTF-8 split between characters, and pieces that are each UTF-8 make
// UTF-8, so the text is UTF-8 exactly when each piece is.
bool IsUtf8InPieces(ByteSource& source, std::uint64_t size, std::uint64_t piece, unsigned threads) {
    const std::uint64_t pieces = (size + piece - 1) / piece;
    // Where the piece that nominally starts at `at` begins.
    const auto begins = [&](std::uint64_t at) {
        if (at == 0 || at >= size) {
            return std::min(at, size);
        }
        char head[3];
        const std::size_t got = source.ReadAt(head, sizeof head, at);
        std::size_t skip = 0;
        while (skip < got && (static_cast<unsigned char>(head[skip]) & 0xC0) == 0x80) {
            ++skip;
        }
        return at + skip;
    };
    std::atomic<bool> invalid{false};
    std::vector<std::exception_ptr> failures(threads);
    const auto work = [&](unsigned first) {
        try {
            std::string buffer(kBlockSize, '\0');
            for (std::uint64_t k = first; k < pieces && !invalid.load(); k += threads) {
                const std::uint64_t end = begins((k + 1) * piece);
                Utf8Decoder check;
                for (std::uint64_t at = begins(k * piece); at < end && check.Valid();) {
                    const auto want =
                        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, end - at));
                    const std::size_t got = source.ReadAt(buffer.data(), want, at);
                    if (got == 0 || invalid.load()) {
                        break;
                    }
                    check.Check({buffer.data(), got});
                    at += got;
                }
                check.Finish();
                if (!check.Valid()) {
                    invalid.store(true);
                }
            }
        } catch (...) {
            failures[first] = std::current_exception();
            invalid.store(true);
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t) {
            workers.emplace_back(work, t);
        }
        work(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    return !invalid.load();
}

namespace {

// The threads for a large regular file; 1 for anything else, or where the processor has one.
unsigned ThreadsFor(InputStream& in, std::size_t blockSize) {
    const std::optional<std::uint64_t> size = in.Source().Size();
    if (!size || *size < kParallelBlocks * blockSize) {
        return 1;
    }
    return std::max(1u, std::min(kCheckThreads, std::thread::hardware_concurrency()));
}

// Whether the input is UTF-8. A regular file is checked whole and read again from its start; of
// a pipe, the first `lookahead` bytes are read into `first` and decide. `rewind` false decides
// every input as a pipe, for a reader that must read no more than it can use.
bool InputIsUtf8(InputStream& in, std::size_t blockSize, std::size_t lookahead,
                 std::string_view& first, bool rewind = true, unsigned threads = 1) {
    // A large file is checked by several threads, beside the stream, which stays at its start.
    if (threads > 1) {
        return IsUtf8InPieces(in.Source(), in.Source().Size().value_or(0), kPieceBlocks * blockSize,
                              threads);
    }
    Utf8Decoder check;
    if (rewind && in.Rewind()) {
        for (std::string_view block; check.Valid() && !(block = in.Next(blockSize)).empty();) {
            check.Check(block);
        }
        check.Finish();
        if (!in.Rewind()) {
            throw IoError("Eingabe", ESPIPE);
        }
        return check.Valid();
    }
    const std::size_t want = std::max(lookahead, blockSize);
    first = in.Next(want);
    check.Check(first);
    if (first.size() < want) {
        check.Finish();
    }
    return check.Valid();
}

// The next block of the input: first the bytes a pipe's encoding was decided by, in blocks of
// the usual size, then the stream's own.
std::string_view NextBlock(InputStream& in, std::string_view& first, std::size_t blockSize) {
    if (first.empty()) {
        return in.Next(blockSize);
    }
    const std::string_view block = first.substr(0, blockSize);
    first.remove_prefix(block.size());
    return block;
}

// A code page 1252 character in UTF-8.
std::string Utf8Of(unsigned char character) {
    return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&character), 1));
}

}  // namespace

// A file's text read and translated by a thread of its own, a block ahead of the encoder, so
// that reading and translating one block and encoding the one before take place side by side.
// Only for regular files: a pipe's reader could wait for ever on a writer that has nothing more
// to say after the encoder stopped.
class TextAhead {
  public:
    // A block's characters; the character (as written) before which the text stops, if any; and
    // whether it is the last. An error of the reader comes in place of a block.
    struct Piece {
        std::string characters;
        std::string unmapped;
        bool last = false;
        std::exception_ptr error;
    };

    TextAhead(InputStream& in, EngineText& text, std::size_t blockSize)
        : reader_([this, &in, &text, blockSize] { Read(in, text, blockSize); }) {}
    TextAhead(const TextAhead&) = delete;
    TextAhead& operator=(const TextAhead&) = delete;
    ~TextAhead() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        reader_.join();
    }

    // The next piece, once it is read; stays valid until the next call.
    Piece& Next() {
        std::unique_lock lock(mutex_);
        if (taken_) {
            ++next_;  // the piece handed out before is free again
            taken_ = false;
            changed_.notify_all();
        }
        changed_.wait(lock, [&] { return ready_ > next_; });
        taken_ = true;
        return pieces_[next_ % pieces_.size()];
    }

  private:
    void Read(InputStream& in, EngineText& text, std::size_t blockSize) {
        for (std::uint64_t k = 0;; ++k) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || k < next_ + pieces_.size(); });
                if (stop_) {
                    return;
                }
            }
            Piece& piece = pieces_[k % pieces_.size()];
            piece = Piece{};
            try {
                const std::string_view block = in.Next(blockSize);
                piece.last = block.empty();
                piece.characters = piece.last ? text.Finish() : text.Translate(block);
                piece.unmapped = text.Unmapped();
            } catch (...) {
                piece.error = std::current_exception();
            }
            const bool done = piece.last || !piece.unmapped.empty() || piece.error;
            {
                const std::lock_guard lock(mutex_);
                ready_ = k + 1;
            }
            changed_.notify_all();
            if (done) {
                return;
            }
        }
    }

    std::array<Piece, 2> pieces_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t ready_ = 0;  // pieces read
    std::uint64_t next_ = 0;   // the piece handed out, or to be handed out next
    bool taken_ = false;
    bool stop_ = false;
    std::thread reader_;  // last: starts once the rest is there
};

CommandResult EncodeCommand(InputStream& in, ByteSink& out, std::size_t blockSize,
                            std::size_t lookahead) {
    std::string_view first;
    const unsigned threads = ThreadsFor(in, blockSize);
    EngineText text(InputIsUtf8(in, blockSize, lookahead, first, true, threads));
    TextEncoder encoder;
    std::string digits;
    std::uint64_t fed = 0;
    // Converts `characters`, before which the text stops at `unmapped` where that is given; the
    // failure, with the digits before it written, or nothing.
    const auto convert = [&](std::string_view characters,
                             std::string_view unmapped) -> std::optional<CommandResult> {
        digits.clear();
        ConversionOutcome outcome = encoder.Feed(characters, digits);
        fed += characters.size();
        std::string shown;
        if (outcome.kind != ConversionOutcome::Kind::Done) {
            shown = Utf8Of(outcome.character);
        } else if (!unmapped.empty()) {
            // Ends the text before the character, as a failure found by the engine does.
            encoder.Finish(digits);
            outcome.kind = ConversionOutcome::Kind::NoCode;
            outcome.position = fed + 1;
            shown = unmapped;
        } else {
            out.Write(digits);
            return std::nullopt;
        }
        digits.push_back('\n');
        out.Write(digits);
        return CommandResult{1, ConversionMessage(outcome, ShownCharacter(shown))};
    };
    if (threads > 1) {
        TextAhead ahead(in, text, blockSize);
        for (;;) {
            const TextAhead::Piece& piece = ahead.Next();
            if (piece.error) {
                std::rethrow_exception(piece.error);
            }
            if (auto failure = convert(piece.characters, piece.unmapped)) {
                return *failure;
            }
            if (piece.last) {
                break;
            }
        }
    } else {
        for (;;) {
            const std::string_view block = NextBlock(in, first, blockSize);
            if (block.empty()) {
                break;
            }
            if (auto failure = convert(text.Translate(block), text.Unmapped())) {
                return *failure;
            }
        }
        if (auto failure = convert(text.Finish(), text.Unmapped())) {
            return *failure;
        }
    }
    digits.clear();
    encoder.Finish(digits);
    digits.push_back('\n');
    out.Write(digits);
    return {};
}

MessageText ReadMessageText(InputStream& in, std::size_t digitLimit) {
    // Every character makes at least one digit (a byte order mark is dropped before it counts):
    // a text of more characters than the limit, and a mebibyte more so that a message a little
    // too long is told by how much, is too long, and reading stops there.
    const std::size_t most = digitLimit + (std::size_t{1} << 20);
    MessageText message;
    // The encoding is decided as encode decides it for a pipe: by the first bytes, from an
    // invalid byte later on the rest is code page 1252. No more is read than can be too long.
    std::string_view first;
    EngineText text(
        InputIsUtf8(in, kBlockSize, std::min(kEncodingLookahead, 4 * most + 4), first, false));
    const auto take = [&](std::string_view translated) {
        if (translated.size() > most - std::min(most, message.text.size())) {
            message.tooLong = true;
            return false;
        }
        message.text.append(translated);
        if (!text.Unmapped().empty()) {
            message.unmapped = text.Unmapped();
            return false;
        }
        return true;
    };
    for (;;) {
        const std::string_view block = NextBlock(in, first, kBlockSize);
        if (block.empty()) {
            break;
        }
        if (!take(text.Translate(block))) {
            return message;
        }
    }
    take(text.Finish());
    return message;
}

CommandResult DecodeCommand(InputStream& in, ByteSink& out, std::size_t blockSize) {
    DigitDecoder decoder;
    std::string text;
    std::uint64_t fed = 0;
    // The first block is long enough to hold a byte order mark.
    std::string_view block = in.Next(std::max<std::size_t>(blockSize, kByteOrderMarkBytes.size()));
    if (block.starts_with(kByteOrderMarkBytes)) {
        block.remove_prefix(kByteOrderMarkBytes.size());
    }
    ConversionOutcome outcome;
    for (; !block.empty(); block = in.Next(blockSize)) {
        text.clear();
        outcome = decoder.Feed(block, text);
        if (outcome.kind != ConversionOutcome::Kind::Done) {
            break;
        }
        fed += block.size();
        out.Write(text);
    }
    if (outcome.kind == ConversionOutcome::Kind::Done) {
        text.clear();
        outcome = decoder.Finish(text);
    }
    text.push_back('\n');
    out.Write(text);
    if (outcome.kind == ConversionOutcome::Kind::Done) {
        return {};
    }
    std::string shown(1, static_cast<char>(outcome.character));
    if (outcome.kind == ConversionOutcome::Kind::NotADigit && outcome.character >= 0x80) {
        // Everything before the failing byte is digits and blanks, ASCII in either encoding; the
        // input from it on decides how the character was written: up to its end, or as much as
        // decides a pipe for encode, so that an endless input ends the command too.
        const auto offset = static_cast<std::size_t>(outcome.position - 1 - fed);
        std::string failing(block.substr(offset, 4));
        Utf8Decoder check;
        check.Check(block.substr(offset));
        std::uint64_t checked = block.size() - offset;
        bool ended = false;
        while (check.Valid() && checked < kEncodingLookahead) {
            const std::string_view more = in.Next(blockSize);
            ended = more.empty();
            if (ended) {
                break;
            }
            failing.append(more.substr(0, 4 - std::min<std::size_t>(failing.size(), 4)));
            check.Check(more);
            checked += more.size();
        }
        if (ended) {
            check.Finish();
        }
        shown = check.Valid()
                    ? failing.substr(0, static_cast<std::size_t>(Utf8Length(outcome.character)))
                    : Utf8Of(outcome.character);
    }
    return {1, ConversionMessage(outcome, ShownCharacter(shown))};
}

}  // namespace cli
