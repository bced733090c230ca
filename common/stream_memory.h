#pragma once

// Memory for long streams. A buffer of 100 million characters that is touched for the first time
// costs more here than the work done in it, one page fault per 4 KiB; asked for transparent huge
// pages before that first touch, it costs one per 2 MiB. And a stream buffer that is reused keeps
// its capacity, so that a command run again touches no fresh memory at all.

#include <cstddef>
#include <string>

// Asks the kernel for huge pages under a large buffer just allocated, where it offers them, and
// to leave it out of core files (it may hold a key). Only advice: where it is not taken, the
// buffer works the same with small pages.
void AdviseHugePages(char* data, std::size_t size);

// Makes room for n characters in s, keeping its text. A buffer that has to grow for a large
// stream asks for huge pages before anything is written into it; one that is big enough stays.
// The buffer left behind by growing is wiped.
void ReserveStream(std::string& s, std::size_t n);
