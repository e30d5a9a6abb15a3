/*
 * Forwards each IAlarmEngine call to the core engine it owns, which is built over the member
 * system clock and program runner. The due-entry accessors read single fields of the entry at an
 * index, and those entries are the ones the latest Check filled in.
 */
#include "TMainAlarmEngine.h"

TMainAlarmEngine::TMainAlarmEngine(TQuery& query, const QDateTime& startTime)
    : engine_(query, clock_, runner_, startTime) {}

bool TMainAlarmEngine::Check(TQuery& query, const QDateTime& now) {
    return engine_.Check(query, now);
}

int TMainAlarmEngine::DueCount() const {
    return engine_.DueCount();
}

// Reads the key of the due entry at index as left by the latest Check; the index is handed to the
// core engine unchanged.
qint64 TMainAlarmEngine::DueNoteKey(int index) const {
    return engine_.DueAt(index).NoteKey;
}

bool TMainAlarmEngine::DueShowsWindow(int index) const {
    // The reminder options always store the tray message as the way to show a reminder.
    return engine_.DueAt(index).ShowTrayWindow;
}

void TMainAlarmEngine::SetDeleted(TQuery& query, qint64 noteKey, quint8 recordType, bool deleted) {
    engine_.SetDeleted(query, noteKey, recordType, deleted);
}

void TMainAlarmEngine::Reload(TQuery& query, qint64 noteKey, quint8 recordType) {
    engine_.Reload(query, noteKey, recordType);
}
