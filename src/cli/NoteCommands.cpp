/*
 * Copies or cuts notes into a folder from the command line. CmdPaste parses the target and the
 * note keys, checks that the target folder exists, then hands the work to TPasteContact::Paste.
 * The paste talks back through CliPasteHost: it switches each cut note's reminder row against the
 * recycle bin key found beforehand, and it records the last progress step so a database failure
 * can name the key it stopped at.
 */
#include "NoteCommands.h"

#include "CliSupport.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TPasteContact.h"
#include "TQuery.h"

namespace NorvoCli {

namespace {

// Any integer is accepted, zero and negative included; what names the argument in the usage
// message.
qint64 KeyArgument(const QString& text, const QString& what) {
    bool ok = false;
    const qint64 key = text.toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("%1 must be a number: \"%2\"").arg(what, text));
    return key;
}

// The folder table's recycle bin, by the folder store's rule: a later row wins.
qint64 BinKey(TDbConnection& db) {
    TQuery q(db);
    // Rows come sorted by PARENT_KEY and each one overwrites key, so the bin with the highest
    // PARENT_KEY is returned; with no such row the result stays -1.
    q.SetSQL(QStringLiteral("SELECT KEY FROM TBTREE WHERE BIN=TRUE AND OTHER=FALSE ORDER BY PARENT_KEY;"));
    qint64 key = -1;
    for (q.Open(); !q.Eof(); q.Next())
        key = q.AsInteger(0);
    return key;
}

// Without a running alarm engine the reminder row of a cut note is switched directly, as the
// engine would: deleted in the recycle bin, active anywhere else.
struct CliPasteHost : IPasteHost {
    CliPasteHost(TDbConnection& db, qint64 bin) : query(db), binKey(bin) {}

    // Every reminder row of the note is updated, with DELETERECORD true only when the new folder
    // is the bin. For example, with bin key 5, a note moved into folder 5 gets DELETERECORD TRUE,
    // and one moved into 8 gets FALSE.
    void NotifyAlarmsForNote(qint64 key, qint64 folder) override {
        // The same query object is reused for each note, so it is closed before its SQL is
        // replaced.
        query.Close();
        query.SetSQL(QStringLiteral("UPDATE TBALARM SET DELETERECORD=") +
                     SqlLiterals::BoolToText(folder == binKey) + QStringLiteral(" WHERE (KEYRECORD=") +
                     SqlLiterals::Integer(key) + QStringLiteral(")AND(TYPERECORD=") +
                     SqlLiterals::Integer(kStoredRecordTypeNote) + QStringLiteral(");"));
        query.ExecSQL();
    }
    // done is only updated while the paste is still running. The catch in CmdPaste uses it as a
    // zero-based index into keys.
    void ShowPasteProgress(bool finished, int current, int, int) override {
        if (!finished)
            done = current;
    }

    TQuery query;
    qint64 binKey;
    int done = 0;
};

}  // namespace

int CmdPaste(const QStringList& args) {
    const QString file = args.at(0);
    qint64 target = 0;
    bool haveTarget = false;
    int mode = TPasteContact::Copy;
    QStringList keys;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--to")) {
            if (++i >= args.size())
                throw UsageError(QStringLiteral("--to needs a folder key"));
            target = KeyArgument(args.at(i), QStringLiteral("the folder key"));
            haveTarget = true;
        } else if (a == QLatin1String("--cut")) {
            mode = TPasteContact::Cut;
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(a));
        } else {
            // Keys are stored as the number they parse to, so "007" is passed on as "7".
            keys << QString::number(KeyArgument(a, QStringLiteral("a note key")));
        }
    }
    if (!haveTarget)
        throw UsageError(QStringLiteral("the target folder (--to KEY) is missing"));
    if (keys.isEmpty())
        throw UsageError(QStringLiteral("no note keys given"));

    TDbConnection db;
    OpenNoteBook(db, file, false);
    // The target folder is checked before anything is written, so a wrong key fails with no notes
    // pasted.
    if (CountRows(db, QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE KEY=") +
                          SqlLiterals::Integer(target) + QStringLiteral(";")) == 0)
        throw CommandError(QStringLiteral("%1: there is no folder %2").arg(file).arg(target));

    // The bin key is looked up once, before the paste, and every cut note is compared against that
    // value.
    CliPasteHost host(db, BinKey(db));
    TQuery query(db);
    int pasted = 0;
    try {
        pasted = TPasteContact::Paste(&query, mode, target, &keys, &host);
    } catch (const TDbError& e) {
        // With done at 2 the message names keys[2] and says "3 of N".
        throw CommandError(QStringLiteral("%1: the paste stopped at key %2 (%3 of %4); the notes before it "
                                          "stay pasted: %5")
                               .arg(file, keys.value(host.done))
                               .arg(host.done + 1)
                               .arg(keys.size())
                               .arg(e.Message()));
    }
    Out() << (mode == TPasteContact::Cut ? "moved: " : "copied: ") << pasted << '\n';
    // Keys that Paste did not count are reported as missing notes, as the difference between the
    // keys given and the notes pasted.
    if (pasted < keys.size())
        Out() << "skipped (no such note): " << keys.size() - pasted << '\n';
    return 0;
}

}  // namespace NorvoCli
