// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/print_command.h"

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_print.h"
#include "toolkit/tgroupbox.h"

void AddPrintCommand(TMemo& box, const TGroupBox& frame) {
    box.AddCommand({
        .text = QString::fromUtf8("Drucken…"),
        .key = QKeySequence(Qt::CTRL | Qt::Key_P),
        // Reading, like "Kopieren" and "In Datei speichern…": never off.
        .enabled = {},
        .run = [&box, &frame] { PrintMemo(box, FromCp1252(frame.Caption())); },
    });
}
