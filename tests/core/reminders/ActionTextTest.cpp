/*
 * Tests TActionText and TProgramRunner. TActionText packs an action's title, file name, arguments,
 * start folder and run mode into a tagged text block and reads such blocks back. TProgramRunner
 * decides how an action target is launched and starts it. The block tests cover the exact
 * encoding, counting only complete blocks, decoding one block at a time with the remaining text
 * handed back, and tolerance of odd values and broken tags. The runner tests check LaunchFor's
 * choice between running a program directly and passing a document, URL or folder to xdg-open,
 * then start a real detached process.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "TActionText.h"
#include "TProgramRunner.h"

namespace {

// The exact encoding of one block, with fields in the order title, file name, arguments, start
// folder, run.
const QString kBackup = QStringLiteral(
    "<BEGINACTIONSTRING><ACTIONTITLE>Backup</ACTIONTITLE><ACTIONFILENAME>C:\\Tools\\backup.cmd</"
    "ACTIONFILENAME>"
    "<ACTIONARGUMENTS>/all</ACTIONARGUMENTS><ACTIONSTARTIN>C:\\Tools</ACTIONSTARTIN><ACTIONRUN>1</ACTIONRUN>"
    "</BEGINACTIONSTRING>");

TEST(ActionText, EncodesTheFixedBlock) {
    EXPECT_EQ(
        TActionText::EncodeAction(QStringLiteral("Backup"), QStringLiteral("C:\\Tools\\backup.cmd"),
                                  QStringLiteral("/all"), QStringLiteral("C:\\Tools"), QStringLiteral("1")),
        kBackup);
    EXPECT_EQ(TActionText::CountActions(kBackup), 1);
}

TEST(ActionText, CountsOnlyCompleteBlocks) {
    struct Row {
        QString text;
        int count;
    };
    // A begin tag without its end tag, or an end tag alone, counts nothing. Text between blocks is
    // ignored, and a trailing unclosed begin tag is not counted.
    const Row rows[] = {
        {QString(), 0},
        {QStringLiteral("<BEGINACTIONSTRING><ACTIONTITLE>x</ACTIONTITLE>"), 0},
        {QStringLiteral("</BEGINACTIONSTRING>"), 0},
        {kBackup + kBackup, 2},
        {QStringLiteral("junk") + kBackup + QStringLiteral("junk") + kBackup +
             QStringLiteral("<BEGINACTIONSTRING>"),
         2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TActionText::CountActions(row.text), row.count) << row.text.toStdString();
}

TEST(ActionText, DecodesBlocksInOrderAndLeavesTheRest) {
    const QString second =
        TActionText::EncodeAction(QStringLiteral("Site"), QStringLiteral("https://example.org"), QString(),
                                  QString(), QStringLiteral("2"));
    QString rest;
    // rest receives the text after the first decoded block.
    const RActionItem first = TActionText::DecodeFirstAction(kBackup + second, &rest);
    EXPECT_EQ(first.Title, QStringLiteral("Backup"));
    EXPECT_EQ(first.FileName, QStringLiteral("C:\\Tools\\backup.cmd"));
    EXPECT_EQ(first.Arguments, QStringLiteral("/all"));
    EXPECT_EQ(first.StartIn, QStringLiteral("C:\\Tools"));
    EXPECT_EQ(first.Run, 1);
    EXPECT_EQ(rest, second);
    // The same string may serve as both the input and the rest output.
    const RActionItem next = TActionText::DecodeFirstAction(rest, &rest);
    EXPECT_EQ(next.FileName, QStringLiteral("https://example.org"));
    EXPECT_EQ(next.Run, 2);
    EXPECT_TRUE(rest.isEmpty());
    EXPECT_EQ(TActionText::DecodeAll(kBackup + second).size(), 2);
}

TEST(ActionText, OddValuesAndBrokenBlocks) {
    // "<" and ">" that are not tag strings survive the round trip.
    const RActionItem item{QStringLiteral("a <b> & c > d"), QStringLiteral("/bin/x<y>"),
                           QStringLiteral("-v > out"), QString(), 0};
    // A null rest pointer is accepted.
    const RActionItem back = TActionText::DecodeFirstAction(TActionText::EncodeAction(item), nullptr);
    EXPECT_EQ(back.Title, item.Title);
    EXPECT_EQ(back.FileName, item.FileName);
    EXPECT_EQ(back.Arguments, item.Arguments);

    struct Row {
        QString run;
        int mode;
    };
    // A run value that is not a number, is empty, or overflows decodes as 0; a negative number is
    // kept.
    for (const Row& row :
         {Row{QStringLiteral("x"), 0}, Row{QString(), 0}, Row{QStringLiteral("99999999999"), 0},
          Row{QStringLiteral("-1"), -1}, Row{QStringLiteral("2"), 2}}) {
        const QString text = TActionText::EncodeAction(QStringLiteral("t"), QStringLiteral("f"), QString(),
                                                       QString(), row.run);
        EXPECT_EQ(TActionText::DecodeFirstAction(text, nullptr).Run, row.mode) << row.run.toStdString();
    }

    // A field with its tags missing or out of order reads as empty; the block still counts.
    const QString broken = QStringLiteral(
        "<BEGINACTIONSTRING></ACTIONTITLE>t<ACTIONTITLE><ACTIONFILENAME>f</ACTIONFILENAME></"
        "BEGINACTIONSTRING>");
    // The title's tags are reversed, so the title is empty, while the well-formed file name is
    // still read.
    const RActionItem b = TActionText::DecodeFirstAction(broken, nullptr);
    EXPECT_TRUE(b.Title.isEmpty());
    EXPECT_EQ(b.FileName, QStringLiteral("f"));
    EXPECT_TRUE(b.Arguments.isEmpty());

    // A closing tag before the opening one: nothing decoded, the text left as it was.
    const QString reversed = QStringLiteral("</BEGINACTIONSTRING>") + kBackup;
    QString rest;
    EXPECT_TRUE(TActionText::DecodeFirstAction(reversed, &rest).FileName.isEmpty());
    EXPECT_EQ(rest, reversed);
}

TEST(ProgramRunner, ChoosesBetweenStartingAProgramAndOpeningADocument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("notes.txt"));
    // Creates an empty file so the document exists on disk.
    QFile(document).open(QIODevice::WriteOnly);

    // Arguments split at spaces, with double quotes grouping a part and being removed; single
    // quotes inside stay.
    auto launch =
        TProgramRunner::LaunchFor(QStringLiteral("/bin/sh"), QStringLiteral("-c \"echo 'a b'\""), dir.path());
    EXPECT_EQ(launch.program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("-c"), QStringLiteral("echo 'a b'")}));
    EXPECT_EQ(launch.workingFolder, dir.path());

    launch = TProgramRunner::LaunchFor(QStringLiteral("sh"), QString(), QString());  // found on the PATH
    // The bare name is resolved to a full path ending in /sh.
    EXPECT_TRUE(launch.program.endsWith(QStringLiteral("/sh")));
    EXPECT_TRUE(launch.arguments.isEmpty());

    // A document, a URL, a mailto address and a folder all go to xdg-open as a single argument
    // with no working folder, even though the start folder does not exist.
    for (const QString& target : {document, QStringLiteral("https://example.org/a?b=c"),
                                  QStringLiteral("mailto:someone@example.org"), dir.path()}) {
        launch = TProgramRunner::LaunchFor(target, QString(), QStringLiteral("/no/such/folder"));
        EXPECT_EQ(launch.program, QStringLiteral("xdg-open")) << target.toStdString();
        EXPECT_EQ(launch.arguments, QStringList{target});
        EXPECT_TRUE(launch.workingFolder.isEmpty());
    }

    // A name made only of spaces starts nothing.
    EXPECT_TRUE(
        TProgramRunner::LaunchFor(QStringLiteral("   "), QStringLiteral("-x"), QString()).program.isEmpty());

    // A document named relative to the start folder is found there.
    launch = TProgramRunner::LaunchFor(QStringLiteral("notes.txt"), QString(), dir.path());
    EXPECT_EQ(launch.program, QStringLiteral("xdg-open"));
    // A document that is not there starts nothing.
    for (const QString& missing : {dir.filePath(QStringLiteral("gone.txt")), QStringLiteral("gone.txt")})
        EXPECT_TRUE(TProgramRunner::LaunchFor(missing, QString(), dir.path()).program.isEmpty())
            << missing.toStdString();
}

TEST(ProgramRunner, StartsTheProgramDetachedInItsStartFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TProgramRunner runner;
    // The last argument is the run mode.
    runner.RunProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"pwd > started.txt\""), dir.path(), 1);
    runner.RunProgram(QStringLiteral("/no/such/program"), QStringLiteral("--x"), dir.path(), 0);  // ignored
    const QString out = dir.filePath(QStringLiteral("started.txt"));
    // The detached process finishes on its own schedule, so the test polls for up to 20 seconds
    // until the file has content.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && QFile(out).size() == 0)
        QThread::msleep(20);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared with the folder's canonical path, with links resolved, because the temporary
    // folder's path may pass through a link.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), QFileInfo(dir.path()).canonicalFilePath());
}

}  // namespace
