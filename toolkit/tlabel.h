#pragma once

// TLabel: text drawn straight on its parent. It never takes the focus.

#include <QLabel>
#include <string>
#include <string_view>

class TLabel : public QLabel {
    Q_OBJECT

  public:
    explicit TLabel(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Sized to the text: grows where the face that stands in for the layout's is wider.
    void FitText();
};
