/*
 * Answers the current moment with the machine's local date and time.
 */
#include "TSystemClock.h"

QDateTime TSystemClock::Now() const {
    return QDateTime::currentDateTime();
}
