// A whole delimited text file as the CSV import reads it: every data row has the header's width.
#include "DelimitedText.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(false);
    const QString path =
        FuzzSupport::WriteScratch(QStringLiteral("rows.csv"), FuzzSupport::Bytes(data, size));
    const QVector<QStringList> rows = DelimitedText::ReadDataRows(path);
    if (rows.isEmpty())
        return 0;
    const qsizetype columns = rows.front().size();
    FUZZ_CHECK(columns > 0);
    for (const QStringList& row : rows)
        FUZZ_CHECK(row.size() == columns);
    return 0;
}
