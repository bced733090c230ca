// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's command state, read off the only place it lives: the enabled flags of Button1,
// BitBtn5 and of the clear buttons and the direction choice, which go together.

#include <ostream>

#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "window/unit1.h"

enum class WindowState { Editing, Refused, Prepared, Computed, Other };

inline const char* Name(WindowState state) {
    static const char* const names[] = {"Editing", "Refused", "Prepared", "Computed", "Other"};
    return names[static_cast<int>(state)];
}

inline std::ostream& operator<<(std::ostream& os, WindowState state) {
    return os << Name(state);
}

// Other: the five flags in a combination that none of the four states has.
inline WindowState StateOf(const TForm1& form) {
    const bool clear = form.BitBtn1->isEnabled();
    if (form.BitBtn2->isEnabled() != clear || form.RadioGroup2->isEnabled() != clear) {
        return WindowState::Other;
    }
    const bool compute = form.Button1->isEnabled();
    const bool prepare = form.BitBtn5->isEnabled();
    if (!compute && prepare) {
        return clear ? WindowState::Editing : WindowState::Refused;
    }
    if (!clear && !prepare) {
        return compute ? WindowState::Prepared : WindowState::Computed;
    }
    return WindowState::Other;
}
