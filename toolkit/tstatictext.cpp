#include "toolkit/tstatictext.h"

// The box of its own: the background is filled, where a label shows its parent's.
TStaticText::TStaticText(QWidget* parent) : CustomLabel(parent) {
    setAutoFillBackground(true);
}
