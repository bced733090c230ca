// The ten command handlers of TForm1. Each is the ordered list of window operations of its
// command; the digit work happens in the engine.

#include "engine/combine.h"
#include "engine/convert.h"
#include "engine/digits.h"
#include "toolkit/cp1252.h"
#include "toolkit/messagebox.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tmemo.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatusbar.h"
#include "window/unit1.h"

void TForm1::RadioGroup2Click(QObject* /*Sender*/) {}

void TForm1::BitBtn1Click(QObject* /*Sender*/) {}

void TForm1::BitBtn2Click(QObject* /*Sender*/) {}

void TForm1::BitBtn3Click(QObject* /*Sender*/) {}

void TForm1::RadioGroup1Click(QObject* /*Sender*/) {}

void TForm1::BitBtn5Click(QObject* /*Sender*/) {}

// Compute: combine the boxes as they stand now, position by position.
void TForm1::Button1Click(QObject* /*Sender*/) {
    Button1->setEnabled(false);
    BaseStream = Memo1->Text();
    KeyStream = Memo2->Text();
    ResultStream.clear();
    const OperationDirection direction = DirectionFromIndex(RadioGroup2->ItemIndex());
    const auto format = static_cast<NumberFormat>(RadioGroup1->ItemIndex());
    // Nothing has touched the boxes since they were read, so the saved streams stand for their
    // texts wherever the engine compares lengths.
    const CombineOutcome outcome =
        CombineStreams(BaseStream, KeyStream, format, direction, ResultStream);
    switch (outcome.kind) {
        case CombineOutcome::Kind::Done:
            Memo3->SetText(ResultStream);
            break;
        case CombineOutcome::Kind::NotBinary:
            ShowWarningBox(ToCp1252(
                u"... der Ziffernstrom einer der Eingabestrings enthält keine Binärzahlen!"));
            break;
        case CombineOutcome::Kind::KeyTooShort:
            ShowWarningBox(ToCp1252(u"... fügen Sie selbst in der Key-Box weitere Ziffern ein!"));
            break;
        case CombineOutcome::Kind::ConversionError:
            throw EConvertError(outcome.failingText);
    }
}

void TForm1::BitBtn6Click(QObject* /*Sender*/) {}

void TForm1::BitBtn7Click(QObject* /*Sender*/) {}

void TForm1::BitBtn8Click(QObject* /*Sender*/) {}
