// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// In-memory inputs and outputs for the commands: the input hands out its bytes in reads of
// varying size, as pipes do.

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "cli/stream_io.h"

class StringSource : public cli::ByteSource {
  public:
    StringSource(std::string text, unsigned seed) : text_(std::move(text)), rng_(seed) {}
    std::size_t ReadSome(char* data, std::size_t size) override {
        const std::size_t most = std::min(size, text_.size() - offset_);
        const std::size_t count = most == 0 ? 0 : 1 + rng_() % most;
        std::copy_n(text_.data() + offset_, count, data);
        offset_ += count;
        return count;
    }

  protected:
    void Restart() { offset_ = 0; }

  private:
    std::string text_;
    std::size_t offset_ = 0;
    std::mt19937 rng_;
};

// The same as a regular file, which can be read again from its start.
class FileSource : public StringSource {
  public:
    using StringSource::StringSource;
    bool Rewind() override {
        Restart();
        return true;
    }
};

inline cli::InputStream InputOf(std::string text, unsigned seed = 1) {
    return cli::InputStream(std::make_unique<StringSource>(std::move(text), seed));
}

class StringSink : public cli::ByteSink {
  public:
    void Write(std::string_view bytes) override { text += bytes; }
    std::string text;
};
