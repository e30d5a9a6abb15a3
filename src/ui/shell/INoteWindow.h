#pragma once

#include <QtGlobal>

// A window that shows one note: a note editor or a reminder pop-up. The application form finds
// these windows among the top-level widgets to keep one editor per note and to bring a note's
// window forward instead of opening another.
class INoteWindow {
  public:
    enum class Kind { Editor, ReminderPopup };

    virtual ~INoteWindow() = default;
    virtual Kind NoteWindowKind() const = 0;
    // The note shown; -1 for a note not stored yet.
    virtual qint64 NoteKey() const = 0;
};
