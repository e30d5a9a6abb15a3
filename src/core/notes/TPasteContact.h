#pragma once

#include <QStringList>
#include <QtGlobal>

class TQuery;

// What a paste tells the window that runs it. Both calls have harmless defaults.
class IPasteHost {
  public:
    virtual ~IPasteHost() = default;

    // A cut note arrived in folder: the alarm engine marks its reminder deleted when the folder
    // is the recycle bin and restores it otherwise.
    virtual void NotifyAlarmsForNote(qint64 key, qint64 folder) {
        Q_UNUSED(key);
        Q_UNUSED(folder);
    }

    // After every listed key (current counted from 1, finished false) and once at the end, also
    // after an error (finished true). Deciding what to show is the window's business; see
    // TPasteContact::ProgressPercent.
    virtual void ShowPasteProgress(bool finished, int current, int mode, int total) {
        Q_UNUSED(finished);
        Q_UNUSED(current);
        Q_UNUSED(mode);
        Q_UNUSED(total);
    }
};

// Carries out the main window's paste of its own note clipboard: the listed notes are copied
// (new rows with new GUIDs, reminders not copied) or moved (rows updated in place) into the
// target folder.
class TPasteContact {
  public:
    enum Mode { Cut = 0, Copy = 1, Empty = 2 };

    // Pastes every listed note into target; does nothing without a query, without keys or in
    // mode Empty. A key that is not a number, or whose row no longer exists, is skipped. The
    // whole paste is one transaction; on a database error the notes handled before it stay
    // pasted and the error raises. Returns the number of notes pasted.
    static int Paste(TQuery* query, int mode, qint64 target, const QStringList* keys,
                     IPasteHost* host = nullptr);

    // current / total * 100 rounded to the nearest whole number, a half to the even one; 0 for
    // a total of 0. The window shows a paste step only when this is a multiple of 5.
    static int ProgressPercent(int current, int total);
    static bool IsShownStep(int current, int total) {
        return total != 0 && ProgressPercent(current, total) % 5 == 0;
    }
};
