/*
 * Decides whether a file is a note book in two stages. CheckFileHeader reads the first 100 bytes
 * of the file directly and tests SQLite's header fields against the file's size, with no
 * connection needed. Check then asks an open connection for the columns of TBNOTE, TBTREE and
 * TBALARM, and throws TNotANoteBook at the first one missing. The column lists are file-level
 * constants handed out by reference through the accessors. EnsureListIndex adds the list index to
 * older note books and reports, rather than throws, when it cannot.
 */
#include "TNoteBookSchema.h"

#include <sqlite3.h>

#include <QFile>
#include <QSet>

#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"

namespace {
// The columns an alarm insert names, in the insert's order. Unlike kAlarmColumns it leaves out KEY
// and DELETERECORD. EXPIRATIONUSE also comes last here instead of after
// REPETITIONREGULAREVENTTYPE, so the two lists cannot stand in for each other.
const QStringList kAlarmInsertColumns = {
    QStringLiteral("KEYRECORD"),
    QStringLiteral("TYPERECORD"),
    QStringLiteral("REMIND"),
    QStringLiteral("REMINDCOUNT"),
    QStringLiteral("REMINDTYPETIME"),
    QStringLiteral("REMINDWHEN"),
    QStringLiteral("REMINDEVERY"),
    QStringLiteral("REMINDEVERYCOUNT"),
    QStringLiteral("REMINDEVERYTYPETIME"),
    QStringLiteral("REMINDACTIVEPERIOD"),
    QStringLiteral("REMINDACTIVETIME"),
    QStringLiteral("REMINDACTIVEAFTER"),
    QStringLiteral("REMINDACTIVEBEFORE"),
    QStringLiteral("REMINDACTIVEAFTERDATE"),
    QStringLiteral("REMINDACTIVEBEFOREDATE"),
    QStringLiteral("REMINDACTIVEAFTERTIME"),
    QStringLiteral("REMINDACTIVEBEFORETIME"),
    QStringLiteral("SOUND"),
    QStringLiteral("SOUNDFILENAME"),
    QStringLiteral("SOUNDREPEATE"),
    QStringLiteral("SOUNDREPEATENOMBER"),
    QStringLiteral("SOUNDREPEATENOMBERCOUNT"),
    QStringLiteral("SOUNDREPEATEWHENALARMWINDOW"),
    QStringLiteral("SOUNDINTERVAL"),
    QStringLiteral("VISUALIZETASKWINDOW"),
    QStringLiteral("VISUALIZETREYWINDOW"),
    QStringLiteral("VISUALIZENOTWINDOW"),
    QStringLiteral("NOTREPETITION"),
    QStringLiteral("REPETITIONONCESTARTDATE"),
    QStringLiteral("REPETITIONONCESTARTTIME"),
    QStringLiteral("REPETITIONONCE"),
    QStringLiteral("REPETITIONHOURLY"),
    QStringLiteral("REPETITIONHOURLYEVERYHOUR"),
    QStringLiteral("REPETITIONHOURLYEVERYMIN"),
    QStringLiteral("REPETITIONDAYLY"),
    QStringLiteral("REPETITIONDAYLYEVERYDAY"),
    QStringLiteral("REPETITIONWEEKLY"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKCOUNT"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEK"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKEVEN"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKODD"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_1"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_2"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_3"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_4"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_5"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTHTYPE"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_1"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_2"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_3"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_4"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_5"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_6"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_7"),
    QStringLiteral("REPETITIONMONTLY"),
    QStringLiteral("REPETITIONMONTLYEVERYCOUNT"),
    QStringLiteral("REPETITIONMONTLYEVERYDAYOFMONTH"),
    QStringLiteral("REPETITIONMONTLYEVERYDAYSOFENDMONTH"),
    QStringLiteral("REPETITIONMONTLYMONTHTYPE"),
    QStringLiteral("REPETITIONANNULARY"),
    QStringLiteral("REPETITIONANNULARYCOUNT"),
    QStringLiteral("REPETITIONREGULAR"),
    QStringLiteral("REPETITIONREGULAREVERY"),
    QStringLiteral("REPETITIONREGULAREVERYTYPETIME"),
    QStringLiteral("REPETITIONREGULARAFTER"),
    QStringLiteral("REPETITIONREGULARBEFORE"),
    QStringLiteral("REPETITIONREGULAREVENTTYPE"),
    QStringLiteral("EXPIRATIONKEEPALARM"),
    QStringLiteral("EXPIRATIONDELETEALARM"),
    QStringLiteral("LEAVETASKDATE"),
    QStringLiteral("RESCHEDULETASKFORTHENEXTDATE"),
    QStringLiteral("TRANSFERTHETASKTOCURRENTTIME"),
    QStringLiteral("DONOTUSEREMIND"),
    QStringLiteral("RESCHEDULETASKFORTHENEXTDATE_2"),
    QStringLiteral("COPYTHETASKFORTHENEXTDATE"),
    QStringLiteral("ACTION_"),
    QStringLiteral("DATEBEGIN"),
    QStringLiteral("DATEBEGINEMPTY"),
    QStringLiteral("TIMEBEGIN"),
    QStringLiteral("TIMEBEGINEMPTY"),
    QStringLiteral("DATEEND"),
    QStringLiteral("DATEENDEMPTY"),
    QStringLiteral("TIMEEND"),
    QStringLiteral("TIMEENDEMPTY"),
    QStringLiteral("REMINDMELATEST"),
    QStringLiteral("DATETIMELASTALARMEMPTY"),
    QStringLiteral("DATETIMELASTALARM"),
    QStringLiteral("COMPLETERECORD"),
    QStringLiteral("SHOWALARMFORM"),
    QStringLiteral("ACTIONTEXT"),
    QStringLiteral("ACTIONRUN"),
    QStringLiteral("EXPIRATIONUSE"),
};
// Every column TBALARM must have, in the table's order; Check requires each one, so a name added
// here makes files without it fail the check. Entries must be upper case, because RequireColumns
// upper-cases the names it reads but not these.
const QStringList kAlarmColumns = {
    QStringLiteral("KEY"),
    QStringLiteral("KEYRECORD"),
    QStringLiteral("TYPERECORD"),
    QStringLiteral("REMIND"),
    QStringLiteral("REMINDCOUNT"),
    QStringLiteral("REMINDTYPETIME"),
    QStringLiteral("REMINDWHEN"),
    QStringLiteral("REMINDEVERY"),
    QStringLiteral("REMINDEVERYCOUNT"),
    QStringLiteral("REMINDEVERYTYPETIME"),
    QStringLiteral("REMINDACTIVEPERIOD"),
    QStringLiteral("REMINDACTIVETIME"),
    QStringLiteral("REMINDACTIVEAFTER"),
    QStringLiteral("REMINDACTIVEBEFORE"),
    QStringLiteral("REMINDACTIVEAFTERDATE"),
    QStringLiteral("REMINDACTIVEBEFOREDATE"),
    QStringLiteral("REMINDACTIVEAFTERTIME"),
    QStringLiteral("REMINDACTIVEBEFORETIME"),
    QStringLiteral("SOUND"),
    QStringLiteral("SOUNDFILENAME"),
    QStringLiteral("SOUNDREPEATE"),
    QStringLiteral("SOUNDREPEATENOMBER"),
    QStringLiteral("SOUNDREPEATENOMBERCOUNT"),
    QStringLiteral("SOUNDREPEATEWHENALARMWINDOW"),
    QStringLiteral("SOUNDINTERVAL"),
    QStringLiteral("VISUALIZETASKWINDOW"),
    QStringLiteral("VISUALIZETREYWINDOW"),
    QStringLiteral("VISUALIZENOTWINDOW"),
    QStringLiteral("NOTREPETITION"),
    QStringLiteral("REPETITIONONCESTARTDATE"),
    QStringLiteral("REPETITIONONCESTARTTIME"),
    QStringLiteral("REPETITIONONCE"),
    QStringLiteral("REPETITIONHOURLY"),
    QStringLiteral("REPETITIONHOURLYEVERYHOUR"),
    QStringLiteral("REPETITIONHOURLYEVERYMIN"),
    QStringLiteral("REPETITIONDAYLY"),
    QStringLiteral("REPETITIONDAYLYEVERYDAY"),
    QStringLiteral("REPETITIONWEEKLY"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKCOUNT"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEK"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKEVEN"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKODD"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_1"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_2"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_3"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_4"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTH_5"),
    QStringLiteral("REPETITIONWEEKLYEVERYWEEKMONTHTYPE"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_1"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_2"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_3"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_4"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_5"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_6"),
    QStringLiteral("REPETITIONWEEKLYTYPEDAY_7"),
    QStringLiteral("REPETITIONMONTLY"),
    QStringLiteral("REPETITIONMONTLYEVERYCOUNT"),
    QStringLiteral("REPETITIONMONTLYEVERYDAYOFMONTH"),
    QStringLiteral("REPETITIONMONTLYEVERYDAYSOFENDMONTH"),
    QStringLiteral("REPETITIONMONTLYMONTHTYPE"),
    QStringLiteral("REPETITIONANNULARY"),
    QStringLiteral("REPETITIONANNULARYCOUNT"),
    QStringLiteral("REPETITIONREGULAR"),
    QStringLiteral("REPETITIONREGULAREVERY"),
    QStringLiteral("REPETITIONREGULAREVERYTYPETIME"),
    QStringLiteral("REPETITIONREGULARAFTER"),
    QStringLiteral("REPETITIONREGULARBEFORE"),
    QStringLiteral("REPETITIONREGULAREVENTTYPE"),
    QStringLiteral("EXPIRATIONUSE"),
    QStringLiteral("EXPIRATIONKEEPALARM"),
    QStringLiteral("EXPIRATIONDELETEALARM"),
    QStringLiteral("LEAVETASKDATE"),
    QStringLiteral("RESCHEDULETASKFORTHENEXTDATE"),
    QStringLiteral("TRANSFERTHETASKTOCURRENTTIME"),
    QStringLiteral("DONOTUSEREMIND"),
    QStringLiteral("RESCHEDULETASKFORTHENEXTDATE_2"),
    QStringLiteral("COPYTHETASKFORTHENEXTDATE"),
    QStringLiteral("ACTION_"),
    QStringLiteral("DATEBEGIN"),
    QStringLiteral("DATEBEGINEMPTY"),
    QStringLiteral("TIMEBEGIN"),
    QStringLiteral("TIMEBEGINEMPTY"),
    QStringLiteral("DATEEND"),
    QStringLiteral("DATEENDEMPTY"),
    QStringLiteral("TIMEEND"),
    QStringLiteral("TIMEENDEMPTY"),
    QStringLiteral("REMINDMELATEST"),
    QStringLiteral("DATETIMELASTALARMEMPTY"),
    QStringLiteral("DATETIMELASTALARM"),
    QStringLiteral("COMPLETERECORD"),
    QStringLiteral("SHOWALARMFORM"),
    QStringLiteral("ACTIONTEXT"),
    QStringLiteral("ACTIONRUN"),
    QStringLiteral("DELETERECORD"),
};
// The columns TBNOTE must have; only membership is tested, so their order in the file does not
// matter.
const QStringList kNoteColumns = {
    QStringLiteral("KEY"),         QStringLiteral("TITLE"),         QStringLiteral("PRIORITY"),
    QStringLiteral("DATE_"),       QStringLiteral("DATEEMPTY"),     QStringLiteral("TIME_"),
    QStringLiteral("TIMEEMPTY"),   QStringLiteral("NOTE"),          QStringLiteral("COLOR"),
    QStringLiteral("ALLCOMPLETE"), QStringLiteral("REMIND"),        QStringLiteral("REPETITION"),
    QStringLiteral("ACTION_"),     QStringLiteral("EXPIRATIONUSE"), QStringLiteral("CATEGORY"),
    QStringLiteral("DELETERECORD"), QStringLiteral("DATEDELETE"),   QStringLiteral("GUID_ID"),
};
// The columns TBTREE must have, checked the same way.
const QStringList kTreeColumns = {
    QStringLiteral("KEY"), QStringLiteral("PARENT_KEY"), QStringLiteral("TEXT_NODE"),
    QStringLiteral("BIN"), QStringLiteral("FOLDERS"),    QStringLiteral("OTHER"),
};

// Reads n bytes at p as one unsigned big-endian number, the way SQLite stores its header fields; n
// must be at most 4 to fit. For the bytes 0x10 0x00 with n = 2 the result is 4096.
quint32 BigEndian(const unsigned char* p, int n) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

void RequireColumns(TDbConnection& db, const QString& table, const QStringList& columns) {
    TQuery q(db);
    q.SetSQL(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(");"));
    q.Open();
    QSet<QString> present;
    const int name = q.RequireField(QStringLiteral("name"));
    for (; !q.Eof(); q.Next()) present.insert(q.AsString(name).toUpper());
    if (present.isEmpty()) throw TNotANoteBook(SQLITE_NOTADB, QStringLiteral("no table ") + table);
    for (const QString& c : columns)
        if (!present.contains(c)) throw TNotANoteBook(SQLITE_NOTADB, QStringLiteral("no column %1.%2").arg(table, c));
}

}  // namespace

// The accessors return references to the constant lists above, which live for the whole run.
const QStringList& TNoteBookSchema::NoteColumns() { return kNoteColumns; }
const QStringList& TNoteBookSchema::TreeColumns() { return kTreeColumns; }
const QStringList& TNoteBookSchema::AlarmColumns() { return kAlarmColumns; }
const QStringList& TNoteBookSchema::AlarmInsertColumns() { return kAlarmInsertColumns; }

// Returns a reason at the first failed test, in this order: readable, at least 100 bytes (SQLite's
// header size), the 16-byte magic text, a valid page size, and a size that holds every page the
// header counts. An empty result only means the header looks whole; tables and columns are left to
// Check.
QString TNoteBookSchema::CheckFileHeader(const QString& path) {
    // After a crash the header is looked at as the interrupted transaction left it.
    TDbConnection::RollBackHotJournal(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read the file");
    const qint64 size = f.size();
    if (size < 100) return QStringLiteral("the file is too small");
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16))) return QStringLiteral("not an SQLite file");
    const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
    quint32 pageSize = BigEndian(p + 16, 2);
    // A stored page size of 1 stands for 65536, which does not fit in the two-byte field.
    if (pageSize == 1) pageSize = 65536;
    // A page size must be a power of two of at least 512: 4096 & 4095 is 0 and passes, while 3000
    // & 2999 is not 0 and fails.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return QStringLiteral("bad page size");
    const quint32 changeCounter = BigEndian(p + 24, 4);
    const quint32 pageCount = BigEndian(p + 28, 4);
    // The page count is trusted only when the change counter equals the version-valid-for field.
    // When they differ, the count may be stale and the size test is skipped; it is skipped as well
    // for a count of 0.
    const quint32 validFor = BigEndian(p + 92, 4);
    // The product is taken in 64 bits so that a large count times 65536 cannot wrap. For example,
    // 10 pages of 4096 bytes need 40960 bytes, so a 32768-byte file is reported as truncated; a
    // file longer than the count needs is accepted.
    if (pageCount != 0 && changeCounter == validFor && qint64(pageCount) * pageSize > size)
        return QStringLiteral("the file is truncated");
    return QString();
}

// Checks the tables in this order and stops at the first missing table or column, so the error
// names only that one.
void TNoteBookSchema::Check(TDbConnection& db) {
    RequireColumns(db, QStringLiteral("TBNOTE"), kNoteColumns);
    RequireColumns(db, QStringLiteral("TBTREE"), kTreeColumns);
    RequireColumns(db, QStringLiteral("TBALARM"), kAlarmColumns);
}

// Built once on first use and kept for the run. IF NOT EXISTS makes running it on a note book that
// already has the index a no-op. The index holds the columns a note list shows but not NOTE
// itself, so a list that asks only for these columns need not read the bodies.
const QString& TNoteBookSchema::ListIndexStatement() {
    static const QString statement = QStringLiteral(
        "CREATE INDEX IF NOT EXISTS IX_TBNOTE_LIST ON TBNOTE (DELETERECORD,KEY,CATEGORY,ALLCOMPLETE,"
        "ACTION_,REPETITION,REMIND,COLOR,PRIORITY,TIME_,DATE_,TIMEEMPTY,DATEEMPTY,EXPIRATIONUSE,TITLE);");
    return statement;
}

// Only TDbError is turned into false; any other exception passes on to the caller. Because the
// statement is idempotent, it can be run on every open once the index exists.
bool TNoteBookSchema::EnsureListIndex(TDbConnection& db) {
    try {
        db.Execute(ListIndexStatement());
        return true;
    } catch (const TDbError&) {
        return false;
    }
}
