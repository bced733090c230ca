// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stream the commands keep beside the boxes: either a string of its own, or the text of a box
// shared without a copy, so that saving a box of 100 million characters costs nothing until the
// box changes (it then copies its text, SharedText). It reads like the string it stands for.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "toolkit/memo/document/tmemo_text.h"

class SavedStream {
  public:
    SavedStream() = default;
    SavedStream(const SavedStream&) = delete;
    SavedStream& operator=(const SavedStream&) = delete;
    // The stream may be a key: its own string is wiped before it goes.
    ~SavedStream();

    SavedStream& operator=(std::string_view text);

    std::string_view View() const { return shared_ ? shared_->View() : std::string_view(owned_); }
    operator std::string_view() const { return View(); }
    bool empty() const { return View().empty(); }
    std::size_t size() const { return View().size(); }

    // The stream empty; its own string keeps its memory for the next stream written into it.
    void clear();
    // Its own string, emptied, for a command that writes a new stream into it.
    std::string& Overwrite();
    // The text a box holds, shared; its own string keeps its memory as clear() does.
    void Share(SharedText text);
    // Gives back what its own string holds beyond its characters, wiped first.
    void shrink_to_fit();

    friend bool operator==(const SavedStream& a, std::string_view b) { return a.View() == b; }
    friend std::ostream& operator<<(std::ostream& out, const SavedStream& s) {
        return out << s.View();
    }

  private:
    std::string owned_;
    std::optional<SharedText> shared_;
};
