#pragma once

#include "IClock.h"

// The machine's local date and time.
class TSystemClock final : public IClock {
  public:
    QDateTime Now() const override;
};
