// A language file of arbitrary bytes: every lookup answers, values keep to their length limit.
#include "FuzzSupport.h"
#include "TLanguageFile.h"

namespace {

bool IsAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(false);
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    TLanguageFile file;
    file.LoadFromBytes(bytes);
    (void)file.LanguageName();
    const int image = file.ImageIndex();
    FUZZ_CHECK(image >= -1);

    // Lookups of names the program uses and of names taken from the file's own text.
    const QString text = TLanguageFile::DecodeBytes(bytes);
    QStringList names = {QStringLiteral("LNG"), QStringLiteral("Caption"), QStringLiteral("SummaryAlarmText"),
                         QStringLiteral("fmMain"), QString()};
    for (const QString& line : text.split(QLatin1Char('\n')).mid(0, 8)) {
        const QString t = line.trimmed();
        names << t << t.section(QLatin1Char('='), 0, 0).trimmed() << t.mid(1, t.size() - 2);
    }
    const QString fallback = QStringLiteral("\tno such entry\t");
    for (const QString& section : names) {
        for (const QString& entry : names) {
            const QString value = file.Read(section, entry, fallback);
            if (file.HasEntry(section, entry)) {
                FUZZ_CHECK(value.size() <= TLanguageFile::kMaxValueLength);
                // Letter case of plain ASCII names never matters.
                if (IsAscii(section) && IsAscii(entry))
                    FUZZ_CHECK(file.Read(section.toLower(), entry.toUpper(), fallback) == value);
            } else {
                FUZZ_CHECK(value == fallback);
            }
        }
    }
    return 0;
}
