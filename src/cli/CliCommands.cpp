/*
 * Dispatches the norvo-cli command line. Run looks the first argument up in the table that
 * Commands returns, checks the argument count against that row's bounds and calls the row's
 * function with the remaining arguments. The same table supplies the general usage text and each
 * command's own usage, so a row's name, argument text and summary are all that help shows. The
 * create, info and compact commands live here; the other commands come from the command headers.
 * Failures travel as exceptions, and only Run turns them into messages and exit codes: 2 for
 * UsageError and 1 for any other std::exception.
 */
#include "CliCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "BackupCommands.h"
#include "CliSupport.h"
#include "DocumentCommands.h"
#include "ExchangeCommands.h"
#include "FolderNoteCommands.h"
#include "IcsCommands.h"
#include "NoteCommands.h"
#include "ReminderCommands.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "WorkWithDefaultBase.h"

namespace NorvoCli {

namespace {

// Ignores its arguments. Run also calls it with an empty list for a bare --help or -h.
int CmdHelp(const QStringList&) {
    Out() << Usage();
    return 0;
}

// An empty note book from the template shipped with the program; an existing file is never
// replaced.
int CmdCreate(const QStringList& args) {
    // args.at(0) cannot go out of range, because the table row demands exactly one argument.
    const QString file = args.at(0);
    // QFileInfo::exists follows a symbolic link, so a link whose target does not exist reports
    // false. The isSymLink test refuses that case as well, instead of treating the link as a free
    // name.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
        throw CommandError(file + QStringLiteral(": already exists, not replaced"));
    // The template's path is derived from the directory of the running executable, not from the
    // current directory.
    const TProgramPaths paths = TProgramPaths::Compute(QCoreApplication::applicationDirPath());
    if (!QFileInfo(paths.TemplateBase).isFile())
        throw CommandError(QStringLiteral("the template note book is missing: ") + paths.TemplateBase);
    if (!WorkWithDefaultBase::CreateBaseFromTemplate(file, paths.TemplateBase))
        throw CommandError(file + QStringLiteral(": cannot be created"));
    // Prints the absolute path, so a relative FILE shows where the book was made.
    Out() << "created: " << QFileInfo(file).absoluteFilePath() << '\n';
    return 0;
}

int CmdInfo(const QStringList& args) {
    const QString file = args.at(0);
    Out() << "path: " << QFileInfo(file).absoluteFilePath() << '\n';
    // The schema line is printed before any failure, so info on a broken file still reports the
    // path and the reason on stdout.
    const QString problem = NoteBookProblem(file);
    Out() << "schema: " << (problem.isEmpty() ? QStringLiteral("ok") : problem) << '\n';
    // Flushed here because the throw below writes to stderr. Without the flush, the buffered
    // stdout lines could appear after the error.
    Out().flush();
    if (!problem.isEmpty())
        throw CommandError(QStringLiteral("%1: cannot be used as a note book (%2)").arg(file, problem));

    TDbConnection db;
    // Opened read-only, so info never changes the file. OpenNoteBook runs the note-book check once
    // more before it opens.
    OpenNoteBook(db, file, true);
    const qint64 all = CountRows(db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;"));
    const qint64 deleted =
        CountRows(db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD=TRUE;"));
    // Deleted rows stay in TBNOTE, so the live notes are the difference. For example, 10 rows with
    // 3 marked deleted print "notes: 7" and "deleted notes: 3".
    Out() << "notes: " << (all - deleted) << '\n';
    Out() << "deleted notes: " << deleted << '\n';
    Out() << "folders: " << CountRows(db, QStringLiteral("SELECT COUNT(*) FROM TBTREE;")) << '\n';
    Out() << "reminders: " << CountRows(db, QStringLiteral("SELECT COUNT(*) FROM TBALARM;")) << '\n';
    return 0;
}

// What the Compress command of the main window does: compaction in place, leaving out the
// notes deleted from the recycle bin and their reminder rows.
int CmdCompact(const QStringList& args) {
    const QString file = args.at(0);
    qint64 purged = 0;
    {
        TDbConnection db;
        OpenNoteBook(db, file, true);
        TQuery query(db);
        query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD=TRUE;"));
        query.Open();
        // Counted before compaction, because the deleted rows are what compaction leaves out and
        // cannot be counted afterwards.
        purged = query.AsInteger(0);
    }
    // Sizes are taken before and after compaction for the report below. For example, 2000000 bytes
    // shrinking to 1500000 prints both figures and the percentage that CompressionPercentOfSizes
    // derives from them.
    const qint64 oldSize = WorkWithDefaultBase::GetFileSize(file);
    QString error;
    // error receives CompactBase's reason, which goes into the one-line failure message (exit code
    // 1).
    if (!WorkWithDefaultBase::CompactBase(file, &error, true))
        throw CommandError(
            QStringLiteral("%1: compaction failed, the file was not replaced: %2").arg(file, error));
    const qint64 newSize = WorkWithDefaultBase::GetFileSize(file);
    Out() << "purged notes: " << purged << '\n';
    Out() << "size: " << oldSize << " -> " << newSize << " bytes\n";
    Out() << "compressed: " << WorkWithDefaultBase::CompressionPercentOfSizes(oldSize, newSize) << "%\n";
    return 0;
}

// Linear search by exact, case-sensitive name. nullptr for an unknown name lets Run report it as a
// usage error. A returned pointer points into the static table and stays valid for the whole run.
const TCliCommand* Find(const QString& name) {
    for (const TCliCommand& c : Commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The usage of one command, shown after that command's usage error or for its --help. It has the
// name, then the argument text when that is not empty (help has none), then the summary on a
// second line.
QString CommandUsage(const TCliCommand& c) {
    QString line = QStringLiteral("norvo-cli ") + QLatin1String(c.name);
    if (*c.arguments)
        line += QLatin1Char(' ') + QLatin1String(c.arguments);
    return QStringLiteral("Usage: %1\n%2\n").arg(line, QLatin1String(c.summary));
}

}  // namespace

// Built once, on the first call, as a function-local static, so Find, Usage and Run all read the
// same list. Each row holds the name, the argument text, the summary, the fewest and most
// arguments after the command name, and the function. A maximum of 1 << 24 leaves the key lists of
// move, delete, paste, set-reminder and print in effect unbounded.
const QList<TCliCommand>& Commands() {
    static const QList<TCliCommand> commands = {
        {"create", "FILE", "Create an empty note book FILE from the template (never replaces a file).", 1, 1,
         &CmdCreate},
        {"info", "FILE", "Show whether FILE is a note book and count its notes, folders and reminders.", 1, 1,
         &CmdInfo},
        {"compact", "FILE", "Purge the notes deleted from the recycle bin and compact FILE.", 1, 1,
         &CmdCompact},
        {"folders", "FILE", "Show the folder tree of FILE, indented, each folder with its key.", 1, 1,
         &CmdFolders},
        {"list", "FILE [--folder KEY] [--hide-completed] [--find TEXT]",
         "List the notes of a folder (All notes by default), one per line, tab-separated: key, title, "
         "priority, colour, date, time, completed (tab, line break and backslash as \\t, \\n, \\\\).",
         1, 6, &CmdList},
        {"add", "FILE --title T [--date YYYY-MM-DD] [--time HH:MM] [--folder KEY] [--priority N] [--color N] "
                "[--body-file F]",
         "Add a note (priority 3, colour 2, in All notes unless told); the body file is HTML or plain text. "
         "Prints the new key.",
         3, 15, &CmdAdd},
        {"move", "FILE --to KEY KEY...", "Move the notes KEY... into folder KEY.", 4, 1 << 24, &CmdMove},
        {"delete", "FILE KEY...",
         "Delete the notes KEY...: into the recycle bin, or marked deleted when already there.", 2, 1 << 24,
         &CmdDelete},
        {"mkfolder", "FILE --parent KEY NAME", "Create folder NAME under folder KEY; prints the new key.", 4,
         4, &CmdMakeFolder},
        {"rmfolder", "FILE KEY --to KEY",
         "Remove folder KEY and its subfolders, their notes moved into folder --to first.", 4, 4,
         &CmdRemoveFolder},
        {"paste", "FILE --to KEY [--cut] KEY...",
         "Copy the notes KEY... into folder KEY (moved instead with --cut), as the note clipboard does.", 4,
         1 << 24, &CmdPaste},
        {"export-csv", "FILE OUT.csv",
         "Export the notes of FILE to a delimited text file (\".csv\" added to a name without extension).",
         2, 2, &CmdExportCsv},
        {"export-ics", "FILE OUT.ics",
         "Export the notes of FILE that have a date as iCalendar to-dos (\".ics\" added to a name without "
         "extension).",
         2, 2, &CmdExportIcs},
        {"import-csv", "FILE IN.csv --folder KEY [--map Title=COL,Date=COL,Time=COL]",
         "Import the lines of a delimited text file as notes in folder KEY; without --map the columns are "
         "matched by name.",
         4, 6, &CmdImportCsv},
        {"import-notebook", "FILE OTHER.nnm --folder KEY",
         "Copy the notes of another note book into folder KEY of FILE.", 4, 4, &CmdImportNoteBook},
        {"sync", "FILE1 FILE2", "Give each note book the notes the other lacks (by GUID); prints the copied count.",
         2, 2, &CmdSync},
        {"tick", "FILE [--at \"YYYY-MM-DD HH:MM[:SS]\"] [--started \"YYYY-MM-DD HH:MM\"] [--no-actions]",
         "One reminder tick at that moment (now by default), with every change it writes; prints the due "
         "reminders, one per line, tab-separated: note key, title, pop-up (TRUE/FALSE), sound file.",
         1, 6, &CmdTick},
        {"reminder", "FILE KEY", "Show the reminder of note KEY as COLUMN=value lines.", 2, 2, &CmdReminder},
        {"set-reminder", "FILE KEY COLUMN=value...",
         "Set columns of the reminder of note KEY (created when missing) as the table stores them "
         "(TRUE/FALSE, numbers, day numbers; dates YYYY-MM-DD and times HH:MM also read), keeping the note's "
         "reminder columns, date and time in step.",
         3, 1 << 24, &CmdSetReminder},
        {"summary", "FILE KEY [--lng FILE] [--raw]",
         "Describe the reminder of note KEY in words from a language file (the chosen one by default).", 2, 5,
         &CmdSummary},
        {"schedule", "FILE --day YYYY-MM-DD [--hide-completed] [--format text|html] [--today YYYY-MM-DD] "
                     "[--lng FILE]",
         "Show the notes of that day and the four after it as the notes-for-today window does (text or "
         "HTML on stdout).",
         3, 10, &CmdSchedule},
        {"print", "FILE KEY... --out OUT.(pdf|html|txt|rtf) [--lng FILE]",
         "Write the print document of the notes KEY... to OUT in the format of its extension.", 4, 1 << 24,
         &CmdPrint},
        {"restore", "FILE [N]",
         "List the copies kept of FILE before compaction, imports and synchronisation (newest is 1), or "
         "replace FILE by copy N.",
         1, 2, &CmdRestore},
        {"help", "", "Show this help.", 0, 0, &CmdHelp},
    };
    return commands;
}

// The general help: one line per table row in table order, followed by the meaning of the exit
// codes.
QString Usage() {
    QString text = QStringLiteral("Usage: norvo-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const TCliCommand& c : Commands()) {
        // trimmed drops the trailing space left by a command without arguments, such as help.
        const QString head =
            (QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.arguments)).trimmed();
        // A field width of -15 pads the head on the right to at least 15 characters, so the
        // summaries of short heads line up. A longer head just pushes its summary along behind one
        // space.
        text += QStringLiteral("  %1 %2\n").arg(head, -15).arg(QLatin1String(c.summary));
    }
    text += QStringLiteral("\nExit status: 0 success, 1 failure, 2 wrong usage.\n");
    return text;
}

// Returns the exit code and never lets a std::exception escape. Both usage errors and failures
// become stderr messages here.
int Run(const QStringList& args) {
    // Declared outside the try, so the usage-error handler knows whether to show one command's
    // usage or the full list.
    const TCliCommand* command = nullptr;
    try {
        if (args.isEmpty())
            throw UsageError(QStringLiteral("no command given"));
        const QString name = args.first();
        // Only as the first argument do --help and -h mean the general help. After a command name
        // they mean that command's usage.
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            return CmdHelp({});
        command = Find(name);
        if (command == nullptr)
            throw UsageError(QStringLiteral("unknown command \"%1\"").arg(name));
        const QStringList rest = args.mid(1);
        // Checked before the argument count, so "norvo-cli restore -h" prints the restore usage
        // instead of a count error. The search covers all arguments, including the values of
        // options.
        if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
            Out() << CommandUsage(*command);
            return 0;
        }
        // The bounds are inclusive and count only the arguments after the command name. For
        // example, move needs at least FILE --to KEY KEY, which is four.
        if (rest.size() < command->minArgs || rest.size() > command->maxArgs)
            throw UsageError(
                QStringLiteral("%1: wrong number of arguments").arg(QLatin1String(command->name)));
        // The command's return value becomes the exit code. The commands shown return 0 and report
        // failures by throwing.
        return command->run(rest);
    } catch (const UsageError& e) {
        // A usage error on a known command shows only that command's usage. Before the command is
        // known, the whole list is shown.
        Err() << "norvo-cli: " << e.what() << '\n' << (command ? CommandUsage(*command) : Usage());
        Err().flush();
        return 2;
    } catch (const std::exception& e) {
        // Whatever the command already printed is flushed first, so its partial output comes
        // before the error line.
        Out().flush();
        // simplified collapses line breaks and runs of spaces, so every error stays one line on
        // stderr.
        Err() << "norvo-cli: " << QString::fromUtf8(e.what()).simplified() << '\n';
        Err().flush();
        return 1;
    }
}

}  // namespace NorvoCli
