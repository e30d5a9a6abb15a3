#pragma once

#include <QString>

class IImportProgress;
class TDbConnection;

// Copies the notes of another note-book file into the open note book, all into one folder: every
// note not marked deleted (the other book's recycle bin included), in key order, with its body and
// flags, a new key and a new GUID. The other book's folders and reminder rows are not copied.
class TImportNorvo {
  public:
    // Notes per transaction: a crash or a full disk loses at most the notes since the last
    // commit, never part of a note.
    static constexpr int kNotesPerTransaction = 5000;

    // target: the open note book. source: the connection this import opens on the other file
    // (read only; it stays open afterwards, as the next exchange reuses it).
    TImportNorvo(TDbConnection& target, TDbConnection& source, IImportProgress* progress = nullptr);

    // A file that is not a note book raises TExchangeError before anything is copied; a database
    // error while copying raises TDbError, and the notes committed before it stay (counted in
    // ImportedCount).
    void ImportNoteBook(const QString& fileName, qint64 folderKey);

    int ImportedCount() const { return importedCount_; }
    bool Imported() const { return imported_; }

  private:
    TDbConnection& target_;
    TDbConnection& source_;
    IImportProgress* progress_;
    qint64 folderKey_ = -1;
    int importedCount_ = 0;
    bool imported_ = false;
};
