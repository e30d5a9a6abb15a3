/*
 * Tests TPasteContact::Paste, which copies or moves notes into a folder, taking their keys from a
 * clipboard list of strings. The notes are built with the ListSourceFixture database helpers.
 * PasteHostRecorder stands in for IPasteHost: it records the alarm notifications and each progress
 * report, and fails a test if a step arrives after the finished report. The tests compare whole
 * rows as text before and after a paste. They also check percent rounding and which steps are
 * shown, the skipping of unusable keys, what remains after a database error midway, and inputs
 * that must do nothing.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <utility>
#include <vector>

#include "ListSourceFixture.h"
#include "TDbError.h"
#include "TPasteContact.h"

namespace {

struct PasteHostRecorder : IPasteHost {
    void NotifyAlarmsForNote(qint64 key, qint64 folder) override { notified.emplace_back(key, folder); }
    void ShowPasteProgress(bool finished, int current, int mode, int total) override {
        if (finished) {
            ++finishedReports;
            return;
        }
        // ASSERT_EQ only returns from this method, but it still marks the running test as failed.
        ASSERT_EQ(finishedReports, 0) << "a step reported after the end";
        steps.push_back(current);
        modes.insert(mode);
        totals.insert(total);
    }
    // The percentages the window shows: only steps whose percentage is a multiple of 5.
    std::vector<int> ShownPercentages() const {
        std::vector<int> out;
        for (int s : steps)
            if (TPasteContact::IsShownStep(s, *totals.begin()))
                out.push_back(TPasteContact::ProgressPercent(s, *totals.begin()));
        return out;
    }

    // Pairs of (note key, target folder), in the order the host was told.
    std::vector<std::pair<qint64, qint64>> notified;
    std::vector<int> steps;
    QSet<int> modes;
    QSet<int> totals;
    int finishedReports = 0;
};

class PasteContactTest : public ListSourceFixture {
  protected:
    void SetUp() override {
        ListSourceFixture::SetUp();
        // Created after the fixture's SetUp, so the connection is already open.
        query = std::make_unique<TQuery>(db);
    }

    // Every column of the row as text, body included, for before/after comparisons.
    QStringList Row(qint64 key) {
        TQuery q(db);
        q.SetSQL(QStringLiteral("SELECT * FROM TBNOTE WHERE KEY=%1;").arg(key));
        q.Open();
        QStringList out;
        if (q.Eof())
            return out;
        for (int i = 0; i < q.FieldCount(); ++i)
            out << q.FieldName(i) + QLatin1Char('=') +
                       (q.IsNull(i) ? QStringLiteral("NULL") : QString::fromUtf8(q.AsBytes(i)));
        return out;
    }
    QList<qint64> KeysIn(qint64 folder) {
        QList<qint64> keys;
        TQuery q(db);
        // Ordered by key, so lists compare in insertion order.
        q.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE CATEGORY=%1 ORDER BY KEY;").arg(folder));
        for (q.Open(); !q.Eof(); q.Next())
            keys << q.AsInteger(0);
        return keys;
    }
    // The clipboard carries note keys as decimal strings.
    static QStringList Keys(std::initializer_list<qint64> keys) {
        QStringList out;
        for (qint64 k : keys)
            out << QString::number(k);
        return out;
    }

    std::unique_ptr<TQuery> query;
};

TEST_F(PasteContactTest, CopyPastedTwiceMakesTwoNewNotesAndLeavesTheSourceAlone) {
    const qint64 source = Insert(
        QStringLiteral("TITLE,PRIORITY,COLOR,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,ALLCOMPLETE,REMIND,REPETITION,"
                       "ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,GUID_ID,NOTE"),
        QStringLiteral("'Report',1,4,45366,0,0.5,0,1,1,0,1,1,%1,0,'{SOURCE-GUID}',CAST('<p>x</p>' AS BLOB)")
            .arg(folderA));
    // An alarm on the source, so the test can check below that copies get no alarm rows.
    db.Execute(QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD) VALUES (%1,3);").arg(source));
    const QStringList before = Row(source);

    // One recorder per paste, so each paste's reports are checked on their own.
    PasteHostRecorder host[2];
    const QStringList clipboard = Keys({source});
    for (PasteHostRecorder& h : host)
        EXPECT_EQ(TPasteContact::Paste(query.get(), TPasteContact::Copy, folderB, &clipboard, &h), 1);

    EXPECT_EQ(Row(source), before);
    const QList<qint64> copies = KeysIn(folderB);
    ASSERT_EQ(copies.size(), 2);
    // Seeded with the source's GUID. Three distinct values at the end mean that each copy got a
    // GUID differing from the source and from the other copy.
    QSet<QString> guids{
        Value(QStringLiteral("SELECT GUID_ID FROM TBNOTE WHERE KEY=%1;").arg(source)).toString()};
    for (qint64 copy : copies) {
        SCOPED_TRACE(copy);
        guids.insert(Value(QStringLiteral("SELECT GUID_ID FROM TBNOTE WHERE KEY=%1;").arg(copy)).toString());
        // Same row apart from the key, the folder and the GUID; not deleted.
        QStringList row = Row(copy);
        QStringList expected = before;
        // Blanks the values of KEY, CATEGORY and GUID_ID in both lists but keeps the field names,
        // so every other column still compares position by position.
        for (QStringList* r : {&row, &expected})
            for (QString& field : *r)
                if (field.startsWith(QLatin1String("KEY=")) || field.startsWith(QLatin1String("CATEGORY=")) ||
                    field.startsWith(QLatin1String("GUID_ID=")))
                    field = field.section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(row, expected);
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(copy)).toInt(),
                  0);
    }
    EXPECT_EQ(guids.size(), 3);
    for (const PasteHostRecorder& h : host) {
        EXPECT_TRUE(h.notified.empty());  // only a cut tells the alarm engine
        EXPECT_EQ(h.modes, QSet<int>{TPasteContact::Copy});
        EXPECT_EQ(h.finishedReports, 1);
    }
}

TEST_F(PasteContactTest, CutIntoTheBinMovesInPlaceAndNotifiesEachNote) {
    const qint64 n1 = AddNote(QStringLiteral("one"), folderA);
    const qint64 n2 = AddNote(QStringLiteral("two"), folderA);
    const qint64 n3 = AddNote(QStringLiteral("three"), folderB);
    // Gives each note a distinct GUID and body, so the move can be shown to keep them.
    db.Execute(
        QStringLiteral("UPDATE TBNOTE SET GUID_ID='{G'||KEY||'}',NOTE=CAST('<p>'||KEY||'</p>' AS BLOB);"));
    std::vector<QStringList> before{Row(n1), Row(n2), Row(n3)};

    PasteHostRecorder host;
    const QStringList clipboard = Keys({n1, n2, n3});
    EXPECT_EQ(TPasteContact::Paste(query.get(), TPasteContact::Cut, binKey, &clipboard, &host), 3);

    EXPECT_EQ(KeysIn(binKey), (QList<qint64>{n1, n2, n3}));
    // Still three rows: a cut moves the notes in place instead of copying them.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")).toInt(), 3);
    const std::vector<std::pair<qint64, qint64>> expected{{n1, binKey}, {n2, binKey}, {n3, binKey}};
    // One notification per note, in clipboard order, naming the target folder.
    EXPECT_EQ(host.notified, expected);
    // Only the folder changed.
    const qint64 keys[] = {n1, n2, n3};
    for (size_t i = 0; i < 3; ++i) {
        QStringList after = Row(keys[i]);
        // The category is replaced by a placeholder in both lists: "after" holds the known bin
        // key, "before" holds any value.
        after.replaceInStrings(QStringLiteral("CATEGORY=%1").arg(binKey), QStringLiteral("CATEGORY=?"));
        before[i].replaceInStrings(QRegularExpression(QStringLiteral("^CATEGORY=.*")),
                                   QStringLiteral("CATEGORY=?"));
        EXPECT_EQ(after, before[i]);
    }
    EXPECT_EQ(host.modes, QSet<int>{TPasteContact::Cut});
}

// Forty notes give 2.5 percent per step. Odd steps end in .5 and round to even (1→2, 3→8, 5→12),
// so they are never a multiple of 5. Even steps give 5, 10 … 100, so 20 of the 40 steps are shown.
TEST_F(PasteContactTest, FortyNotesShowProgressAtEveryFifthPercentOnly) {
    QStringList clipboard;
    for (int i = 0; i < 40; ++i)
        clipboard << QString::number(AddNote(QStringLiteral("n%1").arg(i), folderA));

    PasteHostRecorder host;
    TPasteContact::Paste(query.get(), TPasteContact::Copy, folderB, &clipboard, &host);

    std::vector<int> steps(40);
    for (int i = 0; i < 40; ++i)
        steps[size_t(i)] = i + 1;
    // Every note is reported as a step, including those whose percent is not shown.
    EXPECT_EQ(host.steps, steps);
    EXPECT_EQ(host.totals, QSet<int>{40});
    std::vector<int> shown;
    for (int p = 5; p <= 100; p += 5)
        shown.push_back(p);
    EXPECT_EQ(host.ShownPercentages(), shown);
    EXPECT_EQ(host.finishedReports, 1);
}

TEST_F(PasteContactTest, PercentRoundsHalvesToEven) {
    struct Case {
        int current, total, percent;
    } cases[] = {{1, 8, 12}, {3, 8, 38},  {5, 8, 62},  {1, 40, 2},  {3, 40, 8}, {1, 3, 33},
                 {2, 3, 67}, {1, 200, 0}, {3, 200, 2}, {7, 7, 100}, {0, 0, 0},  {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.total);
        EXPECT_EQ(TPasteContact::ProgressPercent(c.current, c.total), c.percent);
    }
    // A total of 0 never shows a step, although 0 is a multiple of 5.
    EXPECT_FALSE(TPasteContact::IsShownStep(0, 0));
}

TEST_F(PasteContactTest, VanishedAndMalformedKeysAreSkipped) {
    const qint64 kept = AddNote(QStringLiteral("kept"), folderA);
    const qint64 purged = AddNote(QStringLiteral("purged"), folderA);
    // Removed from the table, so its key names no note.
    db.Execute(QStringLiteral("DELETE FROM TBNOTE WHERE KEY=%1;").arg(purged));

    for (int mode : {int(TPasteContact::Copy), int(TPasteContact::Cut)}) {
        SCOPED_TRACE(mode);
        PasteHostRecorder host;
        // A non-numeric entry, a vanished key, an empty string and one real key.
        const QStringList clipboard{QStringLiteral("x1"), QString::number(purged), QString(),
                                    QString::number(kept)};
        EXPECT_EQ(TPasteContact::Paste(query.get(), mode, folderB, &clipboard, &host), 1);
        // Every clipboard entry counts as a step, including the skipped ones.
        EXPECT_EQ(host.steps, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE KEY=%1;").arg(purged)).toInt(), 0);
        if (mode == TPasteContact::Cut) {
            EXPECT_EQ(host.notified, (std::vector<std::pair<qint64, qint64>>{{kept, folderB}}));
        }
    }
    // After both passes, folderB holds the copy made by Copy and the note moved by Cut.
    EXPECT_EQ(KeysIn(folderB).size(), 2);  // the copy and the moved note
}

TEST_F(PasteContactTest, AnErrorMidwayKeepsTheNotesPastedBeforeIt) {
    // A note book that refuses to store one of the notes (the fixture's own inserts carry no GUID).
    db.Execute(
        QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON TBNOTE WHEN NEW.TITLE='bad' AND "
                       "NEW.GUID_ID IS NOT NULL "
                       "BEGIN SELECT RAISE(ABORT,'refused'); END;"));
    // Blocks moving the note titled bad into another folder, so Cut fails on it as well.
    db.Execute(QStringLiteral(
        "CREATE TRIGGER refuse_update BEFORE UPDATE OF CATEGORY ON TBNOTE WHEN NEW.TITLE='bad' "
        "BEGIN SELECT RAISE(ABORT,'refused'); END;"));
    for (int mode : {int(TPasteContact::Copy), int(TPasteContact::Cut)}) {
        SCOPED_TRACE(mode);
        // Fresh folders for each mode keep the counts of the two passes apart.
        const qint64 source = AddFolder(allKey, QStringLiteral("S%1").arg(mode), false, false, true);
        const qint64 target = AddFolder(allKey, QStringLiteral("T%1").arg(mode), false, false, true);
        const qint64 first = AddNote(QStringLiteral("first"), source);
        const qint64 bad = AddNote(QStringLiteral("bad"), source);
        const qint64 last = AddNote(QStringLiteral("last"), source);
        PasteHostRecorder host;
        const QStringList clipboard = Keys({first, bad, last});
        // The TDbError leaves Paste uncaught, yet no transaction is left open and the first note
        // stays pasted.
        EXPECT_THROW(TPasteContact::Paste(query.get(), mode, target, &clipboard, &host), TDbError);

        EXPECT_FALSE(db.InTransaction());
        const QList<qint64> pasted = KeysIn(target);
        ASSERT_EQ(pasted.size(), 1);
        EXPECT_EQ(Value(QStringLiteral("SELECT TITLE FROM TBNOTE WHERE KEY=%1;").arg(pasted[0])).toString(),
                  QStringLiteral("first"));
        // Only the first step is reported before the failure, but the finished report is still
        // sent once.
        EXPECT_EQ(host.steps, std::vector<int>{1});
        EXPECT_EQ(host.finishedReports, 1);
        // Copy leaves all three notes in the source; Cut moved the first one out, leaving two.
        EXPECT_EQ(KeysIn(source).size(), mode == TPasteContact::Copy ? 3 : 2);
    }
}

TEST_F(PasteContactTest, NothingHappensWithoutQueryListOrMode) {
    const qint64 n = AddNote(QStringLiteral("n"), folderA);
    const QStringList clipboard = Keys({n});
    PasteHostRecorder host;
    log.clear();
    // A null query, a null list and the Empty mode each return 0.
    EXPECT_EQ(TPasteContact::Paste(nullptr, TPasteContact::Copy, folderB, &clipboard, &host), 0);
    EXPECT_EQ(TPasteContact::Paste(query.get(), TPasteContact::Copy, folderB, nullptr, &host), 0);
    EXPECT_EQ(TPasteContact::Paste(query.get(), TPasteContact::Empty, folderB, &clipboard, &host), 0);
    // None of the three calls runs any SQL or reports progress.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(host.finishedReports, 0);
}

}  // namespace
