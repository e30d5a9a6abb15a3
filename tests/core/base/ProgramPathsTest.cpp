/*
 * Checks how TProgramPaths::Compute chooses its folders from the folder it is handed. When that
 * folder holds the template note book Data.~nnm, it serves as both the program folder and the user
 * folder. Otherwise the program folder is the installed data folder, and if no installed copy
 * exists the user folder falls back to the application data location. Each test runs in a fresh
 * temporary folder, so any file or folder that Compute creates there can be seen and checked.
 */
#include "TProgramPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace {

TEST(ProgramPathsTest, AFolderHoldingTheTemplateIsTheProgramAndUserFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Having the template beside the given path is what makes Compute treat that path as the
    // program folder.
    QFile::copy(TestSupport::TemplatePath(), dir.filePath(QStringLiteral("Data.~nnm")));
    // Every folder Compute returns ends with a slash, so each expected path is built by appending
    // a name to root.
    const QString root = QDir(dir.path()).absolutePath() + QLatin1Char('/');

    TProgramPaths p = TProgramPaths::Compute(dir.path());
    EXPECT_EQ(p.ProgramFolder, root);
    EXPECT_EQ(p.UserFolder, root);
    EXPECT_EQ(p.TemplateBase, root + QStringLiteral("Data.~nnm"));
    EXPECT_EQ(p.DefaultBase, root + QStringLiteral("Default.nnm"));
    EXPECT_EQ(p.HelpFile, root + QStringLiteral("help/index.html"));
    EXPECT_EQ(p.LanguageFolder, root + QStringLiteral("lng/"));
    EXPECT_EQ(p.SoundFolder, root + QStringLiteral("Sound/"));
    // Compute does not stop at naming the language and sound folders: it creates them on disk.
    EXPECT_TRUE(QFileInfo(p.LanguageFolder).isDir());
    EXPECT_TRUE(QFileInfo(p.SoundFolder).isDir());
    EXPECT_EQ(p.DefaultSoundFile, root + QStringLiteral("Sound/Default.wav"));
    // Nothing but the created folders is left behind (the writability probe is gone).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("Data.~nnm"), QStringLiteral("Sound"), QStringLiteral("lng")}));
}

TEST(ProgramPathsTest, WithoutTheTemplateBesideTheProgramTheInstalledFolderIsUsed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // cleanPath drops any trailing separator, so exactly one slash is added, which matches the
    // form Compute returns.
    const QString installed = QDir::cleanPath(QStringLiteral(NORVO_DATA_INSTALL_DIR)) + QLatin1Char('/');
    const TProgramPaths p = TProgramPaths::Compute(dir.path());
    EXPECT_EQ(p.ProgramFolder, installed);
    EXPECT_EQ(p.TemplateBase, installed + QStringLiteral("Data.~nnm"));
    // Without the template, Compute writes nothing into the given folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The program-folder checks above run on every machine; only the user-folder checks below
    // depend on whether an installed copy exists.
    if (QFileInfo(installed).exists())
        GTEST_SKIP() << "an installed copy decides where the user folder is";
    // No installed folder to write in: the user's own data folder takes the note book and folders.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
    EXPECT_EQ(p.UserFolder, data);
    EXPECT_EQ(p.DefaultBase, data + QStringLiteral("Default.nnm"));
    EXPECT_TRUE(QFileInfo(p.LanguageFolder).isDir());
    EXPECT_TRUE(QFileInfo(p.SoundFolder).isDir());
    // The default sound file still comes from the installed folder, even though the sound folder
    // that was created lives in the user's data folder.
    EXPECT_EQ(p.DefaultSoundFile, installed + QStringLiteral("Sound/Default.wav"));
}

}  // namespace
