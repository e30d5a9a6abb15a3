#pragma once

#include <QString>

class IImportProgress;
class TDbConnection;

// Copies the notes of another note-book file into the open note book, all into one folder: every
// note not marked deleted (the other book's recycle bin included), in key order, with its body and
// flags, a new key and a new GUID. The other book's folders and reminder rows are not copied.
class TImportNorvo {
  public:
    // Notes copied per statement; the progress is reported after each.
    static constexpr int kNotesPerStatement = 5000;

    // target: the open note book. source: the connection this import opens on the other file
    // (read only; it stays open afterwards, as the next exchange reuses it).
    TImportNorvo(TDbConnection& target, TDbConnection& source, IImportProgress* progress = nullptr);

    // A file that is not a note book raises TExchangeError before anything is copied. An error
    // while copying raises; the notes copied before it stay (counted in ImportedCount) unless the
    // error took the open transaction with it (see TBulkTransaction).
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
