// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_table.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/levels/kernels.h"

// Both converters read the table once into byte tables, so that the common case, a letter or a
// code outside figures, is one lookup; a small state machine takes over only at the rare
// transitions (figures, CR LF, brackets, code groups, a code cut by a block's end). Input is
// worked through in chunks whose worst-case output is reserved up front, so that the loops
// store without checking for room.

namespace {

constexpr ConversionRow kStandardRows[] = {
    {"1", "Aa"},
    {"2", "Ee"},
    {"3", "Ii"},
    {"4", "Nn"},
    {"5", "Oo"},
    {"6", "Tt"},
    {"70", "Bb"},
    {"71", "Cc"},
    {"72", "Dd"},
    {"73", "Ff"},
    {"74", "Gg"},
    {"75", "Hh"},
    {"76", "Jj"},
    {"77", "Kk"},
    {"78", "Ll"},
    {"79", "Mm"},
    {"80", "Pp"},
    {"81", "Qq"},
    {"82", "Rr"},
    {"83", "Ss"},
    {"84", "Uu"},
    {"85", "Vv"},
    {"86", "Ww"},
    {"87", "Xx"},
    {"88", "Yy"},
    {"89", "Zz"},
    {"90", "", RowRole::Figures},
    {"91", ".", RowRole::Mark},
    {"92", ":", RowRole::Mark},
    {"93", ",'", RowRole::Mark},
    {"94", "()", RowRole::Brackets},
    {"95", "+", RowRole::Mark},
    {"96", "-", RowRole::Mark},
    {"97", "=", RowRole::Mark},
    {"98", "?", RowRole::Mark},
    {"99", " \t\r\n", RowRole::Blank},
    {"0", "", RowRole::CodeGroup},
};

// Code page 1252: Ä Ö Ü, ä ö ü, ß.
constexpr Spelling kStandardSpellings[] = {
    {'\xC4', "AE"}, {'\xD6', "OE"}, {'\xDC', "UE"}, {'\xE4', "AE"},
    {'\xF6', "OE"}, {'\xFC', "UE"}, {'\xDF', "SS"},
};

using conversion_detail::DecodeFirst;
using conversion_detail::DecodePair;
using conversion_detail::EncodeEntry;

// EncodeEntry::kind. The fast loop takes everything up to kNumberMark.
enum : std::uint8_t { kPlain, kNumberMark, kDigit, kCarriageReturn, kNoCode };

// DecodeFirst::kind.
enum : std::uint8_t { kNotADigit, kSkip, kSingle, kPrefix, kCodeGroup, kDigitWithoutCode };

// DecodePair::role for a pair that is no code.
constexpr std::uint8_t kNoRole = 0xFF;

// Input is converted in chunks of this many bytes, each with its output bound reserved.
constexpr std::size_t kChunk = std::size_t{1} << 16;

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool HasCharacter(RowRole role) {
    return role == RowRole::Letter || role == RowRole::Mark || role == RowRole::Blank;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

}  // namespace

const ConversionTable kStandardTable{
    .rows = kStandardRows,
    .spellings = kStandardSpellings,
    .numberMarks = ".,:'()+-=",
    .codeGroupDigits = 3,
    .codeGroupOpen = "[Code ",
    .codeGroupClose = "]",
};

// ---- Text to digits ----

// A text between numbers is one lookup per byte. Numbers need to know their neighbours: a mark
// belongs to a number only with a digit on either side, and the figures code goes where a number
// opens and where it closes. Over a span of 64 bytes whose next byte is at hand, that is decided
// for all bytes at once from masks (digits, marks, CR, LF), without a running state; each byte
// then takes its digits from a table row chosen by the byte and by what happens before it.

namespace {

using kernels::kFiguresBefore;
using kernels::kLineFeedAfterCr;
using kernels::kNothingBefore;

constexpr std::size_t kSpan = 64;

// A byte's slot when `before` stands before it: the digits it writes (a number's 90 first where
// one opens or closes there, none for the LF of a CR LF) in the low bytes, their count in the top
// byte.
std::uint64_t CodeSlot(const EncodeEntry& e, unsigned before, const std::array<char, 2>& figures) {
    if (e.kind == kNoCode) {
        return kernels::kSlotNoCode;
    }
    std::array<char, 6> digits{};
    std::size_t n = 0;
    if (before == kFiguresBefore) {
        digits[n++] = figures[0];
        digits[n++] = figures[1];
    }
    if (before != kLineFeedAfterCr) {
        std::copy_n(e.digits.begin(), e.length, digits.begin() + n);
        n += e.length;
    }
    std::uint64_t slot = static_cast<std::uint64_t>(n) << 56;
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(&slot, digits.data(), digits.size());  // the low bytes
    return slot;
}

}  // namespace

TextEncoder::TextEncoder(const ConversionTable& table)
    : wideTables_(std::make_unique<kernels::TextTables>()) {
    for (EncodeEntry& e : entries_) {
        e.kind = kNoCode;
    }
    for (const ConversionRow& row : table.rows) {
        assert(row.code.size() == 1 || row.code.size() == 2);
        if (row.role == RowRole::Figures) {
            assert(row.code.size() == 2);
            figures_ = {row.code[0], row.code[1]};
        }
        for (const char c : row.characters) {
            EncodeEntry& e = entries_[static_cast<unsigned char>(c)];
            std::copy(row.code.begin(), row.code.end(), e.digits.begin());
            e.length = static_cast<std::uint8_t>(row.code.size());
            e.kind = c == '\r'                                        ? kCarriageReturn
                     : table.numberMarks.find(c) != std::string::npos ? kNumberMark
                                                                      : kPlain;
        }
    }
    for (const Spelling& spelling : table.spellings) {
        EncodeEntry e;
        for (const char c : spelling.spelled) {
            const EncodeEntry& part = entries_[static_cast<unsigned char>(c)];
            assert(part.kind == kPlain && e.length + part.length <= e.digits.size());
            std::copy_n(part.digits.begin(), part.length, e.digits.begin() + e.length);
            e.length = static_cast<std::uint8_t>(e.length + part.length);
        }
        e.kind = kPlain;
        entries_[static_cast<unsigned char>(spelling.character)] = e;
    }
    for (char d = '0'; d <= '9'; ++d) {
        entries_[static_cast<unsigned char>(d)] = {{d, d, d, 0}, 3, kDigit};
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        const EncodeEntry& e = entries_[byte];
        for (const unsigned before : {kNothingBefore, kFiguresBefore, kLineFeedAfterCr}) {
            wideTables_->codeSlots[byte | before << 8] = CodeSlot(e, before, figures_);
        }
        for (std::size_t j = 0; j < wideTables_->code.size(); ++j) {
            wideTables_->code[j][byte] = static_cast<unsigned char>(j < e.length ? e.digits[j] : 0);
        }
        wideTables_->mark[byte] = e.kind == kNumberMark ? 1 : 0;
        if (e.kind == kNoCode) {
            wideTables_->noCode[(byte & 15) + (byte >= 128 ? 16 : 0)] |=
                static_cast<std::uint8_t>(1u << (byte >> 4 & 7));
        }
    }
    wideTables_->figures = figures_;
}

TextEncoder::~TextEncoder() = default;

namespace {

char* Put(char* out, const EncodeEntry& e) {
    std::memcpy(out, e.digits.data(), e.digits.size());
    return out + e.length;
}

// Bit i for each byte i of the 64 at p that equals c.
std::uint64_t EqualMask(const unsigned char* p, unsigned char c) {
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi8(static_cast<char>(c));
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        mask |= static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, v))))
                << (16 * k);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i) {
        mask |= static_cast<std::uint64_t>(p[i] == c) << i;
    }
    return mask;
#endif
}

// Bit i for each digit among the 64 bytes at p.
std::uint64_t DigitMask(const unsigned char* p) {
#ifdef __SSE2__
    // Shifted so that '0'..'9' are the ten smallest signed bytes.
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(0x80 + 10));
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i lt = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), limit);
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lt)))
                << (16 * k);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i) {
        mask |= static_cast<std::uint64_t>(IsDigit(p[i])) << i;
    }
    return mask;
#endif
}

// The 64 bytes at p as span table indexes: the byte, and what stands before it (two bits, from
// `figures` and `lineFeeds`) above it.
void SpanIndexes(const unsigned char* p, std::uint64_t figures, std::uint64_t lineFeeds,
                 std::uint16_t* index) {
#ifdef __SSE2__
    const __m128i bits = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    const auto spread = [&](std::uint64_t mask, int k) {
        const __m128i low = _mm_set1_epi8(static_cast<char>(mask >> (16 * k)));
        const __m128i high = _mm_set1_epi8(static_cast<char>(mask >> (16 * k + 8)));
        const __m128i both = _mm_and_si128(_mm_unpacklo_epi64(low, high), bits);
        return _mm_cmpeq_epi8(both, bits);
    };
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i before =
            _mm_or_si128(_mm_and_si128(spread(figures, k), _mm_set1_epi8(kFiguresBefore)),
                         _mm_and_si128(spread(lineFeeds, k), _mm_set1_epi8(kLineFeedAfterCr)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index + 16 * k),
                         _mm_unpacklo_epi8(bytes, before));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index + 16 * k + 8),
                         _mm_unpackhi_epi8(bytes, before));
    }
#else
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned before =
            (figures >> i & 1) * kFiguresBefore | (lineFeeds >> i & 1) * kLineFeedAfterCr;
        index[i] = static_cast<std::uint16_t>(p[i] | before << 8);
    }
#endif
}

}  // namespace

char* TextEncoder::Close(char* out) {
    std::memcpy(out, figures_.data(), 2);
    inFigures_ = false;
    return out + 2;
}

ConversionOutcome TextEncoder::Feed(std::string_view block, std::string& digits) {
    auto p = reinterpret_cast<const unsigned char*>(block.data());
    const auto end = p + block.size();
    while (p < end && failure_.kind == ConversionOutcome::Kind::Done) {
        const auto n = std::min(static_cast<std::size_t>(end - p), kChunk);
        const std::size_t old = digits.size();
        // Per byte at most: a number's end, a mark held back for it, and a new number's start
        // with its first digit; and room for the last eight-byte store.
        digits.resize_and_overwrite(old + 9 * n + 8, [&](char* buffer, std::size_t) {
            return static_cast<std::size_t>(Run(p, p + n, buffer + old) - buffer);
        });
        p += n;
    }
    return failure_;
}

// Encodes the kSpan bytes at p, whose next byte p[kSpan] is there to look at, with no mark
// pending before them. Returns nullptr, having changed nothing, where a byte has no code.
char* TextEncoder::Span(const unsigned char* p, char* out) {
    const std::uint64_t d = DigitMask(p);
    const std::uint64_t digitBefore = d << 1 | static_cast<std::uint64_t>(inFigures_);
    const std::uint64_t digitAfter = d >> 1 | static_cast<std::uint64_t>(IsDigit(p[kSpan])) << 63;
    // A mark joins a number only between two digits: look at those few bytes alone.
    std::uint64_t inNumber = d;
    for (std::uint64_t between = ~d & digitBefore & digitAfter; between != 0;
         between &= between - 1) {
        const int i = std::countr_zero(between);
        if (entries_[p[i]].kind == kNumberMark) {
            inNumber |= std::uint64_t{1} << i;
        }
    }
    const std::uint64_t figures =
        inNumber ^ (inNumber << 1 | static_cast<std::uint64_t>(inFigures_));
    const std::uint64_t carriageReturns = EqualMask(p, '\r');
    const std::uint64_t lineFeeds =
        EqualMask(p, '\n') &
        (carriageReturns << 1 | static_cast<std::uint64_t>(afterCarriageReturn_));
    std::uint16_t index[kSpan];
    SpanIndexes(p, figures, lineFeeds, index);
    std::uint64_t seen = 0;
    char* const o = kernels::PutSlots(index, wideTables_->codeSlots.data(), out, seen);
    if ((seen & kernels::kSlotNoCode) != 0) {
        return nullptr;
    }
    inFigures_ = (inNumber >> 63) != 0;
    afterCarriageReturn_ = (carriageReturns >> 63) != 0;
    return o;
}

char* TextEncoder::Run(const unsigned char* p, const unsigned char* end, char* out) {
    const unsigned char* const start = p;
    // Past a span with a byte without a code, byte by byte up to that byte.
    const unsigned char* stepUntil = p;
    const kernels::TextSpanKernel textSpans = kernels::Active().textSpans;
    while (p < end) {
        if (!markPending_) {
            if (textSpans != nullptr && p >= stepUntil) {
                kernels::TextState state{inFigures_, afterCarriageReturn_};
                p = textSpans(p, end, out, state, *wideTables_);
                inFigures_ = state.inFigures;
                afterCarriageReturn_ = state.afterCarriageReturn;
            }
            while (p >= stepUntil && static_cast<std::size_t>(end - p) > kSpan) {
                char* const next = Span(p, out);
                if (next == nullptr) {
                    stepUntil = p + kSpan;
                    break;
                }
                out = next;
                p += kSpan;
            }
            if (!inFigures_ && !afterCarriageReturn_) {
                while (p < end) {
                    const EncodeEntry& e = entries_[*p];
                    if (e.kind > kNumberMark) {
                        break;
                    }
                    out = Put(out, e);
                    ++p;
                }
                if (p == end) {
                    break;
                }
            }
        }
        out = Step(*p, consumed_ + static_cast<std::uint64_t>(p - start) + 1, out);
        if (failure_.kind != ConversionOutcome::Kind::Done) {
            return out;
        }
        ++p;
    }
    consumed_ += static_cast<std::uint64_t>(end - start);
    return out;
}

char* TextEncoder::Step(unsigned char c, std::uint64_t position, char* out) {
    const EncodeEntry& e = entries_[c];
    if (afterCarriageReturn_) {
        afterCarriageReturn_ = false;
        if (c == '\n') {
            return out;  // CR LF is one line break
        }
    }
    if (markPending_) {
        markPending_ = false;
        const EncodeEntry& mark = entries_[pendingMark_];
        if (e.kind == kDigit) {
            return Put(Put(out, mark), e);
        }
        // A mark that no digit follows is no part of the number.
        out = Put(Close(out), mark);
    } else if (inFigures_) {
        if (e.kind == kDigit) {
            return Put(out, e);
        }
        if (e.kind == kNumberMark) {
            markPending_ = true;
            pendingMark_ = c;
            return out;
        }
        out = Close(out);
    }
    switch (e.kind) {
        case kDigit:
            std::memcpy(out, figures_.data(), 2);
            inFigures_ = true;
            return Put(out + 2, e);
        case kCarriageReturn:
            afterCarriageReturn_ = true;
            return Put(out, e);
        case kNoCode:
            failure_ = {ConversionOutcome::Kind::NoCode, c, position};
            return out;
        default:
            return Put(out, e);
    }
}

ConversionOutcome TextEncoder::Finish(std::string& digits) {
    if (failure_.kind == ConversionOutcome::Kind::Done && (inFigures_ || markPending_)) {
        const std::size_t old = digits.size();
        digits.resize_and_overwrite(old + 8, [&](char* buffer, std::size_t) {
            char* out = Close(buffer + old);
            if (markPending_) {
                out = Put(out, entries_[pendingMark_]);
                markPending_ = false;
            }
            return static_cast<std::size_t>(out - buffer);
        });
    }
    afterCarriageReturn_ = false;
    return failure_;
}

ConversionOutcome EncodeText(std::string_view text, std::string& digits,
                             const ConversionTable& table) {
    TextEncoder encoder(table);
    // Two digits a letter is the common worst case; numbers grow the string as they need.
    digits.reserve(digits.size() + 2 * text.size() + 9 * std::min(text.size(), kChunk) + 16);
    encoder.Feed(text, digits);
    return encoder.Finish(digits);
}

// ---- Digits to text ----

DigitDecoder::DigitDecoder(const ConversionTable& table)
    : codes_(std::make_unique<kernels::CodeTables>()),
      codeGroupOpen_(table.codeGroupOpen),
      codeGroupClose_(table.codeGroupClose),
      codeGroupDigits_(table.codeGroupDigits) {
    assert(codeGroupDigits_ >= 0 && codeGroupDigits_ < static_cast<int>(pending_.size()));
    ReadCodes(table);
    FindPrefixRange();
    FillPairTables();
    FillFigureTables(table);
    codes_->characterRows = kernels::PairRows(codes_->characters);
    codes_->figureCharacterRows = kernels::PairRows(codes_->figureCharacters);
}

// What each first digit and each pair of digits stands for, and which bytes are skipped.
void DigitDecoder::ReadCodes(const ConversionTable& table) {
    for (DecodePair& pair : pairs_) {
        pair.role = kNoRole;
    }
    for (unsigned char d = '0'; d <= '9'; ++d) {
        first_[d].kind = kDigitWithoutCode;
    }
    for (const ConversionRow& row : table.rows) {
        const auto d0 = static_cast<unsigned char>(row.code[0]);
        const char character = row.characters.empty() ? '\0' : row.characters[0];
        if (row.role == RowRole::Blank) {
            for (const char c : row.characters) {
                first_[static_cast<unsigned char>(c)].kind = kSkip;
            }
        }
        if (row.role == RowRole::Brackets) {
            assert(row.characters.size() == 2);
            brackets_ = {row.characters[0], row.characters[1]};
        }
        if (row.code.size() == 1) {
            assert(row.role == RowRole::CodeGroup || HasCharacter(row.role));
            first_[d0] = {character, row.role == RowRole::CodeGroup ? kCodeGroup : kSingle};
        } else {
            first_[d0].kind = kPrefix;
            pairs_[(d0 - '0') * 10 + (row.code[1] - '0')] = {character,
                                                             static_cast<std::uint8_t>(row.role)};
        }
    }
}

// Whether the digits that start a two-digit code are one range, which the eight-digit step
// needs.
void DigitDecoder::FindPrefixRange() {
    prefixLow_ = 10;
    for (unsigned char d = 0; d < 10; ++d) {
        if (first_['0' + d].kind == kPrefix) {
            prefixLow_ = std::min(prefixLow_, d);
            prefixHigh_ = std::max(prefixHigh_, d);
        }
    }
    prefixRange_ = prefixLow_ < 10;
    for (unsigned char d = prefixLow_; d <= prefixHigh_ && prefixRange_; ++d) {
        prefixRange_ = first_['0' + d].kind == kPrefix;
    }
}

// The character of each pair of digits outside figures, for the eight-digit step and the vector
// loops.
void DigitDecoder::FillPairTables() {
    for (unsigned d0 = 0; d0 < 10; ++d0) {
        const DecodeFirst& f = first_['0' + d0];
        for (unsigned d1 = 0; d1 < 10; ++d1) {
            const DecodePair& pair = pairs_[d0 * 10 + d1];
            fastPairs_[d0 << 4 | d1] =
                f.kind == kSingle ? f.character
                : f.kind == kPrefix && HasCharacter(static_cast<RowRole>(pair.role))
                    ? pair.character
                    : '\0';
            codes_->characters[d0 * 10 + d1] = fastPairs_[d0 << 4 | d1];
        }
        codes_->tens[d0] = static_cast<std::uint8_t>(10 * d0);
        codes_->pairStart[d0] = f.kind == kPrefix ? 1 : 0;
    }
}

// In figures the vector loops take pairs when all that may stand there start alike.
void DigitDecoder::FillFigureTables(const ConversionTable& table) {
    bool figuresApart = false;
    for (const ConversionRow& row : table.rows) {
        if (row.code.size() != 2) {
            continue;
        }
        const auto code = static_cast<std::uint8_t>((row.code[0] - '0') * 10 + (row.code[1] - '0'));
        const auto d0 = static_cast<std::uint8_t>(row.code[0] - '0');
        if (row.role == RowRole::Figures) {
            codes_->figures = code;
        } else if (row.role == RowRole::Brackets) {
            codes_->brackets = code;
            codes_->bracketCharacters = brackets_;
        } else if (row.role == RowRole::Letter) {
            continue;
        } else {
            codes_->figureCharacters[code] = row.characters[0];
        }
        if (codes_->figurePairDigit == 0xFF) {
            codes_->figurePairDigit = d0;
        } else if (codes_->figurePairDigit != d0) {
            figuresApart = true;
        }
    }
    if (figuresApart || codes_->figures == 0xFF) {
        codes_->figurePairDigit = 0xFF;
        return;
    }
    codes_->figurePairsAsOutside = true;
    for (unsigned d1 = 0; d1 < 10; ++d1) {
        const unsigned code = codes_->figurePairDigit * 10u + d1;
        codes_->figurePairsAsOutside = codes_->figurePairsAsOutside &&
                                       codes_->figureCharacters[code] == codes_->characters[code];
    }
}

DigitDecoder::~DigitDecoder() = default;

void DigitDecoder::Fail(ConversionOutcome::Kind kind, unsigned char c, std::uint64_t position) {
    failure_ = {kind, c, position};
    pendingCount_ = 0;
}

ConversionOutcome DigitDecoder::Feed(std::string_view block, std::string& text) {
    auto p = reinterpret_cast<const unsigned char*>(block.data());
    const auto end = p + block.size();
    const std::size_t group =
        codeGroupOpen_.size() + static_cast<std::size_t>(codeGroupDigits_) + codeGroupClose_.size();
    // A code group is the longest text for its digits; its last digit may come in this chunk. The
    // vector loops store whole windows past the text.
    const std::size_t perByte =
        std::max<std::size_t>(1, (group + static_cast<std::size_t>(codeGroupDigits_)) /
                                     (static_cast<std::size_t>(codeGroupDigits_) + 1));
    while (p < end && failure_.kind == ConversionOutcome::Kind::Done) {
        const auto n = std::min(static_cast<std::size_t>(end - p), kChunk);
        const std::size_t old = text.size();
        const std::size_t room = perByte * n + group + kernels::kWindow + 16;
        text.resize_and_overwrite(old + room, [&](char* buffer, std::size_t) {
            return static_cast<std::size_t>(Run(p, p + n, buffer + old) - buffer);
        });
        p += n;
    }
    return failure_;
}

char* DigitDecoder::Run(const unsigned char* p, const unsigned char* end, char* out) {
    const unsigned char* const start = p;
    while (p < end) {
        if (pendingCount_ == 0) {
            p = FastRun(p, end, out);
            if (p == end) {
                break;
            }
        }
        const unsigned char c = *p;
        const std::uint64_t position = consumed_ + static_cast<std::uint64_t>(p - start) + 1;
        ++p;
        const std::uint8_t kind = first_[c].kind;
        if (kind == kSkip) {
            continue;
        }
        if (kind == kNotADigit) {
            Fail(ConversionOutcome::Kind::NotADigit, c, position);
            return out;
        }
        out = Digit(c, position, out);
        if (failure_.kind != ConversionOutcome::Kind::Done) {
            return out;
        }
    }
    consumed_ += static_cast<std::uint64_t>(end - start);
    return out;
}

namespace {

// The lane of the k-th digit of a window (k below their count).
unsigned LaneOf(std::uint64_t digits, unsigned k) {
    unsigned lane = 0;
    for (;; lane += 8, digits >>= 8) {
        const unsigned count = kernels::kCompaction.count[digits & 0xFF];
        if (k < count) {
            return lane + kernels::kCompaction.shuffle[digits & 0xFF][k];
        }
        k -= count;
    }
}

}  // namespace

const unsigned char* DigitDecoder::FastRun(const unsigned char* p, const unsigned char* end,
                                           char*& outRef) {
    // Locals, as every store through a char pointer could otherwise change the members.
    char* out = outRef;
    FastState state{inFigures_, bracketOpen_, false};
    const kernels::DigitSpanKernel span = kernels::Active().digitSpan;
    // A span of windows with their blanks and line breaks left out, so that groups of five
    // decode as fast as one long run of digits; the vector loops read a little past its end.
    constexpr std::size_t kSpanWindows = 256;
    alignas(64) unsigned char digits[(kSpanWindows + 2) * kernels::kWindow];
    std::array<std::uint64_t, kSpanWindows> lanes;   // each window's digits
    std::array<std::uint32_t, kSpanWindows> before;  // the digits of the windows before it
    while (static_cast<std::size_t>(end - p) >= kernels::kWindow) {
        const kernels::DigitSpan read =
            span(reinterpret_cast<const char*>(p),
                 std::min(kSpanWindows, static_cast<std::size_t>(end - p) / kernels::kWindow),
                 reinterpret_cast<char*>(digits), lanes.data(), before.data());
        const unsigned count = read.count;
        const std::size_t w = read.windows;
        const std::size_t bytes = read.bytes;
        const unsigned done = DecodeWindow(digits, count, out, state);
        if (done == count) {
            p += bytes;
            if (bytes < w * kernels::kWindow) {
                break;  // at a byte that is no digit
            }
            continue;
        }
        // A code the span cuts off starts the next one; one the steps take ends the run.
        std::size_t k = 0;
        while (k + 1 < w && before[k + 1] <= done) {
            ++k;
        }
        p += k * kernels::kWindow + LaneOf(lanes[k], done - before[k]);
        if (state.stuck || done == 0) {
            break;
        }
    }
    inFigures_ = state.figures;
    bracketOpen_ = state.open;
    outRef = out;
    return p;
}

// Digits outside figures, up to 64 at a time: where their codes start follows from the runs of
// digits that begin a pair (the first of a run starts one, and every second after it), and the
// characters of the codes that start are looked up one after the other. Stops before a code
// that the steps take, or where fewer than nine digits are left. The first round takes 32
// digits, as a run often stops soon in text with numbers; the rounds after a whole one take 64.
[[gnu::always_inline]] inline void DigitDecoder::RunOutside(const unsigned char* d, unsigned m,
                                                            unsigned& iRef, char*& outRef) const {
    // Locals, as every store through a char pointer could otherwise change them.
    char* out = outRef;
    unsigned i = iRef;
    const std::uint64_t prefixFrom = kOnes * (0x80u - prefixLow_);
    const std::uint64_t prefixPast = kOnes * (0x80u - prefixHigh_ - 1u);
    constexpr std::uint64_t kEven = 0x5555555555555555;
    for (unsigned round = 32; m - i >= 9; round = 64) {
        // Whole eights, each with the digit after it.
        const unsigned lanes = std::min(round, (m - i - 1) / 8 * 8);
        const unsigned char* const at = d + i;
        // Each lane's pair index (its digit's low nibble, then the next digit's).
        std::array<unsigned char, 64> pairIndex;
        std::uint64_t prefix = 0;
        for (unsigned b = 0; b < lanes; b += 8) {
            std::uint64_t w;
            std::uint64_t next;
            std::memcpy(&w, at + b, 8);
            std::memcpy(&next, at + b + 1, 8);
            const std::uint64_t low = w & (kOnes * 0x0F);
            const std::uint64_t starting = (low + prefixFrom) & ~(low + prefixPast) & kHighBits;
            prefix |= (((starting >> 7) * 0x0102040810204080) >> 56) << b;
            const std::uint64_t pairWord = (low << 4) | (next & (kOnes * 0x0F));
            std::memcpy(pairIndex.data() + b, &pairWord, 8);
        }
        // A run that starts at an even lane is carried away by the addition; one at an odd lane
        // stays.
        const std::uint64_t carried = prefix + (prefix & ~(prefix << 1) & kEven);
        const std::uint64_t pairs = (prefix & ~carried & kEven) | (prefix & carried & ~kEven);
        // The characters of the codes that start, one after the other: a loop over the starts
        // costs less than sorting each eight's lanes, as half of them or more start a code.
        const std::uint64_t starts =
            ~(pairs << 1) & (lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1);
        for (std::uint64_t left = starts; left != 0; left &= left - 1) {
            const auto lane = static_cast<unsigned>(std::countr_zero(left));
            const char c = fastPairs_[pairIndex[lane]];
            if (c == '\0') {
                // A code the steps take: everything before it is done.
                iRef = i + lane;
                outRef = out;
                return;
            }
            *out++ = c;
        }
        // A pair that starts at the last lane takes the digit after it.
        i += lanes + static_cast<unsigned>(pairs >> (lanes - 1) & 1);
    }
    iRef = i;
    outRef = out;
}

// The steps below are inlined into DecodeWindow: at the levels without a code run they take
// every code in figures, one by one.

// Outside figures, the code at d[i] when its first digit tells it: a one-digit code or a code
// group.
[[gnu::always_inline]] inline DigitDecoder::WindowStep DigitDecoder::FirstDigitCode(
    const unsigned char* d, unsigned m, unsigned& i, char*& out) const {
    const DecodeFirst& f = first_[d[i]];
    if (f.kind == kSingle) {
        *out++ = f.character;
        ++i;
        return WindowStep::Taken;
    }
    if (f.kind == kCodeGroup) {
        const auto length = static_cast<unsigned>(codeGroupDigits_) + 1;
        if (m - i < length) {
            return WindowStep::Cut;
        }
        out = std::copy(codeGroupOpen_.begin(), codeGroupOpen_.end(), out);
        out = std::copy_n(d + i + 1, codeGroupDigits_, out);
        out = std::copy(codeGroupClose_.begin(), codeGroupClose_.end(), out);
        i += length;
        return WindowStep::Taken;
    }
    return f.kind == kPrefix ? WindowStep::Pair : WindowStep::Stuck;
}

// In figures three equal digits are that digit.
[[gnu::always_inline]] inline DigitDecoder::WindowStep DigitDecoder::FigureDigit(
    const unsigned char* d, unsigned m, unsigned& i, char*& out) const {
    if (m - i < 2 || d[i] != d[i + 1]) {
        return WindowStep::Pair;
    }
    if (m - i < 3) {
        return WindowStep::Cut;
    }
    if (d[i + 2] != d[i]) {
        return WindowStep::Stuck;  // two equal digits that are the blank's code, or no code
    }
    *out++ = static_cast<char>(d[i]);
    i += 3;
    return WindowStep::Taken;
}

// The two-digit code at d[i]; the figures code turns figures on or off.
[[gnu::always_inline]] inline DigitDecoder::WindowStep DigitDecoder::PairCode(
    const unsigned char* d, unsigned m, unsigned& i, char*& out, bool& figures, bool& open) const {
    if (m - i < 2) {
        return WindowStep::Cut;
    }
    const DecodePair& pair = pairs_[(d[i] - '0') * 10 + (d[i + 1] - '0')];
    const auto role = static_cast<RowRole>(pair.role);
    if (pair.role == kNoRole || (figures && role == RowRole::Letter)) {
        return WindowStep::Stuck;
    }
    if (role == RowRole::Figures) {
        figures = !figures;
    } else if (role == RowRole::Brackets) {
        *out++ = brackets_[open ? 1 : 0];
        open = !open;
    } else {
        *out++ = pair.character;
    }
    i += 2;
    return WindowStep::Taken;
}

unsigned DigitDecoder::DecodeWindow(const unsigned char* d, unsigned m, char*& outRef,
                                    FastState& state) const {
    char* out = outRef;
    bool figures = state.figures;
    bool open = state.open;
    const kernels::CodeRunKernel codeRun = kernels::Active().codeRun;
    unsigned i = 0;
    while (i < m) {
        if (codeRun != nullptr) {
            // Past every code the vector loop takes, on into figures and out of them; the steps
            // below take the one it leaves.
            kernels::CodeState codeState{figures, open};
            const kernels::CodeRun run =
                codeRun(reinterpret_cast<const char*>(d + i), m - i, codeState, *codes_, out);
            out += run.written;
            i += run.consumed;
            figures = codeState.figures;
            open = codeState.open;
            if (i == m) {
                break;
            }
        } else if (!figures && prefixRange_) {
            RunOutside(d, m, i, out);
            if (i == m) {
                break;
            }
        }
        WindowStep step = figures ? FigureDigit(d, m, i, out) : FirstDigitCode(d, m, i, out);
        if (step == WindowStep::Pair) {
            step = PairCode(d, m, i, out, figures, open);
        }
        if (step == WindowStep::Taken) {
            continue;
        }
        state.stuck = state.stuck || step == WindowStep::Stuck;
        break;
    }
    state.figures = figures;
    state.open = open;
    outRef = out;
    return i;
}

char* DigitDecoder::Digit(unsigned char c, std::uint64_t position, char* out) {
    pending_[static_cast<std::size_t>(pendingCount_)] = c;
    pendingPosition_[static_cast<std::size_t>(pendingCount_)] = position;
    ++pendingCount_;
    return Resolve(out);
}

char* DigitDecoder::Resolve(char* out) {
    if (!inFigures_) {
        const DecodeFirst& f = first_[pending_[0]];
        switch (f.kind) {
            case kSingle:
                *out++ = f.character;
                pendingCount_ = 0;
                return out;
            case kPrefix:
                return pendingCount_ < 2 ? out : Pair(out);
            case kCodeGroup:
                if (pendingCount_ <= codeGroupDigits_) {
                    return out;
                }
                out = std::copy(codeGroupOpen_.begin(), codeGroupOpen_.end(), out);
                out = std::copy_n(pending_.begin() + 1, codeGroupDigits_, out);
                out = std::copy(codeGroupClose_.begin(), codeGroupClose_.end(), out);
                pendingCount_ = 0;
                return out;
            default:
                Fail(ConversionOutcome::Kind::InvalidCode, 0, pendingPosition_[0]);
                return out;
        }
    }
    // In figures three equal digits are that digit; any other two digits are a code.
    if (pendingCount_ < 2) {
        return out;
    }
    if (pending_[0] != pending_[1]) {
        return Pair(out);
    }
    if (pendingCount_ < 3) {
        return out;
    }
    if (pending_[2] == pending_[0]) {
        *out++ = static_cast<char>(pending_[0]);
        pendingCount_ = 0;
        return out;
    }
    const unsigned char third = pending_[2];
    const std::uint64_t thirdPosition = pendingPosition_[2];
    out = Pair(out);
    if (failure_.kind != ConversionOutcome::Kind::Done) {
        return out;
    }
    pending_[0] = third;
    pendingPosition_[0] = thirdPosition;
    pendingCount_ = 1;
    return Resolve(out);
}

char* DigitDecoder::Pair(char* out) {
    const DecodePair& pair = pairs_[(pending_[0] - '0') * 10 + (pending_[1] - '0')];
    const auto role = static_cast<RowRole>(pair.role);
    if (pair.role == kNoRole || (inFigures_ && role == RowRole::Letter)) {
        Fail(ConversionOutcome::Kind::InvalidCode, 0, pendingPosition_[0]);
        return out;
    }
    pendingCount_ = 0;
    switch (role) {
        case RowRole::Figures:
            inFigures_ = !inFigures_;
            return out;
        case RowRole::Brackets:
            *out++ = brackets_[bracketOpen_ ? 1 : 0];
            bracketOpen_ = !bracketOpen_;
            return out;
        default:
            *out++ = pair.character;
            return out;
    }
}

ConversionOutcome DigitDecoder::Finish(std::string&) {
    if (failure_.kind == ConversionOutcome::Kind::Done && pendingCount_ > 0) {
        Fail(ConversionOutcome::Kind::IncompleteCode, 0, pendingPosition_[0]);
    }
    return failure_;
}

ConversionOutcome DecodeDigits(std::string_view digits, std::string& text,
                               const ConversionTable& table) {
    DigitDecoder decoder(table);
    text.reserve(text.size() + digits.size() + 4 * std::min(digits.size(), kChunk) + 64);
    decoder.Feed(digits, text);
    return decoder.Finish(text);
}
