#pragma once

#include <QLocale>
#include <QString>
#include <QVector>

#include "TFillFields.h"

class IImportProgress;
class TQuery;

// Imports a delimited text file into the open note book: one note per line after the header,
// its title, date and time taken from the file columns the field map names (matched to the
// header exactly, letter case included), all into one folder. An imported note has priority 3,
// colour 2, and no date or time unless the file gives one that reads as such.
class TGetFieldsAsImport {
  public:
    explicit TGetFieldsAsImport(TQuery& query, const QLocale& locale = QLocale(),
                                IImportProgress* progress = nullptr);

    // Imports the file. Without any mapped row nothing is read and Imported stays false.
    // Errors raise (TExchangeError for the file, TDbError for the note book); the notes
    // committed before the error stay and are counted in ImportedCount.
    void ImportFile(const QString& fileName, qint64 folderKey, const QVector<RFieldMapRow>& map);

    int ImportedCount() const { return importedCount_; }
    bool Imported() const { return imported_; }

  private:
    TQuery& query_;
    QLocale locale_;
    IImportProgress* progress_;
    int importedCount_ = 0;
    bool imported_ = false;
};
