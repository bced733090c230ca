// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ways a stream box's text comes in from outside and goes out, other than keys and the
// clipboard, in two halves: the files themselves (tmemo_files.h), and the dialogs and drags that
// the user works them with (tmemo_dialogs.h).

#include "toolkit/memo/tmemo_dialogs.h"
#include "toolkit/memo/tmemo_files.h"
