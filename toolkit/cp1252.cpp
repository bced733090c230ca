#include "toolkit/cp1252.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>

#include "engine/stream_memory.h"

namespace {

// Bytes 0x80 to 0x9F; the others are their own code points.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

char UnicodeToCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

QString FromCp1252(std::string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        data[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
    }
    return out;
}

namespace {

// Converts `text` to code page 1252 (a surrogate pair is one character outside it: one "?");
// with kCrLf, every bare CR or LF becomes CR LF. Writes to `to` unless kWrite is off; gives the
// number of bytes, written or not.
template <bool kCrLf, bool kWrite>
std::size_t Convert(QStringView text, char* to) {
    const auto n = static_cast<std::size_t>(text.size());
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    std::size_t o = 0;
    std::size_t i = 0;
    while (i < n) {
        // A pasted stream is plain ASCII without line breaks: sixteen characters at a time while
        // it stays so.
        for (; i + 16 <= n; i += 16, o += 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
            const __m128i above = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(-0x80));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) {
                break;
            }
            const __m128i bytes = _mm_packus_epi16(low, high);
            if constexpr (kCrLf) {
                const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
                if (_mm_movemask_epi8(breaks) != 0) {
                    break;
                }
            }
            if constexpr (kWrite) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + o), bytes);
            }
        }
        // The rest of those sixteen one by one.
        for (const std::size_t end = std::min(n, i + 16); i < end; ++i) {
            const char16_t c = in[i];
            if (kCrLf && (c == u'\r' || c == u'\n')) {
                i += c == u'\r' && i + 1 < n && in[i + 1] == u'\n';
                if constexpr (kWrite) {
                    to[o] = '\r';
                    to[o + 1] = '\n';
                }
                o += 2;
                continue;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
                ++i;
            }
            if constexpr (kWrite) {
                to[o] = UnicodeToCp1252(c);
            }
            ++o;
        }
    }
    return o;
}

}  // namespace

std::string ToCp1252(QStringView text) {
    const auto n = static_cast<std::size_t>(text.size());
    std::string out;
    ReserveStream(out, n);
    out.resize_and_overwrite(
        n, [text](char* to, std::size_t) { return Convert<false, true>(text, to); });
    return out;
}

std::size_t PastedLength(QStringView text) {
    return Convert<true, false>(text, nullptr);
}

void WritePasted(QStringView text, char* out) {
    Convert<true, true>(text, out);
}

std::string ToPastedText(QStringView text) {
    std::string out(PastedLength(text), '\0');
    WritePasted(text, out.data());
    return out;
}
