// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What screen readers see of a stream box: its name, and its text through Qt's text interface.
// Every answer is capped to the box's query window around the offset asked about, never a copy
// of the whole text. InstallAccessibleInterfaces (toolkit/accessibility.h) makes it for each
// box; the box itself sends the events that tell screen readers of its changes
// (tmemo_reader_events.h) and knows nothing of it.

class QAccessibleInterface;
class TMemo;

// A new accessible interface of the box, for Qt's accessibility factory.
QAccessibleInterface* NewMemoAccessible(TMemo* memo);
