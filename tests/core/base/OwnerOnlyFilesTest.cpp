#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "TOptions.h"
#include "TestSupport.h"
#include "WorkWithDefaultBase.h"

namespace {

// Permission bits of the file, or -1 when it is missing.
int ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Note books and settings name and hold the user's own notes: whatever creates them leaves them
// readable by the user alone, whatever the template's mode and the umask.
TEST(OwnerOnlyFilesTest, NewNoteBooksAreTheOwnersAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t oldMask = ::umask(022);
    const QString templateCopy = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("template.nnm"));
    ASSERT_EQ(::chmod(QFile::encodeName(templateCopy).constData(), 0644), 0);

    struct Case {
        const char* how;
        std::function<bool(const QString& target)> make;
    };
    const Case cases[] = {
        {"created from the template",
         [&](const QString& t) { return WorkWithDefaultBase::CreateBaseFromTemplate(t, templateCopy); }},
        {"saved under a new name",
         [&](const QString& t) { return WorkWithDefaultBase::CopyBaseTo(templateCopy, t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QString target = dir.filePath(QString::fromLatin1(c.how) + QStringLiteral(".nnm"));
        ASSERT_TRUE(c.make(target));
        EXPECT_EQ(ModeOf(target), 0600);
    }

    // Compaction keeps the mode the user gave the note book.
    const QString book = dir.filePath(QStringLiteral("created from the template.nnm"));
    ASSERT_TRUE(WorkWithDefaultBase::CompactBase(book));
    EXPECT_EQ(ModeOf(book), 0600);
    ASSERT_EQ(::chmod(QFile::encodeName(book).constData(), 0640), 0);
    ASSERT_TRUE(WorkWithDefaultBase::CompactBase(book));
    EXPECT_EQ(ModeOf(book), 0640);
    ::umask(oldMask);
}

TEST(OwnerOnlyFilesTest, TheSettingsFileIsTheOwnersAlone) {
    const mode_t oldMask = ::umask(022);
    const QString file = TOptions::FileName();
    // A file left readable by others, as an older copy wrote it, is tightened at the next use.
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "file left readable by others" : "no file yet");
        QFile::remove(file);
        if (leftOpen) {
            TestSupport::WriteFile(QFileInfo(file).absolutePath(), QFileInfo(file).fileName(), "[x]\n");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
        TOptions::WriteCurrentBaseName(QStringLiteral("/home/someone/private.nnm"));
        EXPECT_EQ(TOptions::ReadCurrentBaseName(), QStringLiteral("/home/someone/private.nnm"));
        EXPECT_EQ(ModeOf(file), 0600);
    }
    QFile::remove(file);
    ::umask(oldMask);
}

}  // namespace
