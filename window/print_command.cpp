#include "window/print_command.h"

#include <utility>

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_print.h"
#include "toolkit/tgroupbox.h"
#include "window/unit1.h"

void AddPrintCommands(TForm1& form) {
    const std::pair<TMemo*, TGroupBox*> boxes[] = {
        {form.Memo1, form.GroupBox1}, {form.Memo2, form.GroupBox2}, {form.Memo3, form.GroupBox3}};
    for (const auto& boxAndFrame : boxes) {
        TMemo* const box = boxAndFrame.first;
        TGroupBox* const frame = boxAndFrame.second;
        box->AddCommand({
            .text = QString::fromUtf8("Drucken…"),
            .key = QKeySequence(Qt::CTRL | Qt::Key_P),
            // Reading, like "Kopieren" and "In Datei speichern…": never off.
            .enabled = {},
            .run = [box, frame] { PrintMemo(*box, FromCp1252(frame->Caption())); },
        });
    }
}
