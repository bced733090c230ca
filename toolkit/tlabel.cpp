#include "toolkit/tlabel.h"

TLabel::TLabel(QWidget* parent) : CustomLabel(parent) {}
