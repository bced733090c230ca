#pragma once

// The loops behind CleanStreamInto, one per instruction set; it picks one on its first call.
// Each writes every character and advances only past the kept ones, so `out` needs room for all
// `n` characters and 16 more. Declared apart so that tests reach the loop this processor would
// not be given.

#include <cstddef>

namespace clean_kernels {

char* CleanSse2(const char* in, std::size_t n, char* out);
// Only where the processor has SSSE3.
char* CleanSsse3(const char* in, std::size_t n, char* out);
bool HasSsse3();

}  // namespace clean_kernels
