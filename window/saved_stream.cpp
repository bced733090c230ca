// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/saved_stream.h"

#include <utility>

#include "common/wipe.h"

SavedStream::~SavedStream() {
    Wipe(owned_);
}

SavedStream& SavedStream::operator=(std::string_view text) {
    Overwrite().assign(text);
    return *this;
}

void SavedStream::clear() {
    shared_.reset();
    owned_.clear();
}

std::string& SavedStream::Overwrite() {
    clear();
    return owned_;
}

void SavedStream::Share(SharedText text) {
    owned_.clear();
    shared_ = std::move(text);
}

void SavedStream::shrink_to_fit() {
    // A copy of just its characters, the old buffer wiped before it goes: it may hold a key.
    std::string smaller(owned_);
    Wipe(owned_);
    owned_ = std::move(smaller);
}
