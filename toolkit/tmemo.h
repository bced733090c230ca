#pragma once

// TMemo: a multi-line, fixed-pitch text box for streams of millions of characters.

#include <QAbstractScrollArea>
#include <string>
#include <string_view>

class TMemo : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The text as single-byte code page 1252 characters, exactly as written, typed or pasted.
    std::string Text() const;
    // Both leave the caret at the start with nothing selected and scroll to the top.
    void SetText(std::string_view text);
    void Clear();

  private:
    std::string text_;
};
