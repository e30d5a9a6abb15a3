/*
 * Checks DelimitedText, which splits one semicolon-separated line into trimmed fields with
 * optional double-quoted fields, quotes a field only when its text needs it, and reads a whole
 * file into rows. ReadDataRows takes the first non-blank line as the header and makes each later
 * row exactly as wide as it, dropping extra fields and padding missing ones with empty text. Each
 * file test writes bytes into its own temporary folder and checks line-end styles, a byte order
 * mark, text that is not UTF-8, NUL bytes, runaway quotes and a missing file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DelimitedText.h"
#include "TExchangeError.h"
#include "TestSupport.h"

using DelimitedText::QuoteField;
using DelimitedText::ReadDataRows;
using DelimitedText::SplitDelimitedLine;

namespace {

// Holds one input line and the fields it must split into.
struct SplitCase {
    const char* line;
    QStringList fields;
};

TEST(DelimitedTextTest, SplitsLinesLikeTheUnquotedFormatAndReadsQuotedFields) {
    // Quotes only make a quoted field when they wrap the whole trimmed field; otherwise they stay
    // as text. A quote that never closes does not swallow the separator after it, and a quoted
    // field may hold line breaks.
    const SplitCase cases[] = {
        {"Title;Date;Time", {"Title", "Date", "Time"}},
        {"  a  ;  b ;c  ", {"a", "b", "c"}},
        {"a;;c", {"a", "", "c"}},
        {"a;b;", {"a", "b"}},  // a trailing separator adds no empty field
        {"a;b;  ", {"a", "b"}},
        {";", {""}},  // a line of only ";" is one empty field
        {";;", {"", ""}},
        {"", {}},
        {"   \t ", {}},
        {"only a title", {"only a title"}},
        {"say \"hi\";x", {"say \"hi\"", "x"}},  // quotes inside a field are text
        {"\"a;b\";c", {"a;b", "c"}},            // quoted separator
        {"\"He said \"\"no\"\"\";x", {"He said \"no\"", "x"}},
        {"  \" padded \"  ; x", {" padded ", "x"}},       // blanks inside quotes are kept
        {"a;\"\"", {"a", ""}},                            // an explicit empty last field
        {"\"unbalanced;x", {"\"unbalanced", "x"}},        // no closing quote: read as text
        {"\"quoted\" tail;x", {"\"quoted\" tail", "x"}},  // not a whole quoted field: text
        {"\"\"\";x", {"\"\"\"", "x"}},
        {"a;\"two\r\nlines\";c", {"a", "two\r\nlines", "c"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitDelimitedLine(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST(DelimitedTextTest, QuotesOnlyFieldsThatNeedIt) {
    // Blanks alone do not cause quoting; the separator, a quote, CR or LF do, and quotes inside
    // the field are doubled.
    EXPECT_EQ(QuoteField(QStringLiteral("plain title")), QStringLiteral("plain title"));
    EXPECT_EQ(QuoteField(QStringLiteral(" blanks ")), QStringLiteral(" blanks "));
    EXPECT_EQ(QuoteField(QString()), QString());
    EXPECT_EQ(QuoteField(QStringLiteral("a;b")), QStringLiteral("\"a;b\""));
    EXPECT_EQ(QuoteField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(QuoteField(QStringLiteral("line\nbreak")), QStringLiteral("\"line\nbreak\""));
    EXPECT_EQ(QuoteField(QStringLiteral("cr\rhere")), QStringLiteral("\"cr\rhere\""));
    // Every quoted field reads back as it was.
    for (const QString& s :
         {QStringLiteral("a;b"), QStringLiteral("\"\""), QStringLiteral("x\r\n\"y\";"), QStringLiteral("\"")})
        EXPECT_EQ(SplitDelimitedLine(QuoteField(s) + QStringLiteral(";z")),
                  QStringList({s, QStringLiteral("z")}));
}

// Gives each test its own temporary folder; Write stores the bytes there as in.csv and returns the
// path.
class DelimitedFileTest : public ::testing::Test {
  protected:
    QString Write(const QByteArray& bytes) {
        return TestSupport::WriteFile(dir.path(), QStringLiteral("in.csv"), bytes);
    }
    QTemporaryDir dir;
};

TEST_F(DelimitedFileTest, RowsAreCutOrFilledToTheHeaderAndBlankLinesSkipped) {
    // The input has a blank line before the header, a five-field row, blank and whitespace-only
    // lines, a one-field row and a row of ";". The five fields are cut to three, "x" and the
    // single empty field are padded to three, and blank lines give no row, so four rows come back.
    const auto rows = ReadDataRows(Write("\r\nA;B;C\r\n1;2;3;4;5\r\n\r\n   \r\nx\r\n;\r\n"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringList({"A", "B", "C"}));
    EXPECT_EQ(rows[1], QStringList({"1", "2", "3"}));
    EXPECT_EQ(rows[2], QStringList({"x", "", ""}));
    EXPECT_EQ(rows[3], QStringList({"", "", ""}));
}

TEST_F(DelimitedFileTest, LineEndsByteOrderMarkAndCodePages) {
    const QVector<QStringList> expected = {{"T", "D"}, {"a", "b"}, {"c", "d"}};
    // Each line-end style, with or without a final line end, gives the same three rows.
    EXPECT_EQ(ReadDataRows(Write("T;D\ra;b\rc;d")), expected);                  // CR alone
    EXPECT_EQ(ReadDataRows(Write("T;D\na;b\nc;d\n")), expected);                // LF alone
    EXPECT_EQ(ReadDataRows(Write("\xEF\xBB\xBFT;D\r\na;b\r\nc;d")), expected);  // BOM dropped
    // Not UTF-8: the Windows western code page.
    EXPECT_EQ(ReadDataRows(Write("T\r\ncaf\xE9 \x80 \x96")),
              QVector<QStringList>({{"T"}, {QString::fromUtf8("café € –")}}));
    // NUL bytes cannot be part of a note's text.
    EXPECT_EQ(ReadDataRows(Write(QByteArray("T\r\na\0b", 6))), QVector<QStringList>({{"T"}, {"ab"}}));
}

TEST_F(DelimitedFileTest, AnUnbalancedQuoteDoesNotSwallowTheRestOfTheFile) {
    // Each of these 2000 lines opens a quote and never closes it, yet each one still ends at its
    // own line end, so the result is the header plus 2000 rows.
    QByteArray text = "T;D\r\n";
    for (int i = 0; i < 2000; ++i)
        text += "\"open " + QByteArray::number(i) + ";x\r\n";
    const auto rows = ReadDataRows(Write(text));
    ASSERT_EQ(rows.size(), 2001);
    EXPECT_EQ(rows[1], QStringList({"\"open 0", "x"}));
    EXPECT_EQ(rows[2000], QStringList({"\"open 1999", "x"}));
}

TEST_F(DelimitedFileTest, MissingFileRaisesAClearError) {
    // ReadDataRows must throw a TExchangeError whose message names the file; a normal return fails
    // the test.
    try {
        ReadDataRows(dir.filePath(QStringLiteral("missing.csv")));
        FAIL() << "no error";
    } catch (const TExchangeError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing.csv")));
    }
}

}  // namespace
