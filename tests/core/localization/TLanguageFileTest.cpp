/*
 * Checks TLanguageFile's reading of INI-like language files from raw bytes, and
 * TLanguageTextSource's lookups with built-in fallbacks. Tests feed bytes straight to
 * LoadFromBytes or write a file first, then compare what Read, LanguageName, ImageIndex and
 * Message return.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TLanguageFile.h"
#include "TLanguageTextSource.h"
#include "TestSupport.h"

namespace {

TEST(TLanguageFile, ReadsLikeTheProfileReader) {
    TLanguageFile f;
    // A section that appears twice keeps its first contents. The value is trimmed and then loses
    // one pair of matching quotes, keeping the blanks inside them; a lone opening quote stays.
    // ImageIndex 0x1A reads as 26.
    f.LoadFromBytes(
        "[LNG]\r\nLanguageName = Deutsch \r\nImageIndex=0x1A\r\n"
        "[actCreateNote]\r\n  caption =  \"  Notiz anlegen \"  \r\n"
        "[Quoted]\r\nCaption='single'\r\nHalf=\"open\r\n"
        "[actCreateNote]\r\nCaption=second section is ignored\r\n");
    EXPECT_EQ(f.LanguageName(), QStringLiteral("Deutsch"));
    EXPECT_EQ(f.ImageIndex(), 26);
    // Sections and entries without regard to case; one pair of enclosing quotes removed.
    EXPECT_EQ(f.Read(QStringLiteral("ACTCREATENOTE"), QStringLiteral("Caption"), QStringLiteral("x")),
              QStringLiteral("  Notiz anlegen "));
    EXPECT_EQ(f.Read(QStringLiteral("Quoted"), QStringLiteral("caption"), QString()), QStringLiteral("single"));
    EXPECT_EQ(f.Read(QStringLiteral("Quoted"), QStringLiteral("Half"), QString()), QStringLiteral("\"open"));
    // Missing section or entry: the built-in text.
    EXPECT_EQ(f.Read(QStringLiteral("Nope"), QStringLiteral("Caption"), QStringLiteral("Hight")), QStringLiteral("Hight"));
    EXPECT_EQ(f.Read(QStringLiteral("Quoted"), QStringLiteral("Nope"), QStringLiteral("Mondey")), QStringLiteral("Mondey"));
}

TEST(TLanguageFile, ValuesAreCutAt2047Characters) {
    TLanguageFile f;
    // A 5000-character value comes back 2047 characters long.
    f.LoadFromBytes("[S]\nCaption=" + QByteArray(5000, 'a') + "\n");
    EXPECT_EQ(f.Read(QStringLiteral("S"), QStringLiteral("Caption"), QString()).size(), 2047);
}

TEST(TLanguageFile, ImageIndexRules) {
    struct Case { const char* file; int index; };
    // ImageIndex accepts decimal or 0x hex. A value that is no number, or a missing entry, gives
    // -1.
    for (const Case& c : {Case{"[LNG]\nImageIndex=7\n", 7}, Case{"[LNG]\nImageIndex=0x10\n", 16},
                          Case{"[LNG]\nImageIndex=abc\n", -1}, Case{"[LNG]\nLanguageName=X\n", -1}}) {
        TLanguageFile f;
        f.LoadFromBytes(c.file);
        EXPECT_EQ(f.ImageIndex(), c.index) << c.file;
    }
}

TEST(TLanguageFile, EncodingsOfFilesWrittenElsewhere) {
    // "Привет" in UTF-8 with a BOM, in Windows-1251 named by CodePage, and "Größe" in Windows-1252.
    const QString privet = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    struct Case { QByteArray bytes; QString expected; };
    // The cases cover a UTF-8 BOM, a CodePage entry in [LNG], and a file with neither, which is
    // read as Windows-1252.
    const Case cases[] = {
        {QByteArray("\xEF\xBB\xBF[S]\nCaption=\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"), privet},
        {QByteArray("[LNG]\nCodePage=1251\n[S]\nCaption=\xCF\xF0\xE8\xE2\xE5\xF2\n"), privet},
        {QByteArray("[S]\nCaption=Gr\xF6\xDF" "e\n"), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e")},
    };
    for (const Case& c : cases) {
        TLanguageFile f;
        f.LoadFromBytes(c.bytes);
        EXPECT_EQ(f.Read(QStringLiteral("S"), QStringLiteral("Caption"), QString()), c.expected);
    }
}

TEST(TLanguageFile, MissingFileGivesBuiltinTextsAndIsNotCreated) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("English.lng"));
    TLanguageTextSource texts(path);
    // A missing file is not loaded, Message returns the built-in text, and the file is not
    // created.
    EXPECT_FALSE(texts.File().IsLoaded());
    EXPECT_EQ(texts.Message(QStringLiteral("BIN_CONST"), QStringLiteral("Recycle Bin")), QStringLiteral("Recycle Bin"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(TLanguageFile, ReadingNeverWritesTheFile) {
    QTemporaryDir dir;
    const QByteArray bytes("[BIN_CONST]\nCaption=Korb\n");
    // Any file name is read, a .txt one included, and reading leaves its bytes exactly as written.
    const QString path = TestSupport::WriteFile(dir.path(), QStringLiteral("German.txt"), bytes);
    TLanguageTextSource texts(path);
    EXPECT_EQ(texts.Message(QStringLiteral("BIN_CONST"), QStringLiteral("Recycle Bin")), QStringLiteral("Korb"));
    EXPECT_EQ(TestSupport::ReadAll(path), bytes);
}

}  // namespace
