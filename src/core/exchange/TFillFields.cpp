#include "TFillFields.h"

#include "DelimitedText.h"
#include "ExchangeTexts.h"

TFillFields::TFillFields(const ITextSource& texts) : texts_(texts) {}

QStringList TFillFields::ReadHeaderFields(const QString& fileName) {
    DelimitedText::TLineReader reader(DelimitedText::ReadFile(fileName));
    QStringList fields;
    // The same header line the import reads: blank lines before it are skipped, or a file that
    // starts with one would offer no columns at all.
    reader.ReadDataLine(fields);
    return fields;
}

void TFillFields::LoadFieldMap(const QString& fileName) {
    FillFromHeader(ReadHeaderFields(fileName));
}

void TFillFields::FillFromHeader(const QStringList& headerFields) {
    rows_.clear();
    fileColumns_ = headerFields;
    FillFieldRows();
    AutoMatchFields();
}

void TFillFields::FillFieldRows() {
    rows_.append({ENoteField::Title, ExchangeTexts::TitleCaption(texts_), QString()});
    rows_.append({ENoteField::Date, ExchangeTexts::DateCaption(texts_), QString()});
    rows_.append({ENoteField::Time, ExchangeTexts::TimeCaption(texts_), QString()});
}

void TFillFields::AutoMatchFields() {
    for (RFieldMapRow& row : rows_)
        if (fileColumns_.contains(row.Caption, Qt::CaseInsensitive))
            row.FileColumn = row.Caption;
}

void TFillFields::SetFileColumn(ENoteField field, const QString& fileColumn) {
    for (RFieldMapRow& row : rows_)
        if (row.Field == field)
            row.FileColumn = fileColumn;
}
