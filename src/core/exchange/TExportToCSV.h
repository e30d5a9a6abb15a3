#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QString>

#include "TDateTimeText.h"

class IExportProgress;
class ITextSource;
class TQuery;

// Writes every note of the note book that is not marked deleted (recycle bin included) to a
// delimited text file: a header with the captions of the Title, Date and Time columns, then one
// line per note with its title, date and time, in key order. UTF-8, lines end in CR LF; fields
// that need it are quoted (DelimitedText::QuoteField).
class TExportToCSV {
  public:
    explicit TExportToCSV(const ITextSource& texts, const QLocale& locale = QLocale(),
                          IExportProgress* progress = nullptr);

    // Writes the whole file and returns the number of notes written. Errors raise: a database
    // error as TDbError, a file that cannot be created or written as TExchangeError. Lines
    // written before an error stay in the file.
    int ExportNotes(TQuery& query, const QString& fileName);

    // The name with ".csv" appended when it has no extension (for the first file type, the only
    // one the export knows).
    static QString WithDefaultExtension(const QString& fileName);

  private:
    void WriteHeader();
    // The fields in UTF-8.
    void WriteNoteLine(const QByteArray& title, const QByteArray& date, const QByteArray& time);
    void Append(const QByteArray& field);
    void Flush();
    // Dates and times repeat across notes; each distinct one is formatted once.
    const QByteArray& DateText(double dayNumber);
    const QByteArray& TimeText(double dayNumber);

    const ITextSource& texts_;
    TDateTimeText dates_;
    IExportProgress* progress_;
    QFile file_;
    QByteArray buffer_;
    QHash<qint64, QByteArray> dateTexts_;
    QHash<int, QByteArray> timeTexts_;
};
