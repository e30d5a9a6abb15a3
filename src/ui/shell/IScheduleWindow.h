#pragma once

// The notes-for-today window as the application form sees it: found among the top-level
// widgets, shown again instead of opening a second one, rebuilt when notes change.
class IScheduleWindow {
  public:
    virtual ~IScheduleWindow() = default;
    // Renders the document again for the day the window shows.
    virtual void RefreshSchedule() = 0;
};
