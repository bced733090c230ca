#pragma once

// TApplication: the application object. It runs the event loop and catches every exception that
// leaves an event handler, shows it in the error box and goes on: no exception crosses Qt's
// event loop.

#include <QApplication>
#include <QTranslator>

class TApplication : public QApplication {
    Q_OBJECT

  public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts (buttons of message boxes, the context menu of a text box) in German.
    void LoadGermanTranslations();

  private:
    QTranslator qtTranslator_;
};
