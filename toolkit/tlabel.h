#pragma once

// TLabel: text drawn straight on its parent. It never takes the focus.

#include "toolkit/tcustomlabel.h"

class TLabel : public TCustomLabel {
    Q_OBJECT

  public:
    explicit TLabel(QWidget* parent);
};
