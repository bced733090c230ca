// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a status bar tells screen readers of its changes, sent only while one listens. The bar
// sends them; its accessible interface (tstatusbar_accessible.h) answers the questions that
// follow, so the bar needs nothing of it.

class QWidget;

// The panel's text has changed, so that screen readers read it out.
void AnnouncePanelText(QWidget* bar, int index);
