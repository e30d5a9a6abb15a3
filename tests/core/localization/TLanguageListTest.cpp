/*
 * Tests for TLanguageList::Find, which scans a list of folders for language files and returns one
 * entry per file with its language name, full path and image index. Each test writes files into
 * temporary folders and checks which entries come back and in what order. The first test covers
 * what counts as a language file, including a byte-order mark, lower-case keys, quoted values and
 * a hex index. The second covers the same folder given twice, an empty folder string and a folder
 * that does not exist.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "TLanguageList.h"
#include "TestSupport.h"

namespace {

// Collects the names in the order Find returned them, so that both the set and the order are
// checked in one assertion.
QStringList Names(const QList<RLanguageEntry>& entries) {
    QStringList names;
    for (const RLanguageEntry& e : entries)
        names << e.Name;
    return names;
}

// The user's folder and the shipped one are both searched; any file whose LNG section names a
// language counts, whatever its extension; the rest are passed over.
TEST(TLanguageListTest, ListsNamedLanguageFilesOfBothFolders) {
    QTemporaryDir user, shipped;
    ASSERT_TRUE(user.isValid() && shipped.isValid());
    TestSupport::WriteFile(user.path(), QStringLiteral("Deutsch.txt"), "[LNG]\nLanguageName=Deutsch\n");
    // A name made only of spaces counts as no name, so this file must not be listed.
    TestSupport::WriteFile(user.path(), QStringLiteral("Blank.lng"),
                           "[LNG]\nLanguageName=   \nImageIndex=2\n");
    TestSupport::WriteFile(user.path(), QStringLiteral("NoName.lng"),
                           "[LNG]\nImageIndex=2\n[actExit]\nCaption=X\n");
    // The explicit length of 8 keeps the bytes after the embedded NUL, so the file holds binary
    // bytes and a broken section header.
    TestSupport::WriteFile(user.path(), QStringLiteral("Noise.bin"), QByteArray("\x00\xff\x13[LNG\n=", 8));
    // A directory whose name ends like a language file still must not be listed.
    QDir(user.path()).mkpath(QStringLiteral("Sub.lng"));
    // The file starts with a UTF-8 byte-order mark and uses a lower-case section and key, spaces
    // around '=' and a quoted value. The expected name keeps the spaces inside the quotes, and
    // ImageIndex is read from hex as 0x1A, which is 26.
    TestSupport::WriteFile(shipped.path(), QStringLiteral("Russian.lng"),
                           "\xEF\xBB\xBF[lng]\nlanguagename = \" Русский \"\nImageIndex=0x1A\n");
    TestSupport::WriteFile(shipped.path(), QStringLiteral("English.lng"), "[LNG]\nLanguageName=English\n");

    const QString userFolder = user.path() + QLatin1Char('/');
    const QString shippedFolder = shipped.path() + QLatin1Char('/');
    // The third folder does not exist and must add nothing rather than fail.
    const QList<RLanguageEntry> found =
        TLanguageList::Find({userFolder, shippedFolder, shipped.path() + QStringLiteral("/missing/")});

    // Blank.lng, NoName.lng, Noise.bin and the Sub.lng directory are all absent, and the user
    // folder's file comes before the shipped ones.
    ASSERT_EQ(Names(found), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                         QStringLiteral(" Русский ")}));
    EXPECT_EQ(found[0].Path, userFolder + QStringLiteral("Deutsch.txt"));
    // A file with no ImageIndex key gets -1.
    EXPECT_EQ(found[0].ImageIndex, -1);
    EXPECT_EQ(found[2].Path, shippedFolder + QStringLiteral("Russian.lng"));
    EXPECT_EQ(found[2].ImageIndex, 0x1A);
}

// Running from the build tree the user's folder is the shipped one: each file is listed once.
TEST(TLanguageListTest, TheSameFolderTwiceListsEachFileOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestSupport::WriteFile(dir.path(), QStringLiteral("English.lng"), "[LNG]\nLanguageName=English\n");
    // The two strings differ only by a trailing slash, yet name one folder, so English.lng is
    // listed once.
    EXPECT_EQ(TLanguageList::Find({dir.path(), dir.path() + QLatin1Char('/')}).size(), 1);
    // An empty folder string and a missing folder both give an empty list.
    EXPECT_TRUE(TLanguageList::Find({QString(), dir.path() + QStringLiteral("/none")}).isEmpty());
}

}  // namespace
