// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What screen readers see of the toolkit's own controls: the accessible interfaces of the stream
// box (tmemo_accessible.h) and the status bar (tstatusbar_accessible.h). The controls themselves
// only send the events that tell of their changes and know nothing of these interfaces.

// Registers the interfaces for every box and status bar made from then on; acts once. Call it
// before the first of them exists (Qt keeps the interface it first made for a widget): TForm
// does, and so does every main that shows controls without a form.
void InstallAccessibleInterfaces();
