#include "toolkit/tlabel.h"

TLabel::TLabel(QWidget* parent) : TCustomLabel(parent) {}
