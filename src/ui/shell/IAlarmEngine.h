#pragma once

#include <QDateTime>
#include <QtGlobal>

#include "RAlarmNow.h"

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

    // The whole due entry, as the reminder pop-up takes it.
    virtual const RAlarmNow& DueEntry(int index) const = 0;

    // What the note editor and the reminder pop-up tell the engine. Engines that only check (test
    // doubles) may ignore them.
    // The note was marked completed or not completed (editor save, pop-up Check).
    virtual void SetComplete(TQuery&, qint64 /*noteKey*/, quint8 /*recordType*/, bool /*complete*/) {}
    // The pop-up's close sequence and its "remind again" choice.
    virtual void SetSuppressed(qint64 /*noteKey*/, quint8 /*recordType*/, bool /*value*/) {}
    virtual void SetLastAlarm(TQuery&, qint64 /*noteKey*/, quint8 /*recordType*/, const QDateTime& /*moment*/,
                              bool /*empty*/) {}
    virtual void SetShowAlarmForm(TQuery&, qint64 /*noteKey*/, quint8 /*recordType*/, bool /*value*/) {}
    virtual void SetRemindLatest(TQuery&, qint64 /*noteKey*/, quint8 /*recordType*/, bool /*flag*/,
                                 qint32 /*count*/, qint32 /*unit*/) {}
};
