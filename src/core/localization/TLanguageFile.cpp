/*
 * Reads a language file into a table keyed by upper-cased section and entry names. DecodeBytes
 * tries strict UTF-8 first, then the code page the raw bytes declare in LNG/CodePage, then
 * Windows-1252, then Latin-1. Parse then fills sections_ line by line, keeping the first
 * occurrence of each section and each entry. Load and LoadFromBytes both clear the table before
 * parsing, and Read and HasEntry normalise their names the same way Parse stored them.
 */
#include "TLanguageFile.h"

#include <iconv.h>

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <vector>

namespace {

// The output buffer allows four bytes per input byte plus some slack. An undefined or incomplete
// input byte is skipped with a replacement mark, any other iconv error ends the loop, and whatever
// was produced so far is returned. A null QString means iconv could not open the code page.
QString ConvertWithIconv(const QByteArray& bytes, const QByteArray& codePage) {
    iconv_t cd = iconv_open("UTF-8", codePage.constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString();
    std::vector<char> out(size_t(bytes.size()) * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // A byte the code page does not define: keep going with a replacement mark.
                ++in;
                --inLeft;
                if (outLeft >= 3) {
                    *dst++ = char(0xEF);
                    *dst++ = char(0xBF);
                    *dst++ = char(0xBD);
                    outLeft -= 3;
                }
                continue;
            }
            break;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out.data(), qsizetype(dst - out.data()));
}

// The code page named by "CodePage=" inside section [LNG], found without decoding the file.
QByteArray DeclaredCodePage(const QByteArray& bytes) {
    bool inLng = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            inLng = close > 0 && line.mid(1, close - 1).trimmed().toUpper() == "LNG";
            continue;
        }
        if (!inLng) continue;
        const int eq = line.indexOf('=');
        if (eq <= 0 || line.left(eq).trimmed().toUpper() != "CODEPAGE") continue;
        QByteArray v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
        bool ok = false;
        const int n = v.toInt(&ok);
        // A number becomes an iconv name, so 1251 gives "CP1251"; any other non-empty value is
        // passed to iconv as written. The first CodePage entry found ends the search either way.
        if (ok && n > 0) return "CP" + QByteArray::number(n);
        return v.isEmpty() ? QByteArray() : v;
    }
    return QByteArray();
}

QString StripValue(QString v) {
    v = v.trimmed();
    // Quotes are removed only when the same mark opens and closes the value: "Close" in double
    // quotes gives Close, while a value opened with a double quote and closed with a single one
    // keeps both marks.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (v.size() > TLanguageFile::kMaxValueLength) v.truncate(TLanguageFile::kMaxValueLength);
    return v;
}

}  // namespace

QString TLanguageFile::DecodeBytes(const QByteArray& input) {
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Valid UTF-8 is used even when LNG/CodePage names another code page.
    if (!utf8.hasError()) return text;
    QByteArray codePage = DeclaredCodePage(bytes);
    if (!codePage.isEmpty()) {
        const QString converted = ConvertWithIconv(bytes, codePage);
        // A code page iconv cannot open gives a null string, so decoding falls through to
        // Windows-1252.
        if (!converted.isNull()) return converted;
    }
    const QString western = ConvertWithIconv(bytes, "CP1252");
    return western.isNull() ? QString::fromLatin1(bytes) : western;
}

bool TLanguageFile::Load(const QString& path) {
    // State is reset before the file is opened, so a failed load leaves an empty table that
    // answers every default, while path_ keeps the path asked for.
    path_ = path;
    sections_.clear();
    loaded_ = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Language files are small; a huge file is not one of ours.
    if (f.size() > 16 * 1024 * 1024) return false;
    Parse(DecodeBytes(f.readAll()));
    loaded_ = true;
    return true;
}

void TLanguageFile::LoadFromBytes(const QByteArray& bytes) {
    sections_.clear();
    Parse(DecodeBytes(bytes));
    loaded_ = true;
}

void TLanguageFile::Parse(const QString& text) {
    QHash<QString, QString>* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty()) continue;
        if (t.startsWith(QLatin1Char('['))) {
            const int close = t.indexOf(QLatin1Char(']'));
            const QString name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed().toUpper();
            // The first section of a name is the one read, as the profile reader did.
            current = sections_.contains(name) ? nullptr : &sections_[name];
            continue;
        }
        if (current == nullptr) continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = t.left(eq).trimmed().toUpper();
        if (key.isEmpty() || current->contains(key)) continue;
        current->insert(key, StripValue(t.mid(eq + 1)));
    }
}

bool TLanguageFile::HasEntry(const QString& section, const QString& entry) const {
    const auto s = sections_.constFind(section.trimmed().toUpper());
    return s != sections_.constEnd() && s->contains(entry.trimmed().toUpper());
}

QString TLanguageFile::Read(const QString& section, const QString& entry, const QString& defaultValue) const {
    const auto s = sections_.constFind(section.trimmed().toUpper());
    if (s == sections_.constEnd()) return defaultValue;
    const auto e = s->constFind(entry.trimmed().toUpper());
    // An entry that is present with an empty value returns the empty string, not the default.
    return e == s->constEnd() ? defaultValue : *e;
}

QString TLanguageFile::LanguageName() const {
    return Read(QStringLiteral("LNG"), QStringLiteral("LanguageName"), QString());
}

int TLanguageFile::ImageIndex() const {
    const QString v = Read(QStringLiteral("LNG"), QStringLiteral("ImageIndex"), QStringLiteral("-1")).trimmed();
    bool ok = false;
    int n = -1;
    // For example, "0x1A" gives 26 and "12" gives 12, while "abc" or "-0x1" gives -1; an absent
    // entry reads as "-1".
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    else
        n = v.toInt(&ok, 10);
    return ok ? n : -1;
}
