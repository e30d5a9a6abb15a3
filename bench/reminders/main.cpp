// norvo-bench-reminders prepare BOOK [--reminders N]
// norvo-bench-reminders check BOOK [--runs N]
// norvo-bench-reminders load BOOK
//
// prepare: replaces the reminders of BOOK (a copy of the generated note book) by N reminders
//   (default 100,000) of every kind, none of which is due, fires, runs actions or expires during
//   a quarter of an hour of ticks from the bench moment, and proves it with ticks of the engine
//   that must write nothing.
// check: times loading the reminders into the engine and the ticks over them, and prints one line
//   per figure, tab-separated:
//     value  NAME  TEXT  NOTE      a figure without a baseline
//     missed                      a figure missed its goal
// load: opens BOOK as the program does and loads the engine once (timed from outside against the
//   sqlite3 shell reading the same rows).

#include <time.h>

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>
#include <vector>

#include "DayNumbers.h"
#include "IClock.h"
#include "IProgramRunner.h"
#include "TActionText.h"
#include "TAlarmRecurrence.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TMainAlarm.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace {

// A Wednesday inside the generated note book's dates: the first tick, the others three seconds
// apart, as the main window's timer gives them.
const QDateTime kNow(QDate(2024, 6, 12), QTime(10, 17, 23));
constexpr int kTicks = 300;  // a quarter of an hour
QDateTime TickAt(int i) {
    return kNow.addSecs(3 * i);
}
const QDateTime kStarted(QDate(2024, 6, 12), QTime(9, 5, 41));
constexpr double kTickGoalMs = 3.0;  // 0.1% of the three-second period

class TBenchClock final : public IClock {
  public:
    QDateTime Now() const override { return now; }
    QDateTime now = kNow;
};

class TCountingRunner final : public IProgramRunner {
  public:
    void RunProgram(const QString&, const QString&, const QString&, int) override { ++calls; }
    int calls = 0;
};

class TRandom {
  public:
    explicit TRandom(unsigned seed) : engine_(seed) {}
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }

  private:
    std::mt19937_64 engine_;
};

// CPU time of this process (std::clock counts the process's user and system time on Linux).
double CpuMs() {
    return double(std::clock()) * 1e3 / CLOCKS_PER_SEC;
}

int Fail(const QString& message) {
    std::fprintf(stderr, "norvo-bench-reminders: %s\n", qPrintable(message));
    return 1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

bool FiresDuringTheTicks(const RAlarm& a) {
    static const std::vector<AlarmDates::TMoment> moments = [] {
        std::vector<AlarmDates::TMoment> m;
        for (int i = 0; i < kTicks; ++i)
            m.push_back(AlarmDates::MomentOf(DayNumbers::FromDateTime(TickAt(i))));
        return m;
    }();
    const double started = DayNumbers::FromDateTime(kStarted);
    for (const AlarmDates::TMoment& m : moments)
        if (TAlarmRecurrence::Occurrence(a, m, started))
            return true;
    return false;
}

// One reminder that the ticks from kNow on evaluate but find nothing to do for.
RAlarm Generate(TRandom& rnd, qint32 noteKey) {
    const double now = DayNumbers::FromDateTime(kNow);
    const double today = DayNumbers::FromDate(kNow.date());
    auto timeOfDay = [&rnd] { return rnd.Between(6 * 12, 22 * 12) * 5.0 / 1440.0; };
    RAlarm a;
    ResetAlarm(a, kNow);
    a.KEYRECORD = noteKey;
    a.TYPERECORD = kRecordTypeNote;
    RRemind& m = a.Remind;
    m.REMIND = rnd.Chance(0.85);
    m.REMINDTYPETIME = rnd.Between(0, 3);
    const int maxLead[] = {120, 48, 7, 2};
    m.REMINDCOUNT = rnd.Between(0, maxLead[m.REMINDTYPETIME]);
    m.REMINDWHEN = rnd.Chance(0.1) ? 1 : 0;
    m.REMINDEVERY = rnd.Chance(0.2);
    m.REMINDEVERYCOUNT = rnd.Between(30, 60);
    m.SOUNDFILENAME =
        rnd.Chance(0.3) ? QStringLiteral("/usr/share/sounds/alarm-%1.wav").arg(rnd.Between(1, 9)) : QString();
    if (rnd.Chance(0.15)) {
        m.REMINDACTIVEPERIOD = rnd.Chance(0.7);
        m.REMINDACTIVETIME = !m.REMINDACTIVEPERIOD;
        m.REMINDACTIVEAFTER = rnd.Chance(0.7);
        m.REMINDACTIVEBEFORE = rnd.Chance(0.7);
        m.REMINDACTIVEAFTERDATE = today - rnd.Between(0, 30);
        m.REMINDACTIVEBEFOREDATE = today + rnd.Between(0, 90);
        m.REMINDACTIVEAFTERTIME = 8.0 / 24;
        m.REMINDACTIVEBEFORETIME = 18.0 / 24;
    }

    // The task lies ahead, beyond its lead time.
    a.DATEBEGINEMPTY = rnd.Chance(0.05);
    a.DATEBEGIN = today + rnd.Between(30, 400);
    a.TIMEBEGINEMPTY = rnd.Chance(0.3);
    a.TIMEBEGIN = timeOfDay();
    a.DATEENDEMPTY = !rnd.Chance(0.1);
    a.DATEEND = a.DATEBEGIN + rnd.Between(0, 3);
    a.TIMEENDEMPTY = a.DATEENDEMPTY;
    a.TIMEEND = a.TIMEBEGIN + 1.0 / 24;

    a.COMPLETERECORD = rnd.Chance(0.1);
    if (rnd.Chance(0.05)) {  // asked to be reminded again, the interval over after the ticks
        a.REMINDMELATEST = true;
        a.DATETIMELASTALARMEMPTY = false;
        a.DATETIMELASTALARM = now - 1.0 / 1440;
        m.REMINDEVERYTYPETIME = 0;
    }
    a.EXPIRATIONUSE = rnd.Chance(0.2);
    a.EXPIRATIONDELETEALARM = a.EXPIRATIONUSE && rnd.Chance(0.3);
    a.EXPIRATIONKEEPALARM = !a.EXPIRATIONDELETEALARM;
    a.TRANSFERTHETASKTOCURRENTTIME = rnd.Chance(0.5);
    a.LEAVETASKDATE = !a.TRANSFERTHETASKTOCURRENTTIME;
    if (rnd.Chance(0.05)) {
        a.ACTION_ = true;
        a.ACTIONTEXT =
            TActionText::EncodeAction(QStringLiteral("Backup"), QStringLiteral("/usr/bin/true"),
                                      QStringLiteral("--all"), QStringLiteral("/tmp"), QStringLiteral("1"));
        a.ACTIONRUN = rnd.Chance(0.5);
    }

    // Recurrences started in the past whose rule does not hold at the bench moment.
    if (rnd.Chance(0.3)) {
        a.NOTREPETITION = false;
        double start = now - rnd.Between(1, 600) / 1440.0;
        switch (rnd.Between(0, 6)) {
            case 0:
                a.REPETITIONONCE = true;
                start = now + rnd.Between(1, 90);
                break;
            case 1:
                a.REPETITIONHOURLY = true;
                a.REPETITIONHOURLYEVERYHOUR = rnd.Between(1, 12);
                a.REPETITIONHOURLYEVERYMIN = rnd.Between(0, 3) * 15;
                break;
            case 2:
                a.REPETITIONDAYLY = true;
                a.REPETITIONDAYLYEVERYDAY = rnd.Between(1, 3);
                break;
            case 3:
                a.REPETITIONWEEKLY = true;
                a.REPETITIONWEEKLYEVERYWEEKCOUNT = rnd.Chance(0.6);
                a.REPETITIONWEEKLYEVERYWEEK = rnd.Between(1, 2);
                a.REPETITIONWEEKLYEVERYWEEKEVEN = !a.REPETITIONWEEKLYEVERYWEEKCOUNT && rnd.Chance(0.4);
                a.REPETITIONWEEKLYEVERYWEEKODD = !a.REPETITIONWEEKLYEVERYWEEKCOUNT && rnd.Chance(0.4);
                a.REPETITIONWEEKLYEVERYWEEKMONTH = true;
                a.REPETITIONWEEKLYEVERYWEEKMONTH_1 = rnd.Chance(0.5);
                a.REPETITIONWEEKLYEVERYWEEKMONTH_4 = rnd.Chance(0.5);
                a.REPETITIONWEEKLYTYPEDAY_1 = rnd.Chance(0.5);
                a.REPETITIONWEEKLYTYPEDAY_3 = rnd.Chance(0.5);
                a.REPETITIONWEEKLYTYPEDAY_5 = rnd.Chance(0.5);
                break;
            case 4:
                a.REPETITIONMONTLY = true;
                a.REPETITIONMONTLYEVERYCOUNT = rnd.Between(0, 28);
                a.REPETITIONMONTLYEVERYDAYOFMONTH = rnd.Chance(0.7);
                a.REPETITIONMONTLYEVERYDAYSOFENDMONTH = !a.REPETITIONMONTLYEVERYDAYOFMONTH;
                a.REPETITIONMONTLYMONTHTYPE = rnd.Chance(0.2) ? rnd.Between(1, 12) : 0;
                break;
            case 5:
                a.REPETITIONANNULARY = true;
                start = now - rnd.Between(1, 300);
                break;
            default:
                a.REPETITIONREGULAR = true;
                a.REPETITIONREGULAREVERY = rnd.Between(1, 30);
                a.REPETITIONREGULAREVERYTYPETIME = rnd.Between(0, 3);
                a.REPETITIONREGULARAFTER = rnd.Chance(0.5);
                a.REPETITIONREGULARBEFORE = !a.REPETITIONREGULARAFTER;
                a.REPETITIONREGULAREVENTTYPE = rnd.Between(0, 4);
                break;
        }
        a.REPETITIONONCESTARTDATE = DayNumbers::WholeDays(start);
        a.REPETITIONONCESTARTTIME = DayNumbers::Fraction(start);
        // Where the rule would fire during the ticks, the reminder recurs daily from a few hours
        // ago instead.
        if (FiresDuringTheTicks(a)) {
            a.REPETITIONONCE = a.REPETITIONHOURLY = a.REPETITIONWEEKLY = a.REPETITIONMONTLY = false;
            a.REPETITIONANNULARY = a.REPETITIONREGULAR = false;
            a.REPETITIONDAYLY = true;
            a.REPETITIONDAYLYEVERYDAY = 1;
            a.REPETITIONONCESTARTDATE = today;
            a.REPETITIONONCESTARTTIME = 0.1;
        }
    }
    return a;
}

int Prepare(const QString& path, int count) {
    TDbConnection db;
    db.Open(path);
    TNoteBookSchema::Check(db);
    TQuery q(db);
    std::vector<qint32> notes;
    q.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE DELETERECORD = FALSE ORDER BY KEY;"));
    for (q.Open(); !q.Eof(); q.Next())
        notes.push_back(qint32(q.AsInteger(0)));
    q.Close();
    if (notes.empty())
        return Fail(path + QStringLiteral(" has no notes"));

    TRandom rnd(1);
    const QString head = QStringLiteral("INSERT INTO TBALARM (") +
                         TAlarmTransfer::InsertColumns().join(QLatin1Char(',')) + QStringLiteral(") VALUES ");
    TTransaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM TBALARM;"));
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const QString insert =
            TAlarmTransfer::InsertStatement(Generate(rnd, notes[size_t(i) % notes.size()]));
        const qsizetype values = insert.indexOf(QStringLiteral(") VALUES ("));
        rows << insert.mid(values + 9).chopped(1);  // "(...)" without the final ";"
        if (rows.size() == 200 || i + 1 == count) {
            db.Execute(head + rows.join(QLatin1Char(',')) + QLatin1Char(';'));
            rows.clear();
        }
    }
    tx.Commit();

    // Proof: the ticks find nothing due and write nothing, each looking at every reminder.
    TBenchClock clock;
    TCountingRunner runner;
    TMainAlarm engine(q, clock, runner, kStarted);
    engine.SetSkipQuiet(false);
    int written = 0;
    db.SetStatementLog([&written](const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT")))
            ++written;
    });
    int due = 0;
    for (int i = 0; i < kTicks; i += 20) {
        clock.now = TickAt(i);
        engine.Check(q, clock.now);
        due += engine.DueCount();
    }
    db.SetStatementLog({});
    if (engine.Count() != count || engine.DueCount() != 0 || written != 0 || runner.calls != 0)
        return Fail(QStringLiteral(
                        "the prepared reminders are not quiet: %1 loaded, %2 due, %3 statements, %4 actions")
                        .arg(engine.Count())
                        .arg(due)
                        .arg(written)
                        .arg(runner.calls));
    std::printf("%s: %d reminders on %zu notes, none due from %s for %d ticks\n", qPrintable(path), count,
                notes.size(), qPrintable(kNow.toString(Qt::ISODate)), kTicks);
    return 0;
}

int Check(const QString& path, int runs) {
    TDbConnection db;
    db.Open(path);
    TNoteBookSchema::Check(db);
    TQuery q(db);
    TBenchClock clock;
    TCountingRunner runner;
    std::vector<double> loads;
    std::unique_ptr<TMainAlarm> engine;
    for (int r = 0; r < runs; ++r) {
        engine.reset();
        QElapsedTimer t;
        t.start();
        engine = std::make_unique<TMainAlarm>(q, clock, runner, kStarted);
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    int written = 0;
    db.SetStatementLog([&written](const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT")))
            ++written;
    });
    // The first tick after loading looks at every reminder; the later ones skip those whose
    // quiet bounds lie ahead. Each run starts from a freshly loaded engine.
    std::vector<double> firstMs;
    std::vector<double> tickMs;
    std::vector<double> tickCpuMs;
    for (int r = 0; r < runs; ++r) {
        engine = std::make_unique<TMainAlarm>(q, clock, runner, kStarted);
        for (int i = 0; i < kTicks; ++i) {
            clock.now = TickAt(i);
            QElapsedTimer t;
            const double cpu = CpuMs();
            t.start();
            engine->Check(q, clock.now);
            const double ms = t.nsecsElapsed() / 1e6;
            if (i == 0) {
                firstMs.push_back(ms);
            } else {
                tickMs.push_back(ms);
                tickCpuMs.push_back(CpuMs() - cpu);
            }
            if (engine->DueCount() != 0)
                return Fail(QStringLiteral("a reminder became due at ") + clock.now.toString(Qt::ISODate));
        }
    }
    db.SetStatementLog({});
    if (written != 0 || runner.calls != 0)
        return Fail(QStringLiteral("the ticks wrote %1 statements and ran %2 actions")
                        .arg(written)
                        .arg(runner.calls));
    const double tick = Median(tickMs);
    const QString count = QLocale(QLocale::English).toString(engine->Count());
    std::printf("value\tLoadAll of %s reminders (in-process)\t%.1f ms\t\n", qPrintable(count), Median(loads));
    std::printf(
        "value\tCheck over %s reminders, none due\t%.3f ms\tmedian per tick over %d ticks 3 s apart, "
        "goal <= %.0f ms: %s\n",
        qPrintable(count), tick, kTicks - 1, kTickGoalMs, tick <= kTickGoalMs ? "met" : "MISSED");
    std::printf("value\t  CPU time per tick\t%.3f ms\tmedian\n", Median(tickCpuMs));
    std::printf("value\t  first tick after loading\t%.3f ms\tmedian; looks at every reminder\n",
                Median(firstMs));
    if (tick > kTickGoalMs)
        std::printf("missed\n");
    return 0;
}

int Load(const QString& path) {
    TDbConnection db;
    db.Open(path);
    TNoteBookSchema::Check(db);
    TQuery q(db);
    TBenchClock clock;
    TCountingRunner runner;
    const TMainAlarm engine(q, clock, runner, kStarted);
    std::printf("%d\n", engine.Count());
    return 0;
}

int Usage() {
    std::fputs(
        "usage: norvo-bench-reminders prepare BOOK [--reminders N]\n"
        "       norvo-bench-reminders check BOOK [--runs N]\n"
        "       norvo-bench-reminders load BOOK\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 2)
        return Usage();
    auto option = [&args](const char* name, int fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    try {
        if (args[0] == QLatin1String("prepare"))
            return Prepare(args[1], std::max(1, option("--reminders", 100000)));
        if (args[0] == QLatin1String("check"))
            return Check(args[1], std::max(1, option("--runs", 5)));
        if (args[0] == QLatin1String("load"))
            return Load(args[1]);
    } catch (const TDbError& e) {
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    return Usage();
}
