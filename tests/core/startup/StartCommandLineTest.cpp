/*
 * Checks three start-up pieces. TStartCommandLine::Parse turns an argument list into an action and
 * an absolute file path. The hand-over text tells an already running instance which file to open.
 * TProgramPaths::Compute finds resources and user files for an installation unpacked under a
 * temporary root.
 */
#include "TStartCommandLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TProgramPaths.h"
#include "TestSupport.h"

namespace {

TEST(StartCommandLine, ArgumentsAndWhatTheyAskFor) {
    struct Case {
        QStringList args;
        TStartCommandLine::Action action;
        QString file;
    };
    // Relative file arguments are resolved against this folder and cleaned of "." and "..", e.g.
    // "../x/./b.nnm" becomes "/home/u/x/b.nnm".
    const QString here = QStringLiteral("/home/u/docs");
    // A local file URL is percent-decoded. "-platform" takes the next argument as its value, "--"
    // ends the options, and help wins over version and over a file. An unknown option, two files,
    // a non-file URL or a file URL with a host are all wrong usage.
    const Case cases[] = {
        {{}, TStartCommandLine::Run, QString()},
        {{QStringLiteral("book.nnm")}, TStartCommandLine::Run, QStringLiteral("/home/u/docs/book.nnm")},
        {{QStringLiteral("../x/./b.nnm")}, TStartCommandLine::Run, QStringLiteral("/home/u/x/b.nnm")},
        {{QStringLiteral("/tmp/a b.nnm")}, TStartCommandLine::Run, QStringLiteral("/tmp/a b.nnm")},
        {{QStringLiteral("file:///tmp/caf%C3%A9.nnm")}, TStartCommandLine::Run, QStringLiteral("/tmp/café.nnm")},
        // Toolkit options and their values are not note books.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("b.nnm")},
         TStartCommandLine::Run,
         QStringLiteral("/home/u/docs/b.nnm")},
        {{QStringLiteral("-reverse")}, TStartCommandLine::Run, QString()},
        {{QStringLiteral("--"), QStringLiteral("--odd.nnm")}, TStartCommandLine::Run,
         QStringLiteral("/home/u/docs/--odd.nnm")},
        {{QStringLiteral("--version")}, TStartCommandLine::ShowVersion, QString()},
        {{QStringLiteral("b.nnm"), QStringLiteral("--help")}, TStartCommandLine::ShowHelp, QString()},
        {{QStringLiteral("--version"), QStringLiteral("-h")}, TStartCommandLine::ShowHelp, QString()},
        {{QStringLiteral("--open")}, TStartCommandLine::WrongUsage, QString()},
        {{QStringLiteral("a.nnm"), QStringLiteral("b.nnm")}, TStartCommandLine::WrongUsage, QString()},
        {{QStringLiteral("https://example.org/a.nnm")}, TStartCommandLine::WrongUsage, QString()},
        {{QStringLiteral("file://host.example/a.nnm")}, TStartCommandLine::WrongUsage, QString()},
    };
    for (const Case& c : cases) {
        const TStartCommandLine r = TStartCommandLine::Parse(c.args, here);
        EXPECT_EQ(r.action, c.action) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.File, c.file) << c.args.join(u' ').toStdString();
        // Error text is set exactly for wrong usage and left empty for every other action.
        EXPECT_EQ(r.Error.isEmpty(), c.action != TStartCommandLine::WrongUsage) << c.args.join(u' ').toStdString();
    }
    // Both texts end in a newline, so they can be written to the console as they are.
    EXPECT_EQ(TStartCommandLine::VersionText(), QStringLiteral("Norvo Note Manager 1.1.1.21\n"));
    EXPECT_TRUE(TStartCommandLine::HelpText().startsWith(QStringLiteral("Usage: norvo-note [FILE.nnm]\n")));
}

TEST(StartCommandLine, HandOverCarriesAnyPathOnOneLineAndKeepsThePlainText) {
    const QString agreed = QStringLiteral("RestartOfAppendixNorvoNoteManager");
    QString file = QStringLiteral("left over");
    // A plain second start sends exactly the agreed text, as before.
    EXPECT_EQ(TStartCommandLine::HandOverData(agreed, QString()), agreed);
    EXPECT_TRUE(TStartCommandLine::ParseHandOver(agreed, agreed, &file));
    EXPECT_TRUE(file.isEmpty());

    // Paths with a newline, a tab, a percent sign, outer spaces or non-Latin letters must come
    // back unchanged, while the data itself stays on one line with nothing to trim.
    for (const QString& path : {QStringLiteral("/tmp/a.nnm"), QStringLiteral("/tmp/ two\nlines\t%41 .nnm "),
                                QStringLiteral("/home/ü/Заметки.nnm")}) {
        const QString data = TStartCommandLine::HandOverData(agreed, path);
        EXPECT_FALSE(data.contains(QLatin1Char('\n')));
        EXPECT_EQ(data, data.trimmed());
        ASSERT_TRUE(TStartCommandLine::ParseHandOver(data, agreed, &file)) << data.toStdString();
        EXPECT_EQ(file, path);
    }
    // Empty text, other text, extra characters after the agreed text, a relative path and an empty
    // path are all rejected. The file is emptied even though it held the last path.
    for (const QString& junk : {QString(), QStringLiteral("hello"), agreed + QStringLiteral("x"),
                                agreed + QStringLiteral("\trelative.nnm"), agreed + QStringLiteral("\t")}) {
        EXPECT_FALSE(TStartCommandLine::ParseHandOver(junk, agreed, &file)) << junk.toStdString();
        EXPECT_TRUE(file.isEmpty());
    }
}

// An installed tree unpacked anywhere (a package extracted into a scratch root): bin/ holds the
// programs and share/norvo-note/ the resources; the user's files go to the user's data folder.
TEST(StartupPaths, AnUnpackedInstallFindsItsResourcesBesideBin) {
    // Compute is given the bin folder and must find the resources in the share folder beside it,
    // where only the template base is copied.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString share = QDir::cleanPath(root.filePath(QStringLiteral("usr/share/norvo-note"))) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QFile::copy(TestSupport::TemplatePath(), share + QStringLiteral("Data.~nnm")));

    const TProgramPaths p = TProgramPaths::Compute(bin);
    EXPECT_EQ(p.ProgramFolder, share);
    EXPECT_EQ(p.TemplateBase, share + QStringLiteral("Data.~nnm"));
    EXPECT_EQ(p.HelpFile, share + QStringLiteral("help/index.html"));
    // Even where the shared folder is writable (the tests may run as root), nothing of the
    // user's is put there.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
    EXPECT_EQ(p.UserFolder, data);
    EXPECT_EQ(p.DefaultBase, data + QStringLiteral("Default.nnm"));
    // Afterwards the share folder holds only the copied template and bin is still empty, so
    // Compute creates no files in either.
    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Data.~nnm")});
    EXPECT_TRUE(QDir(bin).isEmpty());
}

}  // namespace
