// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Memory for long streams. A buffer of 100 million characters that is touched for the first time
// costs more here than the work done in it, one page fault per 4 KiB; asked for transparent huge
// pages before that first touch, it costs one per 2 MiB, unless the kernel has to compact memory
// for them first: then the first touch waits five times as long as with small pages. And a stream
// buffer that is reused keeps its capacity, so that a command run again touches no fresh memory.

#include <cstddef>
#include <string>
#include <string_view>

// Asks the kernel for huge pages under a large buffer just allocated, where it offers them
// without making the first touch wait, and to leave it out of core files (it may hold a key).
// Only advice: where it is not taken, the buffer works the same with small pages.
void AdviseHugePages(char* data, std::size_t size);

// Whether a fault in memory advised for huge pages may be given one without waiting for the
// kernel to compact memory, by the setting in /sys/kernel/mm/transparent_hugepage/defrag
// ("always defer [madvise] never": the word in brackets holds). Under "always", "madvise" and
// "defer+madvise" such a fault compacts first, which costs several times the fresh memory's
// first touch on a host whose memory is fragmented; under "defer" and "never" it takes a huge
// page only when one is free.
bool HugePagesWithoutWaiting(std::string_view defragSetting);

// Makes room for n characters in s, keeping its text. A buffer that has to grow for a large
// stream asks for huge pages before anything is written into it; one that is big enough stays.
// The buffer left behind by growing is wiped.
void ReserveStream(std::string& s, std::size_t n);

// Wipes a buffer and hands it to `free`. A large one goes to a thread of its own for that, where
// one can be had: wiping and giving back a buffer of 100 million characters takes tens of
// milliseconds, which a step in the window would otherwise wait for. Until that thread is done
// with it, an allocation that fails waits for it and is tried again, so that memory about to be
// given back counts as free. Every buffer handed over is wiped before the program ends.
void WipeAndFree(char* data, std::size_t size, void (*free)(char*)) noexcept;

// Returns once every buffer handed to WipeAndFree so far is wiped and freed.
void FinishWipes() noexcept;
