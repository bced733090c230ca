#pragma once

// TStaticText: text in a borderless box of its own. It has a place in the tab order of its
// parent but never takes the focus.

#include <QLabel>
#include <string>
#include <string_view>

class TStaticText : public QLabel {
    Q_OBJECT

  public:
    explicit TStaticText(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Sized to the text: grows where the face that stands in for the layout's is wider.
    void FitText();
};
