#pragma once

#include <QDateTime>

// The local date and time, injected so reminders can be decided at any moment of any day.
class IClock {
  public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
};
