#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class BenchRandom;
class TDbConnection;
class TQuery;

// Fills an empty note book (a copy of the template) with generated folders, notes and
// reminders. The same seed and count give the same note book.
class TBenchBookWriter {
  public:
    struct Counts {
        int folders = 0;  // user folders, without the two fixed roots
        int notes = 0;
        int deleted = 0;  // DELETERECORD TRUE
        int inBin = 0;    // in the recycle bin and not deleted
        int reminders = 0;
        qint64 bodyBytes = 0;
    };

    TBenchBookWriter(int notes, std::uint64_t seed);

    // Writes everything in one transaction. Throws TDbError.
    Counts Write(TDbConnection& db);

  private:
    struct Note;
    struct PendingNote {
        QString values;  // the row of the note insert
        QByteArray body;
        QString alarm;  // the reminder's values after KEYRECORD; empty without a reminder
    };

    void WriteFolders(TQuery& q, BenchRandom& rnd);
    void GenerateNote(BenchRandom& rnd, Counts& counts);
    QString AlarmValues(BenchRandom& rnd, const Note& note);
    void FlushNotes(TDbConnection& db, TQuery& q, Counts& counts);
    void FlushAlarms(TQuery& q);
    int PickFolder(BenchRandom& rnd) const;

    int notes_;
    std::uint64_t seed_;
    qint64 allNotesKey_ = -1;
    qint64 binKey_ = -1;
    QVector<qint64> folderKeys_;
    QVector<PendingNote> pendingNotes_;
    QStringList pendingAlarms_;  // value rows of reminders not yet inserted
};
