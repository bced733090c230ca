// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Run with a getrandom that fails (preloaded, ENOSYS): Ctrl+R in the key box shows a German
// error box and leaves the key box as it was.

#include <gtest/gtest.h>

#include <QTest>

#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "window/unit1.h"

namespace {

TEST(RandomKeyWithoutGenerator, ShowsAGermanErrorBoxAndKeepsTheKeyBox) {
    MessageRecorder recorder;
    TForm1 form;
    form.show();
    form.Memo1->SetText("12345");
    form.Memo2->SetText("999");
    form.Memo2->setFocus();
    QTest::keyClick(form.Memo2, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].icon, MessageIcon::Stop);
    EXPECT_EQ(FromCp1252(recorder.boxes[0].text).toStdString(),
              "Der Zufallsgenerator des Systems kann nicht gelesen werden: Das System bietet "
              "diese Funktion nicht an.");
    EXPECT_EQ(form.Memo2->Text(), "999");
}

}  // namespace
