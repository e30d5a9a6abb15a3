/*
 * Catches exceptions at the QApplication::notify boundary, logs each under the norvo.exception
 * category, hands its message to one process-wide handler and reports the event as not handled.
 */
#include "TNorvoApplication.h"

#include <QLoggingCategory>
#include <exception>

#include "TDbError.h"

namespace {

Q_LOGGING_CATEGORY(lcException, "norvo.exception")

TNorvoApplication::ExceptionHandler& Handler() {
    // A function-local static, built on first use, holds the single handler that
    // SetExceptionHandler replaces and ReportException calls.
    static TNorvoApplication::ExceptionHandler handler;
    return handler;
}

}  // namespace

TNorvoApplication::TNorvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TNorvoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const TDbError& e) {
        ReportException(e.Message());
    } catch (const std::exception& e) {
        ReportException(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportException(QStringLiteral("Unknown error."));
    }
    return false;
}

TNorvoApplication::ExceptionHandler TNorvoApplication::SetExceptionHandler(ExceptionHandler handler) {
    ExceptionHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void TNorvoApplication::ReportException(const QString& message) {
    qCWarning(lcException).noquote() << "exception in an event handler:" << message;
    // Nothing may leave here: a second exception would reach the event loop after all.
    try {
        if (Handler())
            Handler()(message);
    } catch (...) {
    }
}
