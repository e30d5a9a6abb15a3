/*
 * Fills an open note book with a deterministic set of folders, notes and reminders. Write drives
 * everything inside one transaction with a single BenchRandom seeded from seed_, so the order of
 * draws fixes the result: adding or moving a draw changes every later note. WriteFolders must run
 * first, because notes take their CATEGORY from folderKeys_, allNotesKey_ and binKey_.
 * GenerateNote builds each note's VALUES row, body and reminder values into pendingNotes_ without
 * touching the database. FlushNotes inserts them in one statement, derives each row's key, writes
 * the bodies and queues reminder rows carrying that key in pendingAlarms_, which FlushAlarms then
 * inserts.
 */
#include "TBenchBookWriter.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "BenchRandom.h"
#include "BenchText.h"
#include "DayNumbers.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace L = SqlLiterals;

namespace {

// These counts also lay out folderKeys_: positions 0..6 hold top folders, 7..29 second-level and
// 30..49 third-level folders, 50 in all; WriteFolders picks parents by these positions.
constexpr int kTopFolders = 7;
constexpr int kSecondLevel = 23;
constexpr int kThirdLevel = 20;
// Also the threshold for both pending lists; alarms are flushed only after a note batch, so
// pendingAlarms_ can grow past 50 before it is flushed.
constexpr int kBatch = 50;  // rows per insert statement

// Generated dates lie around this day, so a given seed always gives the same book.
double BaseDay() {
    return DayNumbers::FromDate(QDate(2024, 6, 1));
}

// Counts five-minute steps from midnight and turns them into a fraction of a day, from 7 × 12 = 84
// (07:00) to 21 × 12 = 252 (21:00); a draw of 120 gives 600 minutes, 600 / 1440 ≈ 0.4167, which is
// 10:00.
double TimeOfDay(BenchRandom& rnd) {
    return rnd.Between(7 * 12, 21 * 12) * 5.0 / 1440.0;
}

}  // namespace

// The facts drawn for one note that both its TBNOTE row and its TBALARM row use. A date or time is
// drawn only when its Empty flag is false, and the reminder flags only when hasAlarm is set.
struct TBenchBookWriter::Note {
    double date = 0;
    bool dateEmpty = true;
    double time = 0;
    bool timeEmpty = true;
    bool complete = false;
    bool hasAlarm = false;
    bool remind = false;
    bool repetition = false;
    bool action = false;
    bool expirationUse = false;
};

TBenchBookWriter::TBenchBookWriter(int notes, std::uint64_t seed) : notes_(notes), seed_(seed) {}

// WriteFolders runs first, so that folderKeys_ is filled before any note picks a folder; Commit is
// reached only if no step throws.
TBenchBookWriter::Counts TBenchBookWriter::Write(TDbConnection& db) {
    BenchRandom rnd(seed_);
    Counts counts;
    TTransaction tx(db);
    TQuery q(db);
    WriteFolders(q, rnd);
    counts.folders = int(folderKeys_.size());
    for (int i = 0; i < notes_; ++i) {
        GenerateNote(rnd, counts);
        // A batch is flushed as soon as it holds kBatch rows, so every note statement except the
        // last has exactly 50 rows.
        if (pendingNotes_.size() >= kBatch)
            FlushNotes(db, q, counts);
    }
    // Catches the last partial batch; FlushAlarms must come after it, because FlushNotes is what
    // queues the reminders of those notes.
    FlushNotes(db, q, counts);
    FlushAlarms(q);
    // The engine marks the reminders of notes in the recycle bin.
    q.SetSQL(QStringLiteral(
                 "UPDATE TBALARM SET DELETERECORD = TRUE WHERE KEYRECORD IN (SELECT KEY FROM TBNOTE WHERE "
                 "CATEGORY = ") +
             L::Integer(binKey_) + QStringLiteral(");"));
    // Runs after the final FlushAlarms, so that it sees every reminder row.
    q.ExecSQL();
    tx.Commit();
    return counts;
}

// The add lambda inserts one TBTREE row and returns the key the connection reports for it.
// PARENT_KEY is written as the text of the number, and -1 marks a root.
void TBenchBookWriter::WriteFolders(TQuery& q, BenchRandom& rnd) {
    auto add = [&q](qint64 parent, const QString& name, bool bin, bool folders, bool other) {
        q.SetSQL(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES (") +
                 L::Text(L::Integer(parent)) + QLatin1Char(',') + L::Text(name) + QLatin1Char(',') +
                 L::BoolToText(bin) + QLatin1Char(',') + L::BoolToText(folders) + QLatin1Char(',') +
                 L::BoolToText(other) + QStringLiteral(");"));
        q.ExecSQL();
        return q.Connection().LastInsertKey();
    };
    // Exactly one root has FOLDERS set and one has BIN set; user folders get only OTHER.
    allNotesKey_ = add(-1, QStringLiteral("All contact"), false, true, false);
    binKey_ = add(-1, QStringLiteral("Bin"), true, false, false);
    folderKeys_.clear();
    // Three levels: areas of life, their topics, and some sub-topics.
    for (int i = 0; i < kTopFolders; ++i)
        folderKeys_ << add(-1, BenchText::TopFolderName(i), false, false, true);
    // Each second-level parent is drawn from the first kTopFolders keys, which the loop above
    // appended.
    for (int i = 0; i < kSecondLevel; ++i)
        folderKeys_ << add(folderKeys_[rnd.Below(kTopFolders)], BenchText::FolderName(rnd), false, false,
                           true);
    // The kTopFolders offset skips the top folders, so each parent is one of the second-level
    // folders.
    for (int i = 0; i < kThirdLevel; ++i)
        folderKeys_ << add(folderKeys_[kTopFolders + rnd.Below(kSecondLevel)], BenchText::FolderName(rnd),
                           false, false, true);
}

// Squaring a uniform value skews the index toward the front: u = 0.5 gives 0.25 × 50 = 12, so half
// of the draws land on indices 0..12, and the top folders at 0..6 get the most notes.
int TBenchBookWriter::PickFolder(BenchRandom& rnd) const {
    // A few folders hold most notes, as in real note books.
    const double u = rnd.Unit();
    return int(u * u * folderKeys_.size());
}

// Only draws values and queues the note; its key is unknown until FlushNotes inserts the row.
void TBenchBookWriter::GenerateNote(BenchRandom& rnd, Counts& counts) {
    Note n;
    const double base = BaseDay();
    // Dates fall 730 days before to 365 days after the base. A time is more often empty on undated
    // notes (0.9 against 0.4), and past-dated notes are more often complete (0.6 against 0.1).
    n.dateEmpty = rnd.Chance(0.15);
    if (!n.dateEmpty)
        n.date = base + rnd.Between(-730, 365);
    n.timeEmpty = n.dateEmpty ? rnd.Chance(0.9) : rnd.Chance(0.4);
    if (!n.timeEmpty)
        n.time = TimeOfDay(rnd);
    n.complete = rnd.Chance(!n.dateEmpty && n.date < base ? 0.6 : 0.1);

    // Where the note lives: mostly user folders, some at the top, some without a folder,
    // some in the recycle bin, and some deleted from it and waiting for the purge.
    QString category;
    bool deleted = false;
    // The weights sum to 100 and read as percent: 3 without a folder, 7 in the All notes root, 4
    // in the bin, 5 in the bin and deleted, 81 in user folders.
    const int where = rnd.Weighted({3, 7, 4, 5, 81});
    switch (where) {
        case 0:
            // Written raw, so the column gets SQL NULL and not the text.
            category = QStringLiteral("NULL");
            break;
        case 1:
            category = L::Integer(allNotesKey_);
            break;
        case 2:
            category = L::Integer(binKey_);
            ++counts.inBin;
            break;
        case 3:
            category = L::Integer(binKey_);
            deleted = true;
            ++counts.deleted;
            break;
        default:
            category = L::Integer(folderKeys_[PickFolder(rnd)]);
            break;
    }

    // Without a reminder, the four flags stay false and no further draws are made for them.
    n.hasAlarm = rnd.Chance(0.10);
    if (n.hasAlarm) {
        n.remind = rnd.Chance(0.85);
        n.repetition = rnd.Chance(0.3);
        n.action = rnd.Chance(0.1);
        n.expirationUse = rnd.Chance(0.2);
    }

    // Bodies: mostly 0.5-4 KB of text; some notes never had one, some had it cleared.
    const int bodyKind = rnd.Weighted({4, 2, 94});
    QByteArray body;
    if (bodyKind == 1)
        body = BenchText::EmptyBody();
    if (bodyKind == 2)
        body = BenchText::Body(rnd, rnd.Between(512, 4096));

    const QString title = BenchText::Title(rnd);
    // Drawn for every note; DateOrNull writes NULL unless the note is deleted, so only case 3 gets
    // a DATEDELETE.
    const double deleteDay = base + rnd.Between(-60, 0);
    PendingNote p;
    // The 17 values must follow the column list of the insert in FlushNotes one for one. PRIORITY
    // and COLOR are indices drawn from seven weights each.
    p.values = QLatin1Char('(') + L::Text(title) + QLatin1Char(',') +
               L::Integer(rnd.Weighted({4, 8, 12, 50, 12, 8, 6})) + QLatin1Char(',') +
               L::DateOrNull(n.date, n.dateEmpty) + QLatin1Char(',') + L::BoolToText(n.dateEmpty) +
               QLatin1Char(',') + L::TimeOrNull(n.time, n.timeEmpty) + QLatin1Char(',') +
               L::BoolToText(n.timeEmpty) + QLatin1Char(',') +
               L::Integer(rnd.Weighted({10, 10, 40, 10, 10, 10, 10})) + QLatin1Char(',') +
               L::BoolToText(n.complete) + QLatin1Char(',') + L::BoolToText(n.remind) + QLatin1Char(',') +
               L::BoolToText(n.repetition) + QLatin1Char(',') + L::BoolToText(n.action) + QLatin1Char(',') +
               L::BoolToText(n.expirationUse) + QLatin1Char(',') + category + QLatin1Char(',') +
               L::BoolToText(deleted) + QLatin1Char(',') + L::DateOrNull(deleteDay, !deleted) +
               QLatin1Char(',') + L::Text(BenchText::Guid(rnd)) +
               // The row gets the body's size at once, so writing the body does not move it.
               (body.isNull() ? QStringLiteral(",NULL")
                              : QStringLiteral(",zeroblob(") + L::Integer(body.size()) + QLatin1Char(')')) +
               QLatin1Char(')');
    // Kept beside the row so that FlushNotes can write it into the zeroblob once the row's key is
    // known.
    p.body = body;
    if (n.hasAlarm)
        p.alarm = AlarmValues(rnd, n);
    pendingNotes_.append(std::move(p));
}

// The key arithmetic below holds only because the whole batch goes in one statement.
void TBenchBookWriter::FlushNotes(TDbConnection& db, TQuery& q, Counts& counts) {
    if (pendingNotes_.isEmpty())
        return;
    // Several rows per statement keep the time in SQLite's parser down.
    QStringList rows;
    rows.reserve(pendingNotes_.size());
    for (const PendingNote& p : pendingNotes_)
        rows << p.values;
    q.SetSQL(QStringLiteral(
                 "INSERT INTO TBNOTE (TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,COLOR,ALLCOMPLETE,"
                 "REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,DATEDELETE,GUID_ID,NOTE) "
                 "VALUES ") +
             rows.join(QLatin1Char(',')) + QLatin1Char(';'));
    q.ExecSQL();
    // One statement numbers its rows one after another from the table's highest key.
    const int n = int(pendingNotes_.size());
    // A mismatch would shift every derived key, so the batch stops here instead of writing bodies
    // and reminders to the wrong notes.
    if (db.ChangedRows() != n)
        throw std::runtime_error("the note insert wrote an unexpected number of rows");
    // With 50 rows and a last key of 1250, first is 1201, and the batch holds keys 1201..1250.
    const qint64 first = db.LastInsertKey() - n + 1;
    for (int i = 0; i < n; ++i) {
        const PendingNote& p = pendingNotes_[i];
        const qint64 key = first + i;
        if (!p.body.isNull()) {
            db.WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key, p.body);
            // One changed row confirms that the derived key named an existing note.
            if (db.ChangedRows() != 1)
                throw std::runtime_error("a note body found no row");
            counts.bodyBytes += p.body.size();
        }
        // Notes without a reminder have an empty alarm string and add no row.
        if (!p.alarm.isEmpty()) {
            // KEYRECORD comes first in the insert's column order.
            pendingAlarms_ << QLatin1Char('(') + L::Integer(key) + QLatin1Char(',') + p.alarm +
                                  QLatin1Char(')');
            ++counts.reminders;
        }
        ++counts.notes;
    }
    pendingNotes_.clear();
    // Reminders below the threshold wait for a later batch or for the final FlushAlarms in Write.
    if (pendingAlarms_.size() >= kBatch)
        FlushAlarms(q);
}

// Fills a map from column name to SQL literal through the b, i, d and t helpers, then emits the
// values in AlarmInsertColumns order. It throws if a column has no value or if a value has no
// column, so the generator and the schema list must change together.
QString TBenchBookWriter::AlarmValues(BenchRandom& rnd, const Note& n) {
    const double base = BaseDay();
    // created is a day up to 400 days before the base, and now is a time of day; both fill columns
    // that the note's own values leave open.
    const double created = base + rnd.Between(-400, 0);
    const double now = TimeOfDay(rnd);
    QHash<QString, QString> v;
    v.reserve(128);
    auto b = [&v](const char* column, bool value) { v.insert(QLatin1String(column), L::BoolToText(value)); };
    auto i = [&v](const char* column, qint64 value) { v.insert(QLatin1String(column), L::Integer(value)); };
    auto d = [&v](const char* column, double value) { v.insert(QLatin1String(column), L::Date(value)); };
    auto t = [&v](const char* column, double value) { v.insert(QLatin1String(column), L::Time(value)); };

    i("TYPERECORD", 3);
    b("REMIND", n.remind);
    // The drawn index times five: index 3 gives 15.
    i("REMINDCOUNT", rnd.Weighted({10, 30, 20, 20, 10, 10}) * 5);
    i("REMINDTYPETIME", rnd.Weighted({70, 15, 12, 3}));
    i("REMINDWHEN", rnd.Chance(0.1) ? 1 : 0);
    b("REMINDEVERY", rnd.Chance(0.2));
    i("REMINDEVERYCOUNT", rnd.Chance(0.7) ? 5 : 15);
    i("REMINDEVERYTYPETIME", rnd.Chance(0.8) ? 0 : 1);
    // Exactly one of the two active flags is true.
    const bool activeTime = rnd.Chance(0.1);
    b("REMINDACTIVEPERIOD", !activeTime);
    b("REMINDACTIVETIME", activeTime);
    b("REMINDACTIVEAFTER", rnd.Chance(0.1));
    b("REMINDACTIVEBEFORE", rnd.Chance(0.1));
    d("REMINDACTIVEAFTERDATE", created);
    d("REMINDACTIVEBEFOREDATE", created + rnd.Between(0, 90));
    // 8 / 24 is 08:00 and 18 / 24 is 18:00; otherwise both columns take the filler time.
    t("REMINDACTIVEAFTERTIME", activeTime ? 8.0 / 24.0 : now);
    t("REMINDACTIVEBEFORETIME", activeTime ? 18.0 / 24.0 : now);
    b("SOUND", rnd.Chance(0.8));
    v.insert(QStringLiteral("SOUNDFILENAME"),
             L::Text(rnd.Chance(0.3) ? BenchText::SoundFileName(rnd) : QString()));
    b("SOUNDREPEATE", rnd.Chance(0.8));
    // Either a count of repeats with the window flag off, or the fixed 60 with the window flag on.
    const bool repeatCount = rnd.Chance(0.2);
    b("SOUNDREPEATENOMBER", repeatCount);
    i("SOUNDREPEATENOMBERCOUNT", repeatCount ? rnd.Between(2, 10) : 60);
    b("SOUNDREPEATEWHENALARMWINDOW", !repeatCount);
    i("SOUNDINTERVAL", rnd.Chance(0.8) ? 60 : 30);
    b("VISUALIZETASKWINDOW", false);
    b("VISUALIZETREYWINDOW", rnd.Chance(0.95));
    b("VISUALIZENOTWINDOW", false);

    // Recurrence: at most one kind, with its settings.
    b("NOTREPETITION", !n.repetition);
    d("REPETITIONONCESTARTDATE", n.dateEmpty ? created : n.date);
    t("REPETITIONONCESTARTTIME", n.timeEmpty ? now : n.time);
    // kind -1 leaves every recurrence flag false; kinds 0..6 each set one of the seven flags
    // below.
    const int kind = n.repetition ? rnd.Weighted({5, 5, 30, 30, 15, 10, 5}) : -1;
    b("REPETITIONONCE", kind == 0);
    b("REPETITIONHOURLY", kind == 1);
    i("REPETITIONHOURLYEVERYHOUR", kind == 1 ? rnd.Between(1, 6) : 1);
    i("REPETITIONHOURLYEVERYMIN", kind == 1 ? rnd.Below(4) * 15 : 0);
    b("REPETITIONDAYLY", kind == 2);
    i("REPETITIONDAYLYEVERYDAY", kind == 2 ? rnd.Between(1, 3) : 1);
    b("REPETITIONWEEKLY", kind == 3);
    // Outside weekly recurrence, weekMode is 0, so REPETITIONWEEKLYEVERYWEEKCOUNT is TRUE on every
    // reminder without weekly recurrence.
    const int weekMode = kind == 3 ? rnd.Weighted({70, 10, 10, 10}) : 0;
    b("REPETITIONWEEKLYEVERYWEEKCOUNT", weekMode == 0);
    i("REPETITIONWEEKLYEVERYWEEK", weekMode == 0 && kind == 3 ? rnd.Between(1, 2) : 1);
    b("REPETITIONWEEKLYEVERYWEEKEVEN", weekMode == 1);
    b("REPETITIONWEEKLYEVERYWEEKODD", weekMode == 2);
    b("REPETITIONWEEKLYEVERYWEEKMONTH", weekMode == 3);
    static const char* const kWeeksOfMonth[] = {
        "REPETITIONWEEKLYEVERYWEEKMONTH_1", "REPETITIONWEEKLYEVERYWEEKMONTH_2",
        "REPETITIONWEEKLYEVERYWEEKMONTH_3", "REPETITIONWEEKLYEVERYWEEKMONTH_4",
        "REPETITIONWEEKLYEVERYWEEKMONTH_5"};
    // Drawn even when unused; at most one week-of-month flag is true, and only when weekMode is 3.
    const int week = rnd.Below(5);
    for (int w = 0; w < 5; ++w)
        b(kWeeksOfMonth[w], weekMode == 3 && w == week);
    i("REPETITIONWEEKLYEVERYWEEKMONTHTYPE", weekMode == 3 ? rnd.Below(13) : 0);
    static const char* const kWeekdays[] = {"REPETITIONWEEKLYTYPEDAY_1", "REPETITIONWEEKLYTYPEDAY_2",
                                            "REPETITIONWEEKLYTYPEDAY_3", "REPETITIONWEEKLYTYPEDAY_4",
                                            "REPETITIONWEEKLYTYPEDAY_5", "REPETITIONWEEKLYTYPEDAY_6",
                                            "REPETITIONWEEKLYTYPEDAY_7"};
    // Bit w of days picks weekday w + 1: days = 5, binary 101, sets _1 and _3, and only for weekly
    // recurrence.
    const int days = rnd.Below(128);
    for (int w = 0; w < 7; ++w)
        b(kWeekdays[w], kind == 3 && ((days >> w) & 1) != 0);
    b("REPETITIONMONTLY", kind == 4);
    i("REPETITIONMONTLYEVERYCOUNT", kind == 4 ? rnd.Between(1, 28) : 1);
    // Outside monthly recurrence, fromEnd is false, so EVERYDAYOFMONTH is TRUE.
    const bool fromEnd = kind == 4 && rnd.Chance(0.2);
    b("REPETITIONMONTLYEVERYDAYOFMONTH", !fromEnd);
    b("REPETITIONMONTLYEVERYDAYSOFENDMONTH", fromEnd);
    i("REPETITIONMONTLYMONTHTYPE", kind == 4 && rnd.Chance(0.2) ? rnd.Between(1, 12) : 0);
    b("REPETITIONANNULARY", kind == 5);
    i("REPETITIONANNULARYCOUNT", 1);
    b("REPETITIONREGULAR", kind == 6);
    i("REPETITIONREGULAREVERY", kind == 6 ? rnd.Between(1, 30) : 1);
    i("REPETITIONREGULAREVERYTYPETIME", kind == 6 ? rnd.Below(4) : 0);
    // after is false outside regular recurrence, which sets REPETITIONREGULARBEFORE.
    const bool after = kind == 6 && rnd.Chance(0.5);
    b("REPETITIONREGULARAFTER", after);
    b("REPETITIONREGULARBEFORE", !after);
    i("REPETITIONREGULAREVENTTYPE", kind == 6 ? rnd.Below(5) : 0);

    // Without expiration, the alarm is kept, expired tasks go to the current time (index 2) and
    // completed ones are rescheduled (index 1).
    const bool dropAlarm = n.expirationUse && rnd.Chance(0.3);
    b("EXPIRATIONKEEPALARM", !dropAlarm);
    b("EXPIRATIONDELETEALARM", dropAlarm);
    const int expired = n.expirationUse ? rnd.Weighted({40, 10, 50}) : 2;
    b("LEAVETASKDATE", expired == 0);
    b("RESCHEDULETASKFORTHENEXTDATE", expired == 1);
    b("TRANSFERTHETASKTOCURRENTTIME", expired == 2);
    const int completed = n.expirationUse ? rnd.Weighted({20, 70, 10}) : 1;
    b("DONOTUSEREMIND", completed == 0);
    b("RESCHEDULETASKFORTHENEXTDATE_2", completed == 1);
    b("COPYTHETASKFORTHENEXTDATE", completed == 2);
    b("ACTION_", n.action);

    // The task's begin is the note's date and time; no column is ever NULL here.
    d("DATEBEGIN", n.dateEmpty ? created : n.date);
    b("DATEBEGINEMPTY", n.dateEmpty);
    t("TIMEBEGIN", n.timeEmpty ? now : n.time);
    b("TIMEBEGINEMPTY", n.timeEmpty);
    d("DATEEND", n.dateEmpty ? created : n.date);
    b("DATEENDEMPTY", true);
    t("TIMEEND", now);
    b("TIMEENDEMPTY", true);
    b("REMINDMELATEST", rnd.Chance(0.05));
    // Only past-dated notes can have been shown, half of them. DATETIMELASTALARM is then the date
    // plus a time of day, written as a float; otherwise it holds the filler day.
    const bool shown = !n.dateEmpty && n.date < base && rnd.Chance(0.5);
    b("DATETIMELASTALARMEMPTY", !shown);
    v.insert(QStringLiteral("DATETIMELASTALARM"), L::Float(shown ? n.date + TimeOfDay(rnd) : created));
    b("COMPLETERECORD", n.complete);
    b("SHOWALARMFORM", shown);
    v.insert(QStringLiteral("ACTIONTEXT"), L::Text(n.action ? BenchText::ActionText(rnd) : QString()));
    b("ACTIONRUN", n.action && shown);
    b("EXPIRATIONUSE", n.expirationUse);

    // Every written column but KEYRECORD, which waits for the note's key.
    const QStringList& columns = TNoteBookSchema::AlarmInsertColumns();
    QStringList values;
    values.reserve(columns.size());
    for (const QString& c : columns) {
        if (c == QLatin1String("KEYRECORD"))
            continue;
        const auto it = v.constFind(c);
        if (it == v.cend())
            throw std::logic_error("no generated value for TBALARM." + c.toStdString());
        values << *it;
    }
    if (v.size() != values.size())
        throw std::logic_error("generated a TBALARM column the insert does not write");
    return values.join(QLatin1Char(','));
}

// Uses the same column list as AlarmValues, so each queued row, key first, lines up with it.
void TBenchBookWriter::FlushAlarms(TQuery& q) {
    if (pendingAlarms_.isEmpty())
        return;
    // Several rows per statement: parsing the 93 column names is most of the cost of a row.
    q.SetSQL(QStringLiteral("INSERT INTO TBALARM (") +
             TNoteBookSchema::AlarmInsertColumns().join(QLatin1Char(',')) + QStringLiteral(") VALUES ") +
             pendingAlarms_.join(QLatin1Char(',')) + QLatin1Char(';'));
    q.ExecSQL();
    pendingAlarms_.clear();
}
