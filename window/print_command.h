// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Drucken…" (Ctrl+P) in a box: the box's text on paper or in a PDF file, headed by the caption
// of the frame around it.

class TGroupBox;
class TMemo;

void AddPrintCommand(TMemo& box, const TGroupBox& frame);
