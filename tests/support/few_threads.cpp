// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Preloaded (LD_PRELOAD) in front of a program, this pthread_create starts as many threads as
// QUORVEL_THREADS_ALLOWED says and fails every later one with EAGAIN, as when memory or the
// system's threads run out, so that the tests see what the program does then.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<long> allowed{-1};  // -1 until read

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    if (allowed.load() == -1) {
        const char* count = std::getenv("QUORVEL_THREADS_ALLOWED");
        long unset = -1;
        allowed.compare_exchange_strong(unset, count != nullptr ? std::atol(count) : 1L << 30);
    }
    if (allowed.fetch_sub(1) <= 0) {
        return EAGAIN;
    }
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, start, argument);
}
