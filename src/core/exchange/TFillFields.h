#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class ITextSource;

// The note fields a delimited file can fill.
enum class ENoteField { Title, Date, Time };

// One row of the field map: a note field shown by its column caption, and the file column
// chosen for it (empty: not imported).
struct RFieldMapRow {
    ENoteField Field;
    QString Caption;
    QString FileColumn;
};

// The field map of the CSV import: the note fields Title, Date and Time (in that order) and the
// names of the file's columns to choose from.
class TFillFields {
  public:
    explicit TFillFields(const ITextSource& texts);

    // Fills the map from the file's header (its first line): the column names become the
    // choices, the three rows are added and auto-matched. Throws TExchangeError when the file
    // cannot be read.
    void LoadFieldMap(const QString& fileName);

    // The same from a header line already split into its fields.
    void FillFromHeader(const QStringList& headerFields);

    const QStringList& FileColumns() const { return fileColumns_; }
    const QVector<RFieldMapRow>& Rows() const { return rows_; }
    QVector<RFieldMapRow>& Rows() { return rows_; }

    void SetFileColumn(ENoteField field, const QString& fileColumn);

    static QStringList ReadHeaderFields(const QString& fileName);

  private:
    void FillFieldRows();
    // A row whose caption equals a column name without regard to letter case gets its own caption
    // as the file column (in the caption's letter case, which the import then matches exactly).
    void AutoMatchFields();

    const ITextSource& texts_;
    QStringList fileColumns_;
    QVector<RFieldMapRow> rows_;
};
