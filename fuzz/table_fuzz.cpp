// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion table on any bytes: decoding never crashes and gives the same in blocks as
// whole; encoding agrees with the plain converter, and what encodes decodes to its normal form.
// The first byte picks a block size, the second whether the bytes are taken as they are or
// mapped onto the characters that have codes, so that most inputs get past their first byte.

#include <cstdint>
#include <string>

#include "engine/conversion_table.h"
#include "input.h"
#include "tests/engine/conversion_plain.h"

namespace {

struct Converted {
    ConversionOutcome outcome;
    std::string output;
};

template <class Converter>
Converted InBlocks(std::string_view input, std::size_t size) {
    Converter converter;
    Converted c;
    for (std::size_t at = 0; at < input.size(); at += size) {
        converter.Feed(input.substr(at, size), c.output);
    }
    c.outcome = converter.Finish(c.output);
    return c;
}

std::string MapOntoText(std::string_view data) {
    static const std::string kCoded =
        "AEINOTBKZaeiz 0123456789.,:'()+-=?\t\r\n\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    std::string text(data.size(), '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(data[i]);
        text[i] = b >= 0xF8 ? static_cast<char>(b) : kCoded[b % kCoded.size()];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t block = 1 + input.Byte() % 64;
    const std::uint8_t how = input.Byte();
    const std::string bytes(input.Rest());

    // Digits to text: any bytes, or digits with a few blanks and other characters.
    const std::string digits = how % 2 == 0 ? bytes : MapOnto(bytes, "0123456789012345678999");
    Converted decoded;
    decoded.outcome = DecodeDigits(digits, decoded.output);
    const Converted decodedInBlocks = InBlocks<DigitDecoder>(digits, block);
    if (decodedInBlocks.outcome != decoded.outcome || decodedInBlocks.output != decoded.output) {
        Fail("decoding in blocks differs from decoding the whole");
    }
    if (decoded.outcome.kind != ConversionOutcome::Kind::Done &&
        (decoded.outcome.position == 0 || decoded.outcome.position > digits.size())) {
        Fail("a decoding failure outside the input");
    }

    // Text to digits and back.
    const std::string text = how % 4 < 2 ? bytes : MapOntoText(bytes);
    Converted encoded;
    encoded.outcome = EncodeText(text, encoded.output);
    const plain::Encoded expected = plain::Encode(text);
    if (encoded.output != expected.digits || encoded.outcome.position != expected.failure) {
        Fail("encoding differs from the plain converter");
    }
    const Converted encodedInBlocks = InBlocks<TextEncoder>(text, block);
    if (encodedInBlocks.outcome != encoded.outcome || encodedInBlocks.output != encoded.output) {
        Fail("encoding in blocks differs from encoding the whole");
    }
    if (encoded.outcome.kind == ConversionOutcome::Kind::Done) {
        Converted back;
        back.outcome = DecodeDigits(encoded.output, back.output);
        if (back.outcome.kind != ConversionOutcome::Kind::Done ||
            back.output != plain::NormalForm(text)) {
            Fail("decoding the digits of a text does not give its normal form");
        }
    }
    return 0;
}
