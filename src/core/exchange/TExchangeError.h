#pragma once

#include <QString>
#include <stdexcept>

// An exchange that cannot go on: a file that cannot be read or written, a file that is not a
// note book, the same note book chosen twice. The message names the file and says why.
class TExchangeError : public std::runtime_error {
  public:
    explicit TExchangeError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    QString Message() const { return message_; }

  private:
    QString message_;
};
