#pragma once

#include <QString>
#include <QtGlobal>

// What a note-list source asks of the window that shows it. Every call has a harmless default,
// so tests and the command line override only what they watch.
class INoteListHost {
  public:
    virtual ~INoteListHost() = default;

    // Called after every row a reload reads (current counted from 0, finished false) and once at
    // the end (0, the number of rows, finished true). Called per row, so keep it cheap.
    virtual void ShowLoadProgress(int current, int total, bool finished) {
        Q_UNUSED(current);
        Q_UNUSED(total);
        Q_UNUSED(finished);
    }

    // True when an editor window of the note is open; the host brings it to the front, and the
    // source then refuses to change the note in its view.
    virtual bool FindNoteEditor(qint64 key) {
        Q_UNUSED(key);
        return false;
    }

    // A note's title, date, time or completion changed in a view: the notes-for-today window
    // redraws.
    virtual void RefreshSchedule() {}

    // A change made in a view could not be stored. Edits arrive from inside the view's event
    // handling, where an exception must not travel, so their errors are handed over here.
    virtual void ShowError(const QString& message) { Q_UNUSED(message); }
};
