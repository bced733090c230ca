// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Wiping memory that held key digits, before it is freed or reused: memory given back to the
// allocator keeps its bytes until something else is written there, and a plain memset before a
// free is a dead store the compiler may drop. explicit_bzero is never dropped.

#include <cstddef>
#include <string>

// Overwrites `size` bytes at `data` with zeros.
void Wipe(void* data, std::size_t size) noexcept;

// Overwrites every byte of the string's buffer (its capacity, not only its size) and empties
// it; the buffer stays allocated for reuse.
void Wipe(std::string& text) noexcept;

// Wipes a string when the scope ends, by return or by exception.
class WipeOnExit {
  public:
    explicit WipeOnExit(std::string& text) : text_(text) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { Wipe(text_); }

  private:
    std::string& text_;
};

// Wipes a buffer of fixed size when the scope ends.
class WipeBytesOnExit {
  public:
    WipeBytesOnExit(void* data, std::size_t size) : data_(data), size_(size) {}
    WipeBytesOnExit(const WipeBytesOnExit&) = delete;
    WipeBytesOnExit& operator=(const WipeBytesOnExit&) = delete;
    ~WipeBytesOnExit() { Wipe(data_, size_); }

  private:
    void* data_;
    std::size_t size_;
};
