// The key box's pad commands through the real window: a sender and a receiver, each with a copy
// of one pad, the file dialog answered by a stub and the message boxes by a recorder.

#include <gtest/gtest.h>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "common/pad_file.h"
#include "engine/pad.h"
#include "tests/support/window_cases.h"
#include "toolkit/cp1252.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_dialogs.h"
#include "toolkit/messagebox.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "window/unit1.h"

namespace {

// Triggers the pad entries of Memo2's context menu and follows a key through a whole exchange. The
// sender's entry measures the base in Memo1, puts as many pad digits into Memo2 and burns the
// sheets it touched. The receiver's entry finds the sheet by the indicator at the head of Memo1,
// leaves the bare cipher there and puts the matching key into Memo2. A test chooses the pad
// through files_.openName before it triggers, then compares boxes, recorded messages and files.
// The table of refusals checks that none of these moved.
const QString kSenderEntry = QString::fromUtf8("Schlüssel aus Block nehmen…");
const QString kReceiverEntry = QString::fromUtf8("Schlüssel zur Chiffre aus Block nehmen…");

std::string FileText(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Pad ReadPad(const QString& path) {
    Pad pad;
    // A pad that can't be parsed fails the test here but doesn't end it; the caller still gets
    // whatever was filled in.
    EXPECT_EQ(ParsePad(FileText(path), pad).kind, PadReadOutcome::Kind::Read);
    return pad;
}

void Trigger(TMemo& box, const QString& entry) {
    std::unique_ptr<QMenu> menu(box.CreateContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
            return;
        }
    }
    FAIL() << "no entry " << entry.toStdString();
}

void Undo(TMemo& box) {
    box.setFocus();
    // A single key press, so a caller that finds the old text afterwards has shown that the
    // command was one undo step.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
}

class PadCommands : public testing::Test {
  protected:
    void SetUp() override {
        ResetUnitStreams();
        ASSERT_TRUE(folder_.isValid());
    }

    QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    QString WritePad(const char* name, const Pad& pad) const {
        std::string text;
        WritePadText(pad, text);
        CreatePadFile(QFile::encodeName(Path(name)).toStdString(), text);
        // Returns the full path, ready to be the file dialog's answer.
        return Path(name);
    }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QTemporaryDir folder_;
    MessageRecorder recorder_;
    MemoDialogStub files_;
};

TEST_F(PadCommands, SenderAndReceiverTakeTheSameKeyFromTheirCopiesAndBurnTheSameSheets) {
    const Pad made = MakePad(4, 2);  // sheets of ten digits
    const QString senderPad = WritePad("sender.txt", made);
    const QString receiverPad = WritePad("receiver.txt", made);
    const std::string message = "31415926535897";  // two sheets' worth

    // The sender: the key for the base, then the usual preparation and addition.
    TForm1 sender;
    sender.show();
    sender.Memo1->SetText(message);
    const std::string oldKey = sender.Memo2->Text();
    files_.openName = senderPad;
    Trigger(*sender.Memo2, kSenderEntry);
    // The message has 14 digits and a sheet ten, so the key is the whole first sheet and the first
    // four digits of the second.
    const std::string key = made.sheets[0].digits + made.sheets[1].digits.substr(0, 4);
    EXPECT_EQ(sender.Memo2->Text(), key);
    // Only the first sheet's indicator is announced, though two sheets were used: the receiver
    // goes on from there through the following sheets.
    const std::string indicator = IndicatorText(made.sheets[0].indicator);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(recorder_.boxes[0].text, ToCp1252(u"2 Blätter ab Blatt ") + indicator +
                                           " sind jetzt verbraucht. Setzen Sie die Kennung " +
                                           indicator + " vor die Chiffre.");
    // Both sheets count as used and lose their digits. The six digits left on the second sheet are
    // gone too, so the next key starts on a new sheet.
    Pad burnt = made;
    for (int i : {0, 1}) {
        burnt.sheets[i].used = true;
        burnt.sheets[i].digits.clear();
    }
    EXPECT_EQ(ReadPad(senderPad), burnt);
    Undo(*sender.Memo2);
    EXPECT_EQ(sender.Memo2->Text(), oldKey);
    // The undo was only a check; the addition below needs the pad's key back in the box.
    sender.Memo2->Redo();
    Click(sender.BitBtn5);
    Click(sender.Button1);
    const std::string cipher = sender.Memo3->Text();
    ASSERT_EQ(cipher.size(), message.size());

    // The receiver: the cipher as it came, the indicator in front, in groups with line breaks.
    ResetUnitStreams();
    TForm1 receiver;
    receiver.show();
    // With a 14-digit cipher this is the indicator, a blank, five digits, CR LF, five digits, a
    // tab and four digits. The command has to skip all three kinds of separator, and the indicator
    // doesn't count as cipher.
    const std::string received = indicator + " " + cipher.substr(0, 5) + "\r\n" +
                                 cipher.substr(5, 5) + "\t" + cipher.substr(10);
    receiver.Memo1->SetText(received);
    receiver.Memo2->SetText("alt");
    files_.openName = receiverPad;
    Trigger(*receiver.Memo2, kReceiverEntry);
    EXPECT_EQ(receiver.Memo1->Text(), cipher);
    EXPECT_EQ(receiver.Memo2->Text(), key);
    // Byte for byte the same file: both sides started from the same pad and burnt the same sheets,
    // so they remain in step for the next message.
    EXPECT_EQ(FileText(receiverPad), FileText(senderPad));
    ASSERT_EQ(recorder_.boxes.size(), 2u);
    EXPECT_EQ(recorder_.boxes[1].icon, MessageIcon::Information);
    EXPECT_NE(recorder_.boxes[1].text.find("2 Bl"), std::string::npos);

    // One undo step each brings the box back.
    Undo(*receiver.Memo1);
    // The command changed two boxes, and each has its own undo step. Undoing one leaves the other
    // as it is.
    Undo(*receiver.Memo2);
    EXPECT_EQ(receiver.Memo1->Text(), received);
    EXPECT_EQ(receiver.Memo2->Text(), "alt");
    receiver.Memo1->Redo();
    receiver.Memo2->Redo();

    // Chooses the second item, for the way back from cipher to message. The click goes to the left
    // edge at half height, where the round mark is, because a radio button doesn't react over the
    // empty part of a wide widget.
    QTest::mouseClick(receiver.RadioGroup2->Item(1), Qt::LeftButton, {},
                      QPoint(6, receiver.RadioGroup2->Item(1)->height() / 2));
    Click(receiver.BitBtn5);
    Click(receiver.Button1);
    EXPECT_EQ(receiver.Memo3->Text(), message);

    // The same cipher a second time: refused, and nothing changes.
    receiver.Memo1->SetText(received);
    // Taken after the first reception, so the comparison below shows that the refused second
    // attempt wrote nothing more.
    const std::string padBefore = FileText(receiverPad);
    Trigger(*receiver.Memo2, kReceiverEntry);
    ASSERT_EQ(recorder_.boxes.size(), 3u);
    EXPECT_EQ(recorder_.boxes[2].icon, MessageIcon::Stop);
    EXPECT_EQ(recorder_.boxes[2].text, "Blatt " + indicator + " ist bereits verbraucht.");
    EXPECT_EQ(receiver.Memo1->Text(), received);
    EXPECT_EQ(receiver.Memo2->Text(), key);
    EXPECT_EQ(FileText(receiverPad), padBefore);
}

// One row of the refusal table. An empty text means that no box is expected, and then the icon
// isn't looked at. With dialogs at 0 the base itself must be refused before a pad is asked for.
struct Refusal {
    const char* name;
    bool receiver;
    std::string base;
    const char* pad;  // the file the dialog answers with: "block", "kaputt", "offen", "fehlt", none
    int format;       // item of the number format choice
    std::u16string text;  // the box's text, or a part of it that names what is wrong
    MessageIcon icon;
    int dialogs;  // how often the file dialog was asked
};

// A pad of known indicators: 11111 used, 22222 and 33333 with ten digits each.
Pad KnownPad() {
    // The used sheet has no digits, the form in which a burnt sheet is stored. The two free ones
    // hold 20 digits together, which the length cases exceed by exactly one.
    return {{{11111, true, ""}, {22222, false, "0123456789"}, {33333, false, "9876543210"}}};
}

TEST_F(PadCommands, RefusalsShowOneBoxAndLeaveBoxesAndPadAsTheyWere) {
    // Both length cases have 21 digits against the 20 available, so the messages speak of 1 digit;
    // for the receiver the five of the indicator are not counted. In "22222 12a45" the 'a' is at
    // position 9, blank included. The third line of kaputt.txt opens a sheet that has no digits
    // after it.
    const Refusal cases[] = {
        {"sender: too few digits", false, std::string(21, '1'), "block", 0,
         u"Dem Block fehlen 1 Ziffern für diese Nachricht.", MessageIcon::Stop, 1},
        {"sender: not decimal", false, "0101", "block", 1, u"Dezimal", MessageIcon::None, 0},
        {"sender: pad not in form", false, "1", "kaputt", 0, u"Zeile 3 des Blocks",
         MessageIcon::Stop, 1},
        {"sender: no such pad", false, "1", "fehlt", 0, u"fehlt.txt", MessageIcon::Stop, 1},
        {"sender: dialog cancelled", false, "1", nullptr, 0, u"", MessageIcon::None, 1},
        {"receiver: used sheet", true, "11111 12345", "block", 0,
         u"Blatt 11111 ist bereits verbraucht.", MessageIcon::Stop, 1},
        {"receiver: unknown indicator", true, "44444 12345", "block", 0,
         u"Blatt 44444 gibt es in diesem Block nicht.", MessageIcon::Stop, 1},
        {"receiver: cipher longer than the sheets", true, "22222" + std::string(21, '5'), "block",
         0, u"Die Chiffre ist um 1 Ziffern länger als die Blätter ab Blatt 22222.",
         MessageIcon::Stop, 1},
        {"receiver: no indicator", true, "2222", "block", 0, u"Kennung aus fünf Ziffern",
         MessageIcon::Stop, 0},
        {"receiver: a letter in the cipher", true, "22222 12a45", "block", 0, u"(Stelle 9)",
         MessageIcon::Stop, 0},
        {"receiver: pad not in form", true, "22222 12345", "kaputt", 0, u"Zeile 3 des Blocks",
         MessageIcon::Stop, 1},
        {"sender: pad others may read", false, "1", "offen", 0,
         u"(Modus 0644). Schützen Sie ihn "
         u"mit „chmod 600",
         MessageIcon::Stop, 1},
        {"receiver: pad others may read", true, "22222 12345", "offen", 0, u"chmod 600",
         MessageIcon::Stop, 1},
    };
    const QString block = WritePad("block.txt", KnownPad());
    const QString broken = Path("kaputt.txt");
    {
        // The stream lives in a block of its own, so the file is complete and closed before its
        // mode is set and it is read.
        std::ofstream out(QFile::encodeName(broken).toStdString(), std::ios::binary);
        out << "Blatt 22222\n01234 56789\nBlatt 33333\n";
    }
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner);  // a pad is private
    const QString open = WritePad("offen.txt", KnownPad());
    // Mode 0644, the one named in the expected message. The content is the same as in block.txt,
    // so only the mode can be the reason for the refusal.
    QFile::setPermissions(
        open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUnitStreams();
        recorder_.boxes.clear();
        files_.opens = 0;
        // Without a name the stub gets no value, which stands for a cancelled dialog. "fehlt"
        // gives a path to which no file was written.
        files_.openName = c.pad == nullptr ? std::nullopt : std::optional(Path(c.pad) + ".txt");
        const std::string padBefore = FileText(block);
        const std::string brokenBefore = FileText(broken);
        const std::string openBefore = FileText(open);
        // A new form for each row, so no undo step from an earlier row can reach the checks below.
        TForm1 form;
        form.show();
        form.RadioGroup1->SetItemIndex(c.format);
        form.Memo1->SetText(c.base);
        form.Memo2->SetText("alt");

        Trigger(*form.Memo2, c.receiver ? kReceiverEntry : kSenderEntry);
        EXPECT_EQ(files_.opens, c.dialogs);
        if (c.text.empty()) {
            EXPECT_TRUE(recorder_.boxes.empty());
        } else {
            ASSERT_EQ(recorder_.boxes.size(), 1u);
            EXPECT_EQ(recorder_.boxes[0].icon, c.icon);
            // The box's text is in code page 1252, so the expected part is converted before the
            // search; comparing it in UTF-8 would fail at the umlauts.
            EXPECT_NE(recorder_.boxes[0].text.find(ToCp1252(c.text)), std::string::npos)
                << recorder_.boxes[0].text;
        }
        EXPECT_EQ(form.Memo1->Text(), c.base);
        EXPECT_EQ(form.Memo2->Text(), "alt");
        // Stricter than comparing the texts: a command that changed a box and then put it back
        // would leave an undo step. It also relies on SetText above leaving none.
        EXPECT_FALSE(form.Memo1->CanUndo());
        EXPECT_FALSE(form.Memo2->CanUndo());
        EXPECT_EQ(FileText(block), padBefore);
        EXPECT_EQ(FileText(broken), brokenBefore);
        EXPECT_EQ(FileText(open), openBefore);
    }
}

}  // namespace
