/*
 * Decodes delimited-text files and splits them into lines of fields. Decode turns bytes into text,
 * ReadFile adds the file reading, and ReadDataRows feeds that text through a TLineReader, squaring
 * each row to the header's width; QuoteField writes the form the reader reads back. TLineReader
 * indexes every quote once in its constructor. ReadLine then moves pos_ forward while ClosingQuote
 * moves nextQuote_ alongside it, so both only go forward and a whole text is read in one pass.
 */
#include "DelimitedText.h"

#include <QFile>
#include <QStringDecoder>

#include "TExchangeError.h"

namespace DelimitedText {

namespace {

// Windows-1252 at 0x80..0x9F; the other bytes are Latin-1. Undefined bytes become U+FFFD.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Each byte becomes exactly one UTF-16 unit, so the result is allocated at the byte count and
// filled in place.
QString DecodeCp1252(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *d++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// Blanks as the old trimming saw them: control characters and the space (line breaks end a line
// before they get here).
inline bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

inline bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString TrimBlanks(const QChar* begin, const QChar* end) {
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    return QString(begin, end - begin);
}

}  // namespace

QString Decode(const QByteArray& input) {
    QByteArrayView bytes(input);
    // The mark is cut before either decoding, so it never reaches the text, even when the Windows
    // code page is used.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The whole input is decoded at once and statelessly, so one invalid sequence anywhere sends
    // the entire file to the Windows code page, never a mix of the two.
    if (utf8.hasError())
        text = DecodeCp1252(bytes.toByteArray());
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    return text;
}

QString ReadFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TExchangeError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // A read error after a successful open is reported like a failed open, rather than returning
    // the text read so far.
    if (file.error() != QFileDevice::NoError)
        throw TExchangeError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return Decode(bytes);
}

QStringList SplitDelimitedLine(const QString& line) {
    // Uses the same reader as whole files, so a quoted field may hold line breaks; only the fields
    // of the first line are returned.
    TLineReader reader(line);
    QStringList fields;
    reader.ReadLine(fields);
    return fields;
}

QVector<QStringList> ReadDataRows(const QString& fileName) {
    TLineReader reader(ReadFile(fileName));
    QVector<QStringList> rows;
    QStringList fields;
    qsizetype columns = 0;
    while (reader.ReadDataLine(fields)) {
        // The first row with fields is the header and fixes the width: after a 3-field header,
        // "a;b;c;d" becomes a, b, c and "a" becomes a, "", "".
        if (rows.isEmpty())
            columns = fields.size();
        else if (fields.size() > columns)
            fields.erase(fields.begin() + columns, fields.end());
        else
            while (fields.size() < columns)
                fields.append(QString());
        rows.append(fields);
    }
    return rows;
}

// Only ';', '"', CR and LF force quotes; blanks at either end are not quoted, so " x" is written
// as it is and reads back trimmed as "x".
QString QuoteField(const QString& field) {
    bool quote = false;
    for (const QChar c : field) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || IsLineBreak(c)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return field;
    QString out;
    out.reserve(field.size() + 8);
    out += QLatin1Char('"');
    for (const QChar c : field) {
        // Each quote is doubled: a"b is written as "a""b".
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

TLineReader::TLineReader(const QString& text) : text_(text) {
    const QChar* d = text_.constData();
    for (qsizetype i = 0; i < text_.size(); ++i)
        if (d[i] == QLatin1Char('"'))
            quotes_.append(i);
    // closer_[j]: where a quoted run that reaches quote j ends. Quote j followed at once by
    // another quote is an escaped pair and the run goes on after the pair.
    const qsizetype n = quotes_.size();
    closer_.resize(n);
    // Filled backwards so that closer_[j + 2] is ready when j is reached. For the text "a""b"
    // (quotes at 0, 2, 3, 5), closer_ is 0, 3, 2, 3: the run after the opening quote starts at
    // entry 1, the pair at 2 and 3, and ends at entry 3, position 5. For "" the run at entry 1
    // ends at once, at position 1, giving an empty field.
    for (qsizetype j = n - 1; j >= 0; --j) {
        if (j + 1 < n && quotes_[j + 1] == quotes_[j] + 1)
            closer_[j] = j + 2 < n ? closer_[j + 2] : -1;
        else
            closer_[j] = j;
    }
}

bool TLineReader::AtLineEnd() const {
    return pos_ >= text_.size() || IsLineBreak(text_.at(pos_));
}

void TLineReader::SkipLineEnd() {
    // CR, LF or CR LF count as one line end; LF followed by CR counts as two, so the CR yields an
    // extra blank line.
    if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('\r'))
        ++pos_;
    if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('\n'))
        ++pos_;
}

void TLineReader::SkipBlanks() {
    // Line breaks count as blank for IsBlank but are left for AtLineEnd, so skipping never runs
    // into the next line.
    while (pos_ < text_.size() && IsBlank(text_.at(pos_)) && !IsLineBreak(text_.at(pos_)))
        ++pos_;
}

qsizetype TLineReader::ClosingQuote(qsizetype open) {
    // Expects a '"' at open and an open no earlier than on any earlier call, so nextQuote_ only
    // moves forward and stops on that very quote.
    while (nextQuote_ < quotes_.size() && quotes_[nextQuote_] < open)
        ++nextQuote_;
    // nextQuote_ is the opening quote itself; the run starts after it.
    const qsizetype first = nextQuote_ + 1;
    if (first >= quotes_.size())
        return -1;
    const qsizetype j = closer_[first];
    return j < 0 ? -1 : quotes_[j];
}

bool TLineReader::ReadLine(QStringList& fields) {
    fields.clear();
    // False only once the whole text is used, so a text ending in a line break gives no extra
    // empty line after it.
    if (pos_ >= text_.size())
        return false;
    const QChar* d = text_.constData();
    const qsizetype size = text_.size();
    for (;;) {
        SkipBlanks();
        if (AtLineEnd())
            break;  // a blank line, or the end after a trailing ";"
        if (d[pos_] == QLatin1Char('"')) {
            const qsizetype close = ClosingQuote(pos_);
            if (close >= 0) {
                qsizetype after = close + 1;
                while (after < size && IsBlank(d[after]) && !IsLineBreak(d[after]))
                    ++after;
                // A quoted field counts only when its closing quote is followed, after blanks, by
                // ';', a line break or the end. Otherwise the code falls through and the quote is
                // read as plain text up to the next ';'.
                if (after >= size || d[after] == QLatin1Char(';') || IsLineBreak(d[after])) {
                    // The text between the quotes is kept untrimmed, and each doubled quote
                    // becomes one.
                    QString field(d + pos_ + 1, close - pos_ - 1);
                    field.replace(QLatin1String("\"\""), QLatin1String("\""));
                    fields.append(field);
                    pos_ = after;
                    if (pos_ < size && d[pos_] == QLatin1Char(';')) {
                        ++pos_;
                        continue;
                    }
                    break;
                }
            }
        }
        const qsizetype start = pos_;
        // An unquoted field ends at ';' or a line break, so it never spans lines.
        while (pos_ < size && d[pos_] != QLatin1Char(';') && !IsLineBreak(d[pos_]))
            ++pos_;
        const QString field = TrimBlanks(d + start, d + pos_);
        // After ';' the loop goes on; a ';' at the line end reaches the AtLineEnd break, so it
        // adds no empty last field.
        if (pos_ < size && d[pos_] == QLatin1Char(';')) {
            fields.append(field);
            ++pos_;
            continue;
        }
        if (!field.isEmpty())
            fields.append(field);
        break;
    }
    SkipLineEnd();
    return true;
}

bool TLineReader::ReadDataLine(QStringList& fields) {
    // Blank lines give empty field lists and are skipped.
    while (ReadLine(fields))
        if (!fields.isEmpty())
            return true;
    return false;
}

}  // namespace DelimitedText
