#pragma once

#include <QApplication>
#include <functional>

// The program's QApplication: an exception that escapes an event handler ends at notify()
// instead of unwinding through the event loop, and goes to the handler the application form
// installs (the error dialog). Without a handler it is logged and the event counts as unhandled.
class TNorvoApplication : public QApplication {
    Q_OBJECT
  public:
    using ExceptionHandler = std::function<void(const QString& message)>;

    TNorvoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The running instance's handler; null when none is installed. Returns the previous one.
    static ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
    // Hands a message to the installed handler (or the log), as notify() does for an exception.
    static void ReportException(const QString& message);
};
