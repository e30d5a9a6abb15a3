#pragma once

#include <QDateTime>
#include <QtGlobal>

class TQuery;

// What the main window needs of the reminder engine: the due check of every timer tick and the
// notes that went to or left the Recycle Bin. The engine itself is a core worker; an adapter
// implements this interface over it and the application form's factory creates it.
class IAlarmEngine {
  public:
    virtual ~IAlarmEngine() = default;

    // Scans every reminder at now; answers whether any is due. The due entries stay readable
    // until the next check.
    virtual bool Check(TQuery& query, const QDateTime& now) = 0;
    virtual int DueCount() const = 0;
    virtual qint64 DueNoteKey(int index) const = 0;
    // The entry asks for the reminder pop-up.
    virtual bool DueShowsWindow(int index) const = 0;

    // The note's reminder was deleted (the note went to the Recycle Bin) or restored.
    virtual void SetDeleted(TQuery& query, qint64 noteKey, quint8 recordType, bool deleted) = 0;
    // Reads the note's reminder again after the note was saved.
    virtual void Reload(TQuery& query, qint64 noteKey, quint8 recordType) = 0;
};
