// CleanStream, CleanStreamInto and the loop of each instruction set against the per-character
// reference.
//
// Input: one header byte, then the text. Bit 0 maps the text mostly onto stream digits, so that
// whole blocks are kept and the compaction sees every mix of kept and removed characters.

#include <cstdint>
#include <string>

#include "engine/clean_kernels.h"
#include "engine/prepare.h"
#include "input.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    std::string text(input.Rest());
    if (flags & 1) {
        text = MapOnto(text, "0123456789ABCDEF");
    }

    std::size_t removed = 0;
    const std::string expected = ReferenceClean(text, removed);

    const CleanedStream cleaned = CleanStream(text);
    if (cleaned.text != expected || cleaned.removed != removed) {
        Fail("CleanStream differs from the per-character reference");
    }
    // A reused buffer, longer than the result, is replaced whole.
    std::string buffer(text.size() + 40, '#');
    if (CleanStreamInto(text, buffer) != removed || buffer != expected) {
        Fail("CleanStreamInto differs from the per-character reference");
    }
    // The loop this processor is not given, too.
    for (const auto kernel : {clean_kernels::CleanSse2, clean_kernels::CleanSsse3}) {
        if (kernel == clean_kernels::CleanSsse3 && !clean_kernels::HasSsse3()) {
            continue;
        }
        std::string out(text.size() + 16, '#');
        out.resize(
            static_cast<std::size_t>(kernel(text.data(), text.size(), out.data()) - out.data()));
        if (out != expected) {
            Fail("a compaction loop differs from the per-character reference");
        }
    }
    return 0;
}
