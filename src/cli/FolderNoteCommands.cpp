/*
 * Carries out the folder and note subcommands: folders, list, add, move, delete, mkfolder and
 * rmfolder. Each command parses its arguments with ParseArguments and validates as much as it can
 * before touching the file. It then opens a TOpenBook, which holds the connection, one shared
 * query and the loaded folder tree with the keys of All notes and the recycle bin. Reads go
 * through TOpenBook::Read. Changes go through TOpenBook::Change, which runs all writes of a
 * command in one transaction. Both turn database errors into one-line CommandErrors.
 */
#include "FolderNoteCommands.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTime>
#include <initializer_list>
#include <memory>

#include "CliSupport.h"
#include "DayNumbers.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TBuiltinTexts.h"
#include "TDataSource_Table.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TFolderTree.h"
#include "TNoteBodyDocument.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace NorvoCli {

namespace {

// The built-in English captions of the two fixed folders; the names stored in the folder table are
// never shown.
const QString kAllNotesCaption = TBuiltinTexts::ALLCONTACT_CONST.toString();
// ShownName shows these captions in place of whatever the folder table stores for the bin and All
// notes.
const QString kBinCaption = TBuiltinTexts::BIN_CONST.toString();

// The note editor takes at most this many characters of title.
constexpr int kMaxTitleLength = 200;

// ---- arguments

struct TOptionRule {
    const char* name;
    // True for an option followed by a value, false for a switch.
    bool takesValue;
};

// FILE, then options and plain arguments in any order. A value is the argument after its option,
// taken as it stands (a title may begin with "--").
struct TArguments {
    // The first argument, which must be the note book. args.value(0) gives an empty string when
    // there is no argument.
    QString file;
    // Keyed by option name including the dashes. Each option appears at most once, because
    // ParseArguments refuses repeats.
    QHash<QString, QString> values;
    QSet<QString> flags;
    // Arguments that neither start with -- nor serve as an option's value, in the order given:
    // note keys or a folder name.
    QStringList plain;

    bool Has(const char* option) const { return values.contains(QLatin1String(option)); }
    QString Value(const char* option) const { return values.value(QLatin1String(option)); }
    bool Flag(const char* option) const { return flags.contains(QLatin1String(option)); }
};

// A repeated option is refused here, unlike in the parser of the document commands. The argument
// after a value option is always its value, so "--title --folder" gives the title "--folder". Any
// other argument starting with -- must be a listed option.
TArguments ParseArguments(const QStringList& args, std::initializer_list<TOptionRule> options) {
    TArguments parsed;
    parsed.file = args.value(0);
    // An option placed before FILE gets this message naming it, instead of a failed attempt to
    // open the option as a file.
    if (parsed.file.startsWith(QLatin1String("--")))
        throw UsageError(
            QStringLiteral("the note book FILE must come first, before \"%1\"").arg(parsed.file));
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            parsed.plain << arg;
            continue;
        }
        const TOptionRule* rule = nullptr;
        for (const TOptionRule& o : options)
            if (arg == QLatin1String(o.name))
                rule = &o;
        if (rule == nullptr)
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(arg));
        if (parsed.values.contains(arg) || parsed.flags.contains(arg))
            throw UsageError(QStringLiteral("%1 is given twice").arg(arg));
        if (!rule->takesValue) {
            parsed.flags.insert(arg);
            continue;
        }
        if (++i >= args.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(arg));
        parsed.values.insert(arg, args.at(i));
    }
    return parsed;
}

// Used by the commands that take no plain arguments, so a stray word is refused rather than
// ignored.
void RequireNoPlainArguments(const TArguments& parsed) {
    if (!parsed.plain.isEmpty())
        throw UsageError(QStringLiteral("unexpected argument \"%1\"").arg(parsed.plain.first()));
}

qint64 NumberArgument(const QString& text, const QString& what) {
    bool ok = false;
    // For example, "12" gives 12, while "12a" or an empty text fails and becomes a usage error.
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("%1 must be a number: \"%2\"").arg(what, text));
    return value;
}

// A priority or colour code: the position in its list of seven names.
int CodeArgument(const TArguments& parsed, const char* option, int fallback) {
    if (!parsed.Has(option))
        return fallback;
    const QString what = QLatin1String(option);
    const qint64 code = NumberArgument(parsed.Value(option), what);
    // Seven codes, 0 to 6, so --priority 7 is refused. An absent option returns the fallback
    // without any parsing.
    if (code < 0 || code > 6)
        throw UsageError(QStringLiteral("%1 must be a code from 0 to 6: \"%2\"").arg(what).arg(code));
    return int(code);
}

qint64 RequiredKey(const TArguments& parsed, const char* option) {
    if (!parsed.Has(option))
        throw UsageError(QStringLiteral("%1 KEY is missing").arg(QLatin1String(option)));
    // The message always says "the folder key", because both callers, --to and --parent, take
    // folder keys.
    return NumberArgument(parsed.Value(option), QStringLiteral("the folder key"));
}

// The note keys of the plain arguments, each once, in the order given.
QList<qint64> NoteKeys(const QStringList& texts) {
    // seen makes duplicates drop out, while keys keeps the order of first mention: "5 3 5" gives
    // 5, 3.
    QList<qint64> keys;
    QSet<qint64> seen;
    for (const QString& text : texts) {
        const qint64 key = NumberArgument(text, QStringLiteral("a note key"));
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    if (keys.isEmpty())
        throw UsageError(QStringLiteral("no note keys given"));
    return keys;
}

// MoveOrDelete takes the keys as text, so they are written back as decimal strings.
QStringList KeyTexts(const QList<qint64>& keys) {
    QStringList texts;
    texts.reserve(keys.size());
    for (const qint64 key : keys)
        texts << QString::number(key);
    return texts;
}

// ---- output

// One field of a tab-separated line: a tab or line break inside a title or name would split the
// line, so those (and the backslash that escapes them) are written as \t, \n, \r and \\.
QString Field(const QString& text) {
    // A title of A, a tab, B, a backslash and C is written as A\tB\\C. Escaping the backslash as
    // well keeps a title that really contains a backslash followed by t distinguishable from an
    // escaped tab.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// ---- the note book

// A note book opened as the main window has it: the connection, the shared query and the folder
// tree with the keys of the two fixed folders. Loading the tree may rebuild a folder table that
// lacks them, as opening the note book in the program does.
class TOpenBook {
  public:
    // query_ is bound to db_ in the initialiser list. This works because db_ is declared before
    // query_ and so is constructed first.
    TOpenBook(const QString& file, bool forWriting) : file_(file), query_(db_) {
        // Reading commands also work on a file that may not be written.
        const bool readOnly = !forWriting && !QFileInfo(file).isWritable();
        // A writing command always asks for read-write, and OpenNoteBook refuses a read-only
        // result. A reading command opens read-only only when the file cannot be written.
        OpenNoteBook(db_, file, readOnly);
        try {
            // Built after the open, because loading the tree reads through query_. A database
            // error here becomes one line naming the file.
            store_ = std::make_unique<TDataSource_Tree>(query_, tree_);
        } catch (const TDbError& e) {
            throw CommandError(QStringLiteral("%1: the folders cannot be read: %2").arg(file_, e.Message()));
        }
    }

    TQuery& Query() { return query_; }
    const TFolderTree& Tree() const { return tree_; }
    // Both keys come from the store loaded at open. CmdDelete treats a bin key of -1 as a book
    // without a recycle bin.
    qint64 BinKey() const { return store_->BinKey(); }
    qint64 AllNotesKey() const { return store_->AllNotesKey(); }

    // The bin key is tested before the All notes key. Every other folder shows its stored text.
    QString ShownName(const TFolderNode& node) const {
        if (node.Key == BinKey())
            return kBinCaption;
        if (node.Key == AllNotesKey())
            return kAllNotesCaption;
        return node.Text;
    }

    // Looks in the tree loaded at open. The returned reference stays valid while this TOpenBook
    // lives.
    const TFolderNode& RequireFolder(qint64 key) const {
        const TFolderNode* node = tree_.FindByKey(key);
        if (node == nullptr)
            throw CommandError(QStringLiteral("%1: there is no folder %2").arg(file_).arg(key));
        return *node;
    }

    // Whether each note is in the recycle bin; fails naming the keys that are no note of the
    // book (never stored, or already deleted from the recycle bin).
    QHash<qint64, bool> RequireNotes(const QList<qint64>& keys) {
        QHash<qint64, bool> inBin;
        QStringList missing;
        Read([&] {
            for (const qint64 key : keys) {
                query_.SetSQL(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE (KEY = ") +
                              SqlLiterals::Integer(key) + QStringLiteral(")AND(DELETERECORD=FALSE);"));
                query_.Open();
                // A key with no row counts as missing. Every key is checked before failing, so the
                // message can list all of the missing keys.
                if (query_.Eof())
                    missing << QString::number(key);
                else
                    inBin.insert(key, !query_.IsNull(0) && query_.AsInteger(0) == BinKey());
                query_.Close();
            }
        });
        if (!missing.isEmpty()) {
            // At most ten keys are listed. For example, 13 missing keys show the first ten
            // followed by "and 3 more".
            const qsizetype shown = 10;
            QString list = QStringList(missing.mid(0, shown)).join(QLatin1String(", "));
            if (missing.size() > shown)
                list += QStringLiteral(" and %1 more").arg(missing.size() - shown);
            // Thrown before any change, so the command leaves the file as it was.
            throw CommandError(QStringLiteral("%1: no such note: %2; nothing was changed").arg(file_, list));
        }
        // Holds only the keys that were found. CmdDelete reads it with value(), where an absent
        // key reads as false.
        return inBin;
    }

    // Runs reading work; a database error becomes one line naming the file.
    template <class Work>
    void Read(Work&& work) {
        try {
            work();
        } catch (const TDbError& e) {
            // Closed so that a failed read leaves no open result behind on the shared query.
            query_.Close();
            throw CommandError(QStringLiteral("%1: %2").arg(file_, e.Message()));
        }
    }

    // Runs a change in one transaction: all of it is stored, or nothing.
    template <class Work>
    void Change(Work&& work) {
        try {
            // Commit is reached only when the whole of work returns. A TDbError thrown inside work
            // skips it.
            TTransaction transaction(db_);
            work();
            transaction.Commit();
        } catch (const TDbError& e) {
            query_.Close();
            throw CommandError(QStringLiteral("%1: %2; nothing was changed").arg(file_, e.Message()));
        }
    }

  private:
    QString file_;
    TDbConnection db_;
    TQuery query_;
    TFolderTree tree_;
    // Declared last, so it is destroyed first, before tree_, query_ and db_, because members are
    // destroyed in reverse order of declaration. It was constructed from query_ and tree_.
    std::unique_ptr<TDataSource_Tree> store_;
};

// What the main window tells the alarm engine when notes enter or leave the recycle bin: their
// reminders are marked deleted, or taken back.
void NotifyAlarmsForNotes(TQuery& query, const QList<qint64>& keys, bool toRecycleBin) {
    for (const qint64 key : keys) {
        // One UPDATE per note, limited to rows of the note record type. A move to any folder other
        // than the bin writes FALSE, so notes that leave the bin get their reminders back.
        query.SetSQL(QStringLiteral("UPDATE TBALARM SET DELETERECORD=") +
                     SqlLiterals::BoolToText(toRecycleBin) + QStringLiteral(" WHERE (KEYRECORD = ") +
                     SqlLiterals::Integer(key) + QStringLiteral(")AND(TYPERECORD = ") +
                     SqlLiterals::Integer(kStoredRecordTypeNote) + QStringLiteral(");"));
        query.ExecSQL();
    }
}

// The keys of a folder and of every folder below it, each before its children.
void CollectSubtree(const TFolderNode& node, QStringList& keys) {
    // Pre-order: folder 5 with children 7 (which holds 9) and 8 gives 5, 7, 9, 8. The recursion
    // goes as deep as the tree.
    keys << QString::number(node.Key);
    for (const auto& child : node.Children)
        CollectSubtree(*child, keys);
}

// A body file as the editor would hold it: UTF-8 text (a BOM is allowed), HTML or plain.
QByteArray ReadBodyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CommandError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // The read is checked as well as the open, so a file that opens but fails during reading is
    // not taken as a shorter body.
    if (file.error() != QFileDevice::NoError)
        throw CommandError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    // Only a leading UTF-8 BOM is removed, so its three bytes never reach the decoder as text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // A NUL byte decodes without error, so it is tested separately to refuse binary content along
    // with invalid UTF-8.
    if (decoder.hasError() || bytes.contains('\0'))
        throw CommandError(path + QStringLiteral(": not a UTF-8 text file"));
    // Returns the decoded text encoded again as UTF-8, now without the BOM.
    return text.toUtf8();
}

}  // namespace

int CmdFolders(const QStringList& args) {
    const TArguments parsed = ParseArguments(args, {});
    RequireNoPlainArguments(parsed);
    TOpenBook book(parsed.file, false);
    // Each level adds two spaces, so a folder two levels down starts with four. Its shown name is
    // escaped, and its key follows a tab.
    book.Tree().ForEachPreOrder([&](TFolderNode& node, int depth) {
        Out() << QString(depth * 2, QLatin1Char(' ')) << Field(book.ShownName(node)) << '\t' << node.Key
              << '\n';
    });
    return 0;
}

int CmdList(const QStringList& args) {
    const TArguments parsed =
        ParseArguments(args, {{"--folder", true}, {"--hide-completed", false}, {"--find", true}});
    RequireNoPlainArguments(parsed);
    const bool folderGiven = parsed.Has("--folder");
    // -1 is only a placeholder until the book is open and the All notes key is known.
    qint64 folder =
        folderGiven ? NumberArgument(parsed.Value("--folder"), QStringLiteral("the folder key")) : -1;

    TOpenBook book(parsed.file, false);
    // A given key must name a folder of the loaded tree. Without --folder the list shows All
    // notes.
    if (folderGiven)
        book.RequireFolder(folder);
    else
        folder = book.AllNotesKey();
    TDataSource_Table source(&book.Query());
    book.Read([&] {
        // The last argument is true unless --hide-completed was given, so completed notes are
        // listed by default.
        source.Reload(&book.Query(), folder, book.AllNotesKey(), book.BinKey(),
                      !parsed.Flag("--hide-completed"));
    });
    // As the find box: an empty text finds nothing to narrow.
    const QString find = parsed.Value("--find");
    if (!find.isEmpty())
        source.FilterByTitle(find);

    using C = TDataSource_Table::Column;
    // Reads one cell through the model interface, the way a view would.
    const auto cell = [&source](int row, C column, int role) {
        return source.data(source.index(row, column), role);
    };
    for (int row = 0; row < source.rowCount(); ++row) {
        const QDate date = cell(row, C::ColDate, Qt::DisplayRole).toDate();
        const QTime time = cell(row, C::ColTime, Qt::DisplayRole).toTime();
        // The key comes from KeyRole of the title column. Date and time print empty when unset,
        // and the completed column's EditRole value prints as yes or no.
        Out() << cell(row, C::ColTitle, TNoteListSource::KeyRole).toLongLong() << '\t'
              << Field(cell(row, C::ColTitle, Qt::DisplayRole).toString()) << '\t'
              << cell(row, C::ColPriority, Qt::DisplayRole).toString() << '\t'
              << cell(row, C::ColColor, Qt::DisplayRole).toString() << '\t'
              << (date.isValid() ? date.toString(Qt::ISODate) : QString()) << '\t'
              << (time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString()) << '\t'
              << (cell(row, C::ColComplete, Qt::EditRole).toBool() ? "yes" : "no") << '\n';
    }
    return 0;
}

int CmdAdd(const QStringList& args) {
    const TArguments parsed = ParseArguments(args, {{"--title", true},
                                                    {"--date", true},
                                                    {"--time", true},
                                                    {"--folder", true},
                                                    {"--priority", true},
                                                    {"--color", true},
                                                    {"--body-file", true}});
    // Everything is parsed and checked before the book is opened, so a usage error never opens the
    // file.
    RequireNoPlainArguments(parsed);
    if (!parsed.Has("--title"))
        throw UsageError(QStringLiteral("--title TEXT is missing"));
    const QString title = parsed.Value("--title");
    // size counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts as
    // two.
    if (title.size() > kMaxTitleLength)
        throw UsageError(QStringLiteral("the title is longer than %1 characters").arg(kMaxTitleLength));
    QDate date;
    if (parsed.Has("--date")) {
        date = QDate::fromString(parsed.Value("--date"), Qt::ISODate);
        if (!date.isValid())
            throw UsageError(
                QStringLiteral("--date must be a date YYYY-MM-DD: \"%1\"").arg(parsed.Value("--date")));
    }
    QTime time;
    if (parsed.Has("--time")) {
        // Qt::ISODate accepts HH:MM and also HH:MM:SS.
        time = QTime::fromString(parsed.Value("--time"), Qt::ISODate);
        if (!time.isValid())
            throw UsageError(
                QStringLiteral("--time must be a time HH:MM: \"%1\"").arg(parsed.Value("--time")));
    }
    const int priority = CodeArgument(parsed, "--priority", 3);
    const int color = CodeArgument(parsed, "--color", 2);
    const bool folderGiven = parsed.Has("--folder");
    qint64 folder =
        folderGiven ? NumberArgument(parsed.Value("--folder"), QStringLiteral("the folder key")) : -1;
    // The body file is read before the book is opened, so an unreadable or non-UTF-8 body fails
    // without touching the note book.
    const QByteArray bodyText =
        parsed.Has("--body-file") ? ReadBodyFile(parsed.Value("--body-file")) : QByteArray();

    TOpenBook book(parsed.file, true);
    if (folderGiven) {
        book.RequireFolder(folder);
        // The bin is refused as the target folder, so a new note always starts outside it.
        if (folder == book.BinKey())
            throw CommandError(
                QStringLiteral("%1: a note cannot be added to the recycle bin").arg(parsed.file));
    } else {
        folder = book.AllNotesKey();
    }

    TNoteTransfer note;
    note.SetTitle(title);
    // Without --date the call gets 0.0 and true. A missing --time below gets the same pair.
    note.SetDate(date.isValid() ? DayNumbers::FromDate(date) : 0.0, !date.isValid());
    note.SetTime(time.isValid() ? DayNumbers::FromTime(time) : 0.0, !time.isValid());
    note.SetPriority(priority);
    note.SetColor(color);
    note.SetCategory(folder);
    // An empty body file is treated like no --body-file: this command sets no body.
    if (!bodyText.isEmpty()) {
        QTextDocument document;
        TNoteBodyDocument::LoadBytesInto(bodyText, &document);
        TNoteBodyDocument::SaveBodyFrom(note, &document);
    }
    // Save runs inside Change, so a failed insert leaves the book unchanged and becomes one error
    // line.
    book.Change([&] { note.Save(true, book.Query()); });
    // The key is assigned by Save. A key of 0 or less means no key for the new row came back.
    if (note.Key() <= 0)
        throw CommandError(QStringLiteral("%1: the new note's key was not given back").arg(parsed.file));
    // Only the key is printed, so a script can capture it.
    Out() << note.Key() << '\n';
    return 0;
}

int CmdMove(const QStringList& args) {
    const TArguments parsed = ParseArguments(args, {{"--to", true}});
    const qint64 target = RequiredKey(parsed, "--to");
    const QList<qint64> keys = NoteKeys(parsed.plain);

    TOpenBook book(parsed.file, true);
    book.RequireFolder(target);
    // The folder and every key are checked before the transaction starts, so one unknown key fails
    // the whole command.
    book.RequireNotes(keys);
    TDataSource_Table source(&book.Query());
    book.Change([&] {
        // The last argument, false, selects moving. CmdDelete passes true.
        source.MoveOrDelete(&book.Query(), KeyTexts(keys), target, book.BinKey(), false);
        // A move into the bin marks the reminders of the moved notes deleted. Any other target
        // marks them not deleted.
        NotifyAlarmsForNotes(book.Query(), keys, target == book.BinKey());
    });
    Out() << "moved: " << keys.size() << '\n';
    return 0;
}

int CmdDelete(const QStringList& args) {
    const TArguments parsed = ParseArguments(args, {});
    const QList<qint64> keys = NoteKeys(parsed.plain);

    TOpenBook book(parsed.file, true);
    const qint64 bin = book.BinKey();
    // A bin key of -1 means there is nowhere to delete into.
    if (bin == -1)
        throw CommandError(QStringLiteral("%1: the note book has no recycle bin").arg(parsed.file));
    const QHash<qint64, bool> inBin = book.RequireNotes(keys);
    // As deleting in the folder that holds them: notes elsewhere go into the recycle bin, notes
    // already there are marked deleted.
    QList<qint64> toBin, toMark;
    for (const qint64 key : keys)
        (inBin.value(key) ? toMark : toBin) << key;
    TDataSource_Table source(&book.Query());
    book.Change([&] {
        // The third argument is -1 for the notes outside the bin and the bin key for those already
        // inside it. Both calls and the reminder update share one transaction.
        source.MoveOrDelete(&book.Query(), KeyTexts(toBin), -1, bin, true);
        source.MoveOrDelete(&book.Query(), KeyTexts(toMark), bin, bin, true);
        // The reminders of every given key are marked deleted, whichever of the two ways its note
        // went.
        NotifyAlarmsForNotes(book.Query(), keys, true);
    });
    Out() << "moved to the recycle bin: " << toBin.size() << '\n';
    Out() << "marked deleted: " << toMark.size() << '\n';
    return 0;
}

int CmdMakeFolder(const QStringList& args) {
    const TArguments parsed = ParseArguments(args, {{"--parent", true}});
    const qint64 parent = RequiredKey(parsed, "--parent");
    if (parsed.plain.size() != 1)
        throw UsageError(QStringLiteral("give the folder NAME once"));
    // Surrounding spaces are trimmed, so a name made only of spaces is refused.
    const QString name = parsed.plain.first().trimmed();
    if (name.isEmpty())
        throw UsageError(QStringLiteral("the folder name is empty"));

    TOpenBook book(parsed.file, true);
    book.RequireFolder(parent);
    // The bin cannot be a parent folder.
    if (parent == book.BinKey())
        throw CommandError(
            QStringLiteral("%1: no folder can be created in the recycle bin").arg(parsed.file));
    qint64 key = -1;
    // The new key is captured inside the transaction and checked after the commit.
    book.Change(
        [&] { key = TDataSource_Tree::AddFolderRow(book.Query(), parent, false, false, true, name); });
    if (key <= 0)
        throw CommandError(QStringLiteral("%1: the new folder's key was not given back").arg(parsed.file));
    Out() << key << '\n';
    return 0;
}

int CmdRemoveFolder(const QStringList& args) {
    const TArguments parsed = ParseArguments(args, {{"--to", true}});
    const qint64 target = RequiredKey(parsed, "--to");
    if (parsed.plain.size() != 1)
        throw UsageError(QStringLiteral("give the folder KEY once"));
    const qint64 folder = NumberArgument(parsed.plain.first(), QStringLiteral("the folder key"));

    TOpenBook book(parsed.file, true);
    const TFolderNode& node = book.RequireFolder(folder);
    // The two fixed folders are refused by key. The message uses the caption the user sees.
    if (folder == book.BinKey() || folder == book.AllNotesKey())
        throw CommandError(
            QStringLiteral("%1: the folder \"%2\" cannot be removed").arg(parsed.file, book.ShownName(node)));
    const TFolderNode& destination = book.RequireFolder(target);
    // Contains is asked of the folder being removed, so --to may be neither that folder nor any
    // folder below it, since all of those are deleted.
    if (node.Contains(&destination))
        throw CommandError(
            QStringLiteral("%1: the notes cannot go into the folder being removed or a folder below it")
                .arg(parsed.file));

    QStringList folders;
    // folders receives the removed folder and everything below it, in pre-order.
    CollectSubtree(node, folders);
    qint64 moved = 0;
    TDataSource_Table source(&book.Query());
    book.Change([&] {
        // Counted inside the transaction and before the move, so the count matches the notes that
        // the move takes. Rows marked deleted are left out.
        for (const QString& key : folders)
            moved += CountRows(book.Query().Connection(),
                               QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE (CATEGORY = ") +
                                   SqlLiterals::Integer(key.toLongLong()) +
                                   QStringLiteral(")AND(DELETERECORD=FALSE);"));
        // The notes are moved before the folder rows are deleted.
        source.MoveFolderNotes(&book.Query(), folders, target);
        TDataSource_Tree::DeleteFolder(book.Query(), &node);
    });
    Out() << "moved notes: " << moved << '\n';
    // Counts the removed folder and its subfolders. For example, a folder with two subfolders
    // prints "removed folders: 3".
    Out() << "removed folders: " << folders.size() << '\n';
    return 0;
}

}  // namespace NorvoCli
