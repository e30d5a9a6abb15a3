#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Delimited text as the CSV export writes it and the import reads it: fields separated by ";",
// lines ending in CR LF (CR or LF alone read as line ends too). A field that contains ";", '"',
// CR or LF is written in double quotes with each '"' doubled; every other field is written as it
// is. Unquoted files read as they always did: blanks around fields are dropped, two separators in
// a row give an empty field between them, a trailing ";" adds no empty last field and a blank
// line gives no fields.
namespace DelimitedText {

// The file's bytes as text: UTF-8 (a byte order mark is dropped) or, when the bytes are not
// valid UTF-8, the Windows western code page. NUL characters are dropped: they cannot be part of
// any note text.
QString Decode(const QByteArray& bytes);

// Reads and decodes a whole file; throws TExchangeError naming the file when it cannot be read.
QString ReadFile(const QString& fileName);

// The fields of one line (quoted fields included).
QStringList SplitDelimitedLine(const QString& line);

// Every line of the file that gives at least one field; the header is row 0 and its field count
// is the column count: a longer line is cut to it, a shorter one filled with empty values.
// Throws TExchangeError when the file cannot be read.
QVector<QStringList> ReadDataRows(const QString& fileName);

// The field as written into a line.
QString QuoteField(const QString& field);

// Reads the lines of a text one after another. A quoted field may hold line breaks, so a line in
// this sense can span several lines of the file. A '"' that opens a field counts as a quote only
// when a closing '"' follows that ends the field (before ";" or the line end); otherwise the field
// is read as unquoted text, as files without quoting always were.
class TLineReader {
  public:
    explicit TLineReader(const QString& text);

    // The fields of the next line (empty for a blank line); false after the last line.
    bool ReadLine(QStringList& fields);
    // The next line that gives at least one field; false when there is none.
    bool ReadDataLine(QStringList& fields);

  private:
    bool AtLineEnd() const;
    void SkipLineEnd();
    void SkipBlanks();
    // Position of the quote that closes a field opened by the quote at `open`, or -1.
    qsizetype ClosingQuote(qsizetype open);

    QString text_;
    qsizetype pos_ = 0;
    // Positions of all '"' and, for each, the index of the quote that ends a quoted run starting
    // right after it (pairs "" skipped); computed once so that no field is scanned twice.
    QVector<qsizetype> quotes_;
    QVector<qsizetype> closer_;
    qsizetype nextQuote_ = 0;  // first entry of quotes_ at or after pos_
};

}  // namespace DelimitedText
