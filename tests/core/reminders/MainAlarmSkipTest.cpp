// The scan skips reminders whose quiet bounds lie ahead. These tests run the same random note
// book through two engines, one skipping and one looking at every reminder on every tick, and
// require the same due entries, statements and actions at every tick.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <random>

#include "ReminderTestSupport.h"
#include "TActionText.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TMainAlarm.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TTransaction.h"
#include "TestSupport.h"

using namespace ReminderTest;

namespace {

// Wraps one Mersenne Twister seeded per run, so a seed always yields the same note book, ticks and
// answers. Every draw comes from this one engine in call order, so adding or moving a draw changes
// everything after it for that seed.
class TRandom {
  public:
    explicit TRandom(unsigned seed) : engine_(seed) {}
    // Both bounds are included, so Between(0, 9) picks any of ten values. A new distribution is
    // built per call, so no state is kept beyond the engine.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    // Returns true with probability p, as bernoulli_distribution does; p must lie in [0, 1].
    bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }

  private:
    std::mt19937 engine_;
};

// Every random date is drawn within four days of this moment. The ticks of RunRandom start four
// days before it.
const QDateTime kBase = At(2024, 5, 12, 9, 30);

// How often the settings whose quiet bounds are hardest to get right turn up.
struct TProfile {
    // Each double is a probability that RandomAlarm passes to Chance. remind switches the reminder
    // on, activeWindow fills the active period and time bounds, action attaches a program, and
    // recurring turns on a recurrence.
    double remind;
    double activeWindow;
    double action;
    double recurring;
    // The recurrence kind is drawn from 0..6+regularWeight, and every value from 6 up becomes the
    // regular case. With 3, regular gets 4 of 10 outcomes instead of 1 of 7.
    int regularWeight;  // extra chances of a regular recurrence
};
// kMixed keeps the plain proportions. kQuietPaths raises the chances of active windows, actions
// and recurrences, and adds regular weight.
const TProfile kMixed{0.7, 0.3, 0.2, 0.6, 0};
const TProfile kQuietPaths{0.4, 0.6, 0.5, 0.8, 3};

// A reminder with any mix of settings, dates within a few days of kBase.
RAlarm RandomAlarm(TRandom& rnd, const TProfile& profile) {
    // base is kBase as a day number. moment() adds a whole number of minutes within ±4 days
    // (4·1440 minutes), so a draw of 720 gives base + 0.5. time() gives a fraction of a day on a
    // minute boundary.
    const double base = DayNumbers::FromDateTime(kBase);
    auto moment = [&] { return base + rnd.Between(-4 * 1440, 4 * 1440) / 1440.0; };
    auto time = [&] { return rnd.Between(0, 1439) / 1440.0; };
    // Key 0 is a placeholder; TComparison writes the saved note's key into KEYRECORD.
    RAlarm a = NoteAlarm(0);
    RRemind& m = a.Remind;
    m.REMIND = rnd.Chance(profile.remind);
    m.REMINDCOUNT = rnd.Between(-2, 90);
    m.REMINDTYPETIME = rnd.Between(0, 4);
    // REMINDWHEN is 0 four times in five, and otherwise 1 or 2.
    m.REMINDWHEN = rnd.Chance(0.8) ? 0 : rnd.Between(1, 2);
    m.REMINDEVERYCOUNT = rnd.Between(0, 20);
    m.REMINDEVERYTYPETIME = rnd.Between(0, 4);
    if (rnd.Chance(profile.activeWindow)) {
        m.REMINDACTIVEPERIOD = rnd.Chance(0.5);
        m.REMINDACTIVETIME = rnd.Chance(0.7);
        m.REMINDACTIVEAFTER = rnd.Chance(0.6);
        m.REMINDACTIVEBEFORE = rnd.Chance(0.6);
        // Period bounds are whole day numbers because trunc drops the time, while time bounds are
        // day fractions. Each bound lands independently, so an after-bound later than the
        // before-bound turns up too.
        m.REMINDACTIVEAFTERDATE = std::trunc(moment());
        m.REMINDACTIVEBEFOREDATE = std::trunc(moment());
        m.REMINDACTIVEAFTERTIME = time();
        m.REMINDACTIVEBEFORETIME = time();
    }
    a.DATEBEGINEMPTY = rnd.Chance(0.1);
    a.DATEBEGIN = std::trunc(moment());
    a.TIMEBEGINEMPTY = rnd.Chance(0.3);
    a.TIMEBEGIN = time();
    a.DATEENDEMPTY = rnd.Chance(0.6);
    // The end lies from one day before to two days after the begin, so ends that come before the
    // begin are generated as well.
    a.DATEEND = a.DATEBEGIN + rnd.Between(-1, 2);
    a.TIMEENDEMPTY = rnd.Chance(0.5);
    a.TIMEEND = time();
    a.REMINDMELATEST = rnd.Chance(0.15);
    a.DATETIMELASTALARMEMPTY = rnd.Chance(0.5);
    a.DATETIMELASTALARM = moment();
    a.COMPLETERECORD = rnd.Chance(0.15);
    a.SHOWALARMFORM = rnd.Chance(0.3);
    a.EXPIRATIONUSE = rnd.Chance(0.3);
    a.EXPIRATIONDELETEALARM = rnd.Chance(0.4);
    a.TRANSFERTHETASKTOCURRENTTIME = rnd.Chance(0.3);
    a.DONOTUSEREMIND = rnd.Chance(0.3);
    a.COPYTHETASKFORTHENEXTDATE = rnd.Chance(0.2);
    if (rnd.Chance(profile.action)) {
        a.ACTION_ = true;
        // The action runs /bin/true through the recording runner. Only the number of runner calls
        // is compared between the sides.
        a.ACTIONTEXT = TActionText::EncodeAction(QStringLiteral("t"), QStringLiteral("/bin/true"), QString(),
                                                 QString(), QStringLiteral("0"));
        a.ACTIONRUN = rnd.Chance(0.3);
    }
    if (rnd.Chance(profile.recurring)) {
        a.NOTREPETITION = false;
        // The start is split the way the fields hold it: the whole day as the date and the
        // remainder as the time.
        const double start = moment();
        a.REPETITIONONCESTARTDATE = std::trunc(start);
        a.REPETITIONONCESTARTTIME = start - std::trunc(start);
        switch (std::min(6, rnd.Between(0, 6 + profile.regularWeight))) {
            case 0:
                a.REPETITIONONCE = true;
                break;
            case 1:
                a.REPETITIONHOURLY = true;
                a.REPETITIONHOURLYEVERYHOUR = rnd.Between(0, 3);
                a.REPETITIONHOURLYEVERYMIN = rnd.Between(0, 3) * 15;
                break;
            case 2:
                a.REPETITIONDAYLY = true;
                // Now and then no interval at all, which never fires.
                a.REPETITIONDAYLYEVERYDAY = rnd.Chance(0.1) ? 0 : rnd.Between(1, 2);
                break;
            case 3:
                a.REPETITIONWEEKLY = true;
                a.REPETITIONWEEKLYEVERYWEEKCOUNT = rnd.Chance(0.4);
                a.REPETITIONWEEKLYEVERYWEEK = rnd.Between(0, 1);
                a.REPETITIONWEEKLYEVERYWEEKEVEN = rnd.Chance(0.3);
                a.REPETITIONWEEKLYEVERYWEEKODD = rnd.Chance(0.3);
                a.REPETITIONWEEKLYEVERYWEEKMONTH = rnd.Chance(0.5);
                a.REPETITIONWEEKLYEVERYWEEKMONTH_2 = rnd.Chance(0.5);
                a.REPETITIONWEEKLYEVERYWEEKMONTH_3 = rnd.Chance(0.5);
                a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE = rnd.Between(0, 6);
                a.REPETITIONWEEKLYTYPEDAY_1 = rnd.Chance(0.4);
                a.REPETITIONWEEKLYTYPEDAY_3 = rnd.Chance(0.4);
                a.REPETITIONWEEKLYTYPEDAY_7 = rnd.Chance(0.4);
                break;
            case 4:
                a.REPETITIONMONTLY = true;
                a.REPETITIONMONTLYEVERYCOUNT = rnd.Between(0, 31);
                a.REPETITIONMONTLYEVERYDAYOFMONTH = rnd.Chance(0.5);
                a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = rnd.Chance(0.5);
                a.REPETITIONMONTLYMONTHTYPE = rnd.Chance(0.7) ? 0 : rnd.Between(4, 6);
                break;
            case 5:
                a.REPETITIONANNULARY = true;
                a.REPETITIONANNULARYCOUNT = rnd.Chance(0.1) ? 0 : 1;
                // The start moves a year back, so the drawn moment lies one year after the
                // recurrence's start.
                a.REPETITIONONCESTARTDATE -= 365;
                break;
            default:
                a.REPETITIONREGULAR = true;
                a.REPETITIONREGULAREVERY = rnd.Between(0, 20);
                a.REPETITIONREGULAREVERYTYPETIME = rnd.Between(0, 4);
                a.REPETITIONREGULARAFTER = rnd.Chance(0.5);
                a.REPETITIONREGULAREVENTTYPE = rnd.Between(0, 5);
                break;
        }
    }
    return a;
}

// The statements, new notes' GUIDs masked (each side makes its own).
std::vector<std::string> Statements(const QStringList& log) {
    // Matches braced GUIDs of 36 uppercase hex or dash characters. Each side creates its own
    // copies with different GUIDs, so these are masked before statements are compared.
    static const QRegularExpression guid(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    QStringList masked;
    // s is taken by value, so replace changes the copy and leaves the log untouched.
    for (QString s : log)
        masked << s.replace(guid, QStringLiteral("{GUID}"));
    return Strings(masked);
}

// One note book and an engine over it.
struct TSide {
    QString path;
    TDbConnection db;
    std::unique_ptr<TQuery> query;
    TFakeClock clock;
    TRecordingRunner runner;
    std::unique_ptr<TMainAlarm> engine;
    QStringList log;

    // The engine is built before the statement log is attached, so whatever it runs while loading
    // stays out of log. The first tick's comparison therefore starts empty.
    void Open(const QString& file, bool skip, const QDateTime& started) {
        path = file;
        db.Open(file);
        db.Execute(QStringLiteral("PRAGMA synchronous=OFF;"));  // many small commits; the file is scratch
        query = std::make_unique<TQuery>(db);
        clock.now = kBase;
        engine = std::make_unique<TMainAlarm>(*query, clock, runner, started);
        // This flag is the only difference between the two sides.
        engine->SetSkipQuiet(skip);
        db.SetStatementLog([this](const QString& s) { log << s; });
    }
    // The clock and the checked moment are set to the same t. Due keys are returned in engine
    // order, as strings.
    QStringList Tick(const QDateTime& t) {
        clock.now = t;
        engine->Check(*query, t);
        QStringList due;
        for (int i = 0; i < engine->DueCount(); ++i)
            due << QString::number(engine->DueAt(i).NoteKey);
        return due;
    }
};

// Two copies of one note book holding these reminders, one engine over each.
class TComparison {
  public:
    // The reminders are written once, in a single transaction, into the first file. The connection
    // closes at the end of the block, and only then is the file copied. Both sides therefore start
    // from identical rows and keys.
    TComparison(const std::vector<RAlarm>& alarms, const QDateTime& started) {
        EXPECT_TRUE(dir_.isValid());
        const QString first = TestSupport::MakeNoteBook(dir_.path(), QStringLiteral("skip.nnm"));
        {
            TDbConnection db;
            db.Open(first);
            TQuery query(db);
            TTransaction tx(db);
            int n = 0;
            // a is a copy, so setting KEYRECORD leaves the caller's vector unchanged.
            for (RAlarm a : alarms) {
                TNoteTransfer note;
                note.SetTitle(QStringLiteral("Note %1").arg(++n));
                note.SetDate(a.DATEBEGIN, a.DATEBEGINEMPTY);
                note.SetTime(a.TIMEBEGIN, a.TIMEBEGINEMPTY);
                note.Save(true, query);
                a.KEYRECORD = qint32(note.Key());
                TAlarmTransfer::SaveAlarm(query, a);
            }
            tx.Commit();
        }
        const QString second = dir_.filePath(QStringLiteral("all.nnm"));
        EXPECT_TRUE(QFile::copy(first, second));
        skip_.Open(first, true, started);
        all_.Open(second, false, started);
    }

    // One tick on both sides; false (with a failure) when they differ. Busy: anything happened.
    bool Tick(const QDateTime& t, QStringList* due, bool* busy) {
        SCOPED_TRACE(t.toString(Qt::ISODateWithMs).toStdString());
        *due = skip_.Tick(t);
        const QStringList dueAll = all_.Tick(t);
        // Due lists are compared in order. The EXPECT lines report every difference, while same
        // repeats the checks so the caller can ASSERT and stop at the first tick where the sides
        // diverge.
        EXPECT_EQ(Strings(*due), Strings(dueAll));
        EXPECT_EQ(Statements(skip_.log), Statements(all_.log));
        EXPECT_EQ(skip_.runner.calls.size(), all_.runner.calls.size());
        const bool same = *due == dueAll && Statements(skip_.log) == Statements(all_.log) &&
                          skip_.runner.calls.size() == all_.runner.calls.size();
        *busy = !due->isEmpty() || !skip_.log.isEmpty();
        // The logs are cleared so the next comparison sees only that tick's statements.
        skip_.log.clear();
        all_.log.clear();
        return same;
    }

    // The user answers the pop-up of note key, the same way on both sides.
    bool Answer(qint64 key, int choice, const QDateTime& t) {
        // Both sides get identical calls in the same order, so any statement difference comes from
        // the engines themselves.
        for (TSide* side : {&skip_, &all_}) {
            TMainAlarm& e = *side->engine;
            TQuery& q = *side->query;
            switch (choice) {
                case 0:  // closed, remind again
                    e.SetRemindLatest(q, key, kRecordTypeNote, true, 10, 0);
                    e.SetSuppressed(key, kRecordTypeNote, true);
                    e.SetLastAlarm(q, key, kRecordTypeNote, t, false);
                    e.SetShowAlarmForm(q, key, kRecordTypeNote, true);
                    break;
                case 1:
                    e.SetComplete(q, key, kRecordTypeNote, true);
                    break;
                case 2:
                    e.SetDeleted(q, key, kRecordTypeNote, true);
                    break;
                default:  // saved in the editor
                    e.SetSuppressed(key, kRecordTypeNote, true);
                    e.Reload(q, key, kRecordTypeNote);
                    break;
            }
        }
        // Only statements are compared here; the effect on due entries shows at the next Tick.
        EXPECT_EQ(Statements(skip_.log), Statements(all_.log));
        const bool same = Statements(skip_.log) == Statements(all_.log);
        skip_.log.clear();
        all_.log.clear();
        return same;
    }

  private:
    QTemporaryDir dir_;
    TSide skip_;
    TSide all_;
};

void RunRandom(unsigned seed, const TProfile& profile, int reminders, int ticks) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TRandom rnd(seed);
    std::vector<RAlarm> alarms;
    for (int i = 0; i < reminders; ++i)
        alarms.push_back(RandomAlarm(rnd, profile));
    // The engines start 4000 s before kBase, while the ticks begin four days earlier, so early
    // ticks lie before the start moment.
    TComparison c(alarms, kBase.addSecs(-4000));
    // Ticks mostly a few seconds apart, now and then minutes or hours: the run stays within the
    // days the reminders' dates spread over.
    QDateTime t = kBase.addDays(-4);
    // Four of ten draws are 3 s, and the mean step is 5053/10 ≈ 505 s. So 500 ticks advance about
    // 2.9 days, less the set-backs, which stays within the ±4 days of the dates.
    const int steps[] = {3, 3, 3, 3, 60, 61, 120, 300, 900, 3600};
    int busyTicks = 0;
    for (int i = 0; i < ticks; ++i) {
        // About 1.5 % of ticks move the clock back by 1 s to 6 h instead of forward.
        if (rnd.Chance(0.015))
            t = t.addSecs(-rnd.Between(1, 6 * 3600));  // the clock set back
        else
            t = t.addSecs(steps[rnd.Between(0, 9)]);
        QStringList due;
        bool busy = false;
        ASSERT_TRUE(c.Tick(t, &due, &busy)) << "tick " << i;
        busyTicks += busy ? 1 : 0;
        // About three due ticks in ten are answered, for a random due key, with choice 0 to 3.
        // Choice 3 takes Answer's default branch.
        if (!due.isEmpty() && rnd.Chance(0.3)) {
            ASSERT_TRUE(
                c.Answer(due[rnd.Between(0, int(due.size()) - 1)].toLongLong(), rnd.Between(0, 3), t));
        }
    }
    // The run exercised the engine.
    EXPECT_GT(busyTicks, ticks / 10);
}

// Three seeds across two profiles make six runs of 120 reminders and 500 ticks each.
TEST(MainAlarmSkip, SkippingQuietRemindersChangesNothing) {
    for (unsigned seed : {1u, 2u, 3u}) {
        RunRandom(seed, kMixed, 120, 500);
        RunRandom(seed, kQuietPaths, 120, 500);
    }
}

// Moments where a quiet bound ends, passed tick by tick.
TEST(MainAlarmSkip, QuietBoundsEndOnTime) {
    std::vector<RAlarm> alarms;
    RAlarm a = NoteAlarm(0);  // due all the time, inside 09:00-17:00
    a.Remind.REMIND = true;
    SetBegin(a, QDate(2024, 5, 10), QTime(8, 0));
    a.Remind.REMINDACTIVEPERIOD = false;
    a.Remind.REMINDACTIVETIME = true;
    a.Remind.REMINDACTIVEAFTER = a.Remind.REMINDACTIVEBEFORE = true;
    a.Remind.REMINDACTIVEAFTERTIME = DayNumbers::FromTime(QTime(9, 0));
    a.Remind.REMINDACTIVEBEFORETIME = DayNumbers::FromTime(QTime(17, 0));
    alarms.push_back(a);
    a.Remind.REMINDACTIVEAFTER = false;  // until 17:00 only
    alarms.push_back(a);
    a = NoteAlarm(0);  // actions at 10:00, no reminder
    SetBegin(a, QDate(2024, 5, 12), QTime(10, 0));
    a.ACTION_ = true;
    a.ACTIONTEXT = TActionText::EncodeAction(QStringLiteral("t"), QStringLiteral("/bin/true"), QString(),
                                             QString(), QStringLiteral("0"));
    alarms.push_back(a);
    a = NoteAlarm(0);  // every 2 minutes counted from the program's start
    SetRepetitionStart(a, At(2024, 5, 1));
    a.REPETITIONREGULAR = true;
    a.REPETITIONREGULAREVERY = 2;
    a.REPETITIONREGULAREVENTTYPE = 0;
    alarms.push_back(a);
    a.REPETITIONREGULAREVENTTYPE = 1;  // every 2 minutes of the hour
    alarms.push_back(a);
    a = NoteAlarm(0);  // a date-only task reminded 90 minutes ahead: the day before at 22:30
    a.Remind.REMIND = true;
    a.Remind.REMINDCOUNT = 90;
    SetBegin(a, QDate(2024, 5, 13));
    alarms.push_back(a);
    // Each alarm here sits at the edge of a quiet bound, and the windows below are placed around
    // those edges. The 09:00 to 17:00 reminders, the 10:00 action, the two-minute regular
    // recurrences, the 22:30 lead on the 12th, the 16:58:30 end and the next morning's 09:00 each
    // fall inside one window.
    a = NoteAlarm(0);  // moved to now once its end has passed
    SetBegin(a, QDate(2024, 5, 12), QTime(9, 0));
    SetEnd(a, QDate(2024, 5, 12), QTime(16, 58, 30));
    a.EXPIRATIONUSE = true;
    alarms.push_back(a);

    // Both engines start at 08:10:20, inside the first window.
    TComparison c(alarms, At(2024, 5, 12, 8, 10, 20));
    int busyTicks = 0;
    // Each window is walked in 3 s steps, both ends included: 201 ticks for the ten minutes, 41
    // for each two-minute window and 61 for the three-minute one, 385 in all.
    for (const auto& [from, to] : {std::pair{At(2024, 5, 12, 8, 10), At(2024, 5, 12, 8, 20)},
                                   std::pair{At(2024, 5, 12, 9, 59), At(2024, 5, 12, 10, 1)},
                                   std::pair{At(2024, 5, 12, 16, 58), At(2024, 5, 12, 17, 1)},
                                   std::pair{At(2024, 5, 12, 23, 59), At(2024, 5, 13, 0, 1)},
                                   std::pair{At(2024, 5, 13, 8, 59), At(2024, 5, 13, 9, 1)}}) {
        for (QDateTime t = from; t <= to; t = t.addSecs(3)) {
            QStringList due;
            bool busy = false;
            ASSERT_TRUE(c.Tick(t, &due, &busy));
            busyTicks += busy ? 1 : 0;
        }
    }
    EXPECT_GT(busyTicks, 100);
}

}  // namespace
