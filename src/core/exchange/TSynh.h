#pragma once

#include <QString>

class ISyncProgress;
class ITextSource;
class TDbConnection;

// Makes two note-book files hold the same set of notes: every note of one file whose GUID the
// other file lacks (compared without regard to letter case) is copied into the other, in both
// directions. Nothing is updated or deleted. A copy keeps the source's GUID and folder key and
// is not marked deleted; reminders and folders are not copied. Notes marked deleted count as
// present on the receiving side and are copied from the giving side.
//
// The GUIDs are compared as sets inside SQLite (the second file attached to the first
// connection, the indexed GUID_ID looked up per note), and the copies are made by single
// statements over blocks of notes, committed every couple of seconds: a run that is interrupted
// and run again ends with the same notes in both files.
class TSynh {
  public:
    // Notes of the giving side looked at per statement; the progress is reported after each.
    static constexpr int kNotesPerStatement = 5000;

    // synh1, synh2: the two connections the synchronisation opens on its two files.
    TSynh(TDbConnection& synh1, TDbConnection& synh2, const ITextSource& texts,
          ISyncProgress* progress = nullptr);
    ~TSynh();  // closes both connections
    TSynh(const TSynh&) = delete;
    TSynh& operator=(const TSynh&) = delete;

    // Opens both files and copies the missing notes, first into file1, then into file2. Before
    // anything is copied, the same file twice and a file that is not a writable note book are
    // refused with TExchangeError (both files unchanged). An error inside one direction is shown
    // through the progress sink ("Error at synchronyzation data.") and the other direction still
    // runs; the notes copied before it stay.
    void Synchronize(const QString& file1, const QString& file2);

    // Notes copied in both directions together.
    int CopiedCount() const { return copiedCount_; }

    // The two names lead to one note book: equal without regard to letter case, or the same file.
    static bool SameNoteBook(const QString& file1, const QString& file2);

  private:
    // Copies the notes of sourceSchema missing in targetSchema (schemas of synh1).
    void CopyMissingNotes(const QString& targetSchema, const QString& sourceSchema);

    TDbConnection& synh1_;
    TDbConnection& synh2_;
    const ITextSource& texts_;
    ISyncProgress* progress_;
    int copiedCount_ = 0;
};
