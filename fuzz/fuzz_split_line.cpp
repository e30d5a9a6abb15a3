// One line of a delimited text file: arbitrary bytes split into fields, and fields of arbitrary
// text written the way the CSV export writes them, which must split back into the same fields.
#include "DelimitedText.h"
#include "FuzzSupport.h"

namespace {

// The reader drops blanks around unquoted fields, so the fields that must survive a round trip
// carry none at their ends (the export writes titles as they are; a blank there is lost as it
// always was).
QString WithoutEndBlanks(QString s) {
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s.remove(0, 1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(false);
    const QByteArray bytes = FuzzSupport::Bytes(data, size);

    // As the import sees a line of a file.
    const QString text = DelimitedText::Decode(bytes);
    FUZZ_CHECK(!text.contains(QChar(0)));
    const QStringList fields = DelimitedText::SplitDelimitedLine(text);
    for (const QString& field : fields)
        FUZZ_CHECK(field.size() <= text.size());

    // As the export writes a line and the import reads it back.
    FuzzedDataProvider fdp(data, size);
    QStringList written;
    const int count = fdp.ConsumeIntegralInRange(1, 8);
    for (int i = 0; i < count; ++i)
        written << WithoutEndBlanks(FuzzSupport::TakeText(fdp, 64));
    if (written.back().isEmpty())  // a trailing empty field is not written as a field
        written.back() = QStringLiteral("x");
    QStringList quoted;
    for (const QString& field : written)
        quoted << DelimitedText::QuoteField(field);
    const QString line = quoted.join(QLatin1Char(';'));
    const QStringList back = DelimitedText::SplitDelimitedLine(line);
    if (back != written) {
        fprintf(stderr, "line: %s\n", qPrintable(line));
        for (const QString& f : back)
            fprintf(stderr, "  read: [%s]\n", qPrintable(f));
        for (const QString& f : written)
            fprintf(stderr, "  written: [%s]\n", qPrintable(f));
    }
    FUZZ_CHECK(back == written);
    return 0;
}
