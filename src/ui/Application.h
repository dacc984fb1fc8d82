#pragma once
#include <QApplication>

namespace ui {

// The program's application object. An exception that escapes an event handler or a slot (an
// amount beyond what Money can hold, a database error a window did not expect) does not end the
// program: it is shown in an error box, and the event counts as not handled.
class Application : public QApplication {
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui
