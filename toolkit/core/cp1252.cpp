// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/cp1252.h"

#include <algorithm>

#include "common/stream_memory.h"
#include "engine/levels/text_loops.h"

QString FromCp1252(std::string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* data = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        data[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
    }
    return out;
}

namespace {

// Converts `text` to code page 1252 into `to`, which has room for text.size() characters, and
// gives the number written.
std::size_t Convert(QStringView text, char* to) {
    const auto n = static_cast<std::size_t>(text.size());
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    std::size_t o = 0;
    std::size_t i = 0;
    const kernels::NarrowAsciiKernel narrow = kernels::ActiveText().narrowAscii;
    while (i < n) {
        // A pasted stream is plain ASCII: the level's loop takes it while it stays so.
        const std::size_t ascii = narrow(in + i, n - i, to + o);
        i += ascii;
        o += ascii;
        // The rest of those sixteen one by one.
        for (const std::size_t end = std::min(n, i + 16); i < end; ++i) {
            char32_t c = in[i];
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
                c = QChar::surrogateToUcs4(in[i], in[i + 1]);
                ++i;
            }
            to[o++] = UnicodeToCp1252(c);
        }
    }
    return o;
}

// Converts a paste a piece at a time into a buffer that stays in the cache and hands each piece
// to the line-break rule: `breaks` measures or writes (to `out`) as kWrite says.
template <bool kWrite>
std::size_t Paste(QStringView text, char* out) {
    constexpr qsizetype kPiece = 16 * 1024;
    char converted[kPiece];
    CrLfLineBreaks breaks;
    std::size_t o = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(kPiece, text.size() - at);
        // A surrogate pair stays in one piece.
        if (at + length < text.size() && length > 1 && text[at + length - 1].isHighSurrogate()) {
            --length;
        }
        const std::string_view piece(converted, Convert(text.sliced(at, length), converted));
        if constexpr (kWrite) {
            o += breaks.Write(piece, out + o);
        } else {
            o += breaks.Measure(piece);
        }
        at += length;
    }
    return o;
}

}  // namespace

std::string ToCp1252(QStringView text) {
    const auto n = static_cast<std::size_t>(text.size());
    std::string out;
    ReserveStream(out, n);
    out.resize_and_overwrite(n, [text](char* to, std::size_t) { return Convert(text, to); });
    return out;
}

std::size_t PastedLength(QStringView text) {
    return Paste<false>(text, nullptr);
}

void WritePasted(QStringView text, char* out) {
    Paste<true>(text, out);
}

std::string ToPastedText(QStringView text) {
    std::string out(PastedLength(text), '\0');
    WritePasted(text, out.data());
    return out;
}
