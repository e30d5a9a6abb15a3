/*
 * Tests how TNoteTransfer moves one note between its fields and a TBNOTE row in a fresh temporary
 * note book: Save inserts or updates, Load reads back, and MarkDeleted flags a row.
 * TNoteBodyDocument turns the body bytes into a QTextDocument and back. The fixture records every
 * SQL statement the connection runs. Tests can therefore compare the exact statement text as well
 * as the stored values, which are read back with their SQLite storage class. Sample builds a fully
 * populated note that several tests start from.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "DayNumbers.h"
#include "TDbConnection.h"
#include "TNoteBodyDocument.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

class NoteTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        // Statements are appended in the order they run, so tests can read the first and last ones
        // or search for one by prefix.
        db.SetStatementLog([this](const QString& s) { log << s; });
    }
    // One column of one note, as SQLite holds it.
    QVariant Column(qint64 key, const QString& column) {
        TQuery q(db);
        // typeof returns the storage class. Column uses it to tell NULL from an empty text or
        // blob, and an integer from a real.
        q.SetSQL(QStringLiteral("SELECT %1, typeof(%1) FROM TBNOTE WHERE KEY=%2;").arg(column).arg(key));
        q.Open();
        // A missing row and a NULL value both give an invalid QVariant, which the tests check with
        // isValid.
        if (q.Eof() || q.AsString(1) == QLatin1String("null"))
            return QVariant();
        if (q.AsString(1) == QLatin1String("real"))
            return q.AsFloat(0);
        if (q.AsString(1) == QLatin1String("integer"))
            return q.AsInteger(0);
        if (q.AsString(1) == QLatin1String("blob"))
            return q.AsBytes(0);
        return q.AsString(0);
    }
    // Returns the earliest logged statement that starts with head, or an empty string if none
    // does.
    QString Logged(const QString& head) const {
        for (const QString& s : log)
            if (s.startsWith(head))
                return s;
        return QString();
    }
    // The title's apostrophes check quote doubling ('O''Neil''s list' in the insert). 2024-03-15
    // is day 45366 in the expected SQL, and the added 0.75 checks that only the whole day is kept.
    // 13:00 is 13/24, written as 0.541666666666667.
    static TNoteTransfer Sample() {
        TNoteTransfer n;
        n.SetTitle(QStringLiteral("O'Neil's list"));
        n.SetPriority(1);
        n.SetColor(4);
        n.SetDate(DayNumbers::FromDate(QDate(2024, 3, 15)) + 0.75, false);  // the time part is dropped
        n.SetTime(DayNumbers::FromTime(QTime(13, 0)), false);
        n.SetComplete(true);
        n.SetRemind(true);
        n.SetRepetition(false);
        n.SetAction(true);
        n.SetExpirationUse(false);
        n.SetCategory(7);
        n.SetBody(QByteArray("<p>body</p>"));
        return n;
    }

    QTemporaryDir dir;
    TDbConnection db;
    QStringList log;
};

TEST_F(NoteTransferTest, InsertWritesTheRowANewGuidAndTheBodyInOneTransaction) {
    TQuery query(db);
    TNoteTransfer note = Sample();
    note.Save(true, query);
    ASSERT_GT(note.Key(), 0);
    // Snapshot taken before the second Save, so the first and last checks below refer to the first
    // insert only.
    const QStringList saved = log;

    const QString guid = Column(note.Key(), QStringLiteral("GUID_ID")).toString();
    // The GUID must be braced uppercase hex in groups of 8-4-4-4-12.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    // The insert writes DELETERECORD as FALSE and booleans as TRUE/FALSE literals, with GUID_ID
    // last. NOTE is not in this statement, so the body reaches the row by another statement in the
    // same save.
    EXPECT_EQ(Logged(QStringLiteral("INSERT")),
              QStringLiteral(
                  "INSERT INTO TBNOTE (TITLE,PRIORITY,DATE_,TIME_,COLOR,DELETERECORD,DATEEMPTY,TIMEEMPTY,"
                  "ALLCOMPLETE,REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,GUID_ID) VALUES ('O''Neil''s "
                  "list',1,45366,0.541666666666667,4,FALSE,FALSE,FALSE,TRUE,TRUE,FALSE,TRUE,FALSE,7,'") +
                  guid + QStringLiteral("');"));
    EXPECT_EQ(Column(note.Key(), QStringLiteral("NOTE")).toByteArray(), QByteArray("<p>body</p>"));
    EXPECT_EQ(Column(note.Key(), QStringLiteral("DELETERECORD")).toLongLong(), 0);
    // The whole save runs inside BEGIN IMMEDIATE … COMMIT, and the new key is fetched with SELECT
    // @@IDENTITY.
    EXPECT_EQ(saved.first().toStdString(), "BEGIN IMMEDIATE;");
    EXPECT_EQ(saved.last().toStdString(), "COMMIT;");
    EXPECT_TRUE(saved.contains(QStringLiteral("SELECT @@IDENTITY;")));

    // A second insert of the same fields is a new row with a GUID of its own.
    note.Save(true, query);
    // Save(true) replaced Key() with the second row's key, so this reads the new row.
    EXPECT_NE(Column(note.Key(), QStringLiteral("GUID_ID")).toString(), guid);

    TNoteTransfer back;
    ASSERT_TRUE(back.Load(note.Key(), query));
    EXPECT_EQ(back.Title(), QStringLiteral("O'Neil's list"));
    EXPECT_EQ(back.Priority(), 1);
    EXPECT_EQ(back.Color(), 4);
    // The 0.75 added in Sample is gone after the round trip; only the whole day 45366 remains.
    EXPECT_EQ(back.Date(), DayNumbers::FromDate(QDate(2024, 3, 15)));
    // Compared as a QTime rather than as a raw double, so the 15-digit value written in the SQL
    // still matches 13:00.
    EXPECT_EQ(DayNumbers::ToTime(back.Time()), QTime(13, 0));
    EXPECT_FALSE(back.DateEmpty());
    EXPECT_FALSE(back.TimeEmpty());
    EXPECT_TRUE(back.Complete());
    EXPECT_TRUE(back.Remind());
    EXPECT_FALSE(back.Repetition());
    EXPECT_TRUE(back.Action());
    EXPECT_FALSE(back.ExpirationUse());
    EXPECT_EQ(back.Category(), 7);
    EXPECT_EQ(back.Body(), QByteArray("<p>body</p>"));
}

TEST_F(NoteTransferTest, EmptyFlagsWriteNullWhateverTheValue) {
    TQuery query(db);
    TNoteTransfer note = Sample();
    // With the empty flag set, the date 45000 and the time 0.5 must not reach the row.
    note.SetDate(45000, true);
    note.SetTime(0.5, true);
    note.SetBody(QByteArray());
    note.Save(true, query);
    // An invalid QVariant from Column means the column is NULL.
    EXPECT_FALSE(Column(note.Key(), QStringLiteral("DATE_")).isValid());
    EXPECT_FALSE(Column(note.Key(), QStringLiteral("TIME_")).isValid());
    // SQLite stores TRUE as the integer 1.
    EXPECT_EQ(Column(note.Key(), QStringLiteral("DATEEMPTY")).toLongLong(), 1);
    EXPECT_EQ(Column(note.Key(), QStringLiteral("TIMEEMPTY")).toLongLong(), 1);
    // No body is stored as an empty value, not NULL.
    const QVariant body = Column(note.Key(), QStringLiteral("NOTE"));
    ASSERT_TRUE(body.isValid());
    EXPECT_TRUE(body.toByteArray().isEmpty());
}

TEST_F(NoteTransferTest, UpdateRewritesTheFieldsButNeverGuidOrDeletion) {
    TQuery query(db);
    TNoteTransfer note = Sample();
    note.Save(true, query);
    const qint64 key = note.Key();
    // Deletion, delete date and GUID are set behind the transfer's back, to prove that Save(false)
    // leaves them alone.
    db.Execute(
        QStringLiteral("UPDATE TBNOTE SET DELETERECORD=1, DATEDELETE=45000, GUID_ID='{guid}' WHERE KEY=%1;")
            .arg(key));
    // Cleared so Logged finds the update statements, not those of the insert.
    log.clear();

    note.SetTitle(QStringLiteral("Renamed"));
    // The date value 0 is ignored because of the empty flag: the update writes DATE_ = NULL and
    // DATEEMPTY = TRUE. The category -3 is written as it stands.
    note.SetDate(0, true);
    note.SetCategory(-3);
    note.SetBody(QByteArray("new"));
    note.Save(false, query);
    EXPECT_EQ(note.Key(), key);
    // The field update names neither GUID_ID, DELETERECORD, DATEDELETE nor NOTE. The prefix picks
    // it out from the separate statement that stores the body, which is checked below.
    EXPECT_EQ(
        Logged(QStringLiteral("UPDATE TBNOTE SET TITLE")),
        QStringLiteral("UPDATE TBNOTE SET TITLE = 'Renamed', PRIORITY = 1, DATE_ = NULL, TIME_ = "
                       "0.541666666666667, COLOR = 4, DATEEMPTY = TRUE,TIMEEMPTY = FALSE,ALLCOMPLETE = "
                       "TRUE,REMIND = TRUE,REPETITION = FALSE,ACTION_ = TRUE,CATEGORY = -3,EXPIRATIONUSE = "
                       "FALSE WHERE KEY = %1;")
            .arg(key));
    EXPECT_EQ(Column(key, QStringLiteral("GUID_ID")).toString(), QStringLiteral("{guid}"));
    EXPECT_EQ(Column(key, QStringLiteral("DELETERECORD")).toLongLong(), 1);
    EXPECT_EQ(Column(key, QStringLiteral("DATEDELETE")).toDouble(), 45000.0);
    EXPECT_EQ(Column(key, QStringLiteral("TITLE")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(Column(key, QStringLiteral("NOTE")).toByteArray(), QByteArray("new"));
    EXPECT_EQ(Column(key, QStringLiteral("CATEGORY")).toLongLong(), -3);
}

TEST_F(NoteTransferTest, NullInEveryColumnLoadsWithDefinedValues) {
    db.Execute(
        QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,NOTE,COLOR,"
                       "ALLCOMPLETE,REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,DATEDELETE,"
                       "GUID_ID) VALUES (NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
                       "NULL,NULL,NULL,NULL);"));
    const qint64 key = db.LastInsertKey();
    TQuery query(db);
    TNoteTransfer note;
    // Stale values are set before Load to prove that Load overwrites every field instead of
    // keeping what was there.
    note.SetTitle(QStringLiteral("stale"));
    note.SetCategory(9);
    note.SetBody(QByteArray("stale"));
    ASSERT_TRUE(note.Load(key, query));
    EXPECT_EQ(note.Key(), key);
    EXPECT_EQ(note.Title(), QString());
    EXPECT_EQ(note.Priority(), 0);
    EXPECT_EQ(note.Color(), 0);
    EXPECT_EQ(note.Date(), 0.0);
    // NULL empty flags load as false, although the date and time themselves load as 0.
    EXPECT_FALSE(note.DateEmpty());
    EXPECT_EQ(note.Time(), 0.0);
    EXPECT_FALSE(note.TimeEmpty());
    EXPECT_FALSE(note.Complete());
    EXPECT_FALSE(note.Remind());
    EXPECT_FALSE(note.Repetition());
    EXPECT_FALSE(note.Action());
    EXPECT_FALSE(note.ExpirationUse());
    EXPECT_EQ(note.Category(), 0);
    EXPECT_TRUE(note.Body().isEmpty());
    // Load leaves the query it used closed.
    EXPECT_FALSE(query.IsOpen());
}

TEST_F(NoteTransferTest, HugeCodesAndAMissingRowAreHandled) {
    db.Execute(
        QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,COLOR) VALUES ('x',99999999999,-99999999999);"));
    const qint64 key = db.LastInsertKey();
    TQuery query(db);
    TNoteTransfer note;
    ASSERT_TRUE(note.Load(key, query));
    // Out of range stays out of range (shown empty), never wraps into a valid code.
    EXPECT_GT(note.Priority(), 6);
    EXPECT_LT(note.Color(), 0);

    TNoteTransfer missing;
    // Load returns false for a key with no row, yet sets Key() to the requested key and leaves the
    // fields empty.
    EXPECT_FALSE(missing.Load(key + 100, query));
    EXPECT_EQ(missing.Key(), key + 100);
    EXPECT_EQ(missing.Title(), QString());
}

TEST_F(NoteTransferTest, LongTitleAndBinaryBodyRoundTrip) {
    QString title;
    for (int i = 0; i < 100000; ++i)
        title += QChar(u"ab'cä€"[i % 6]);
    QByteArray body;
    for (int i = 0; i < 70000; ++i)
        body += char(i * 7 % 256);
    TQuery query(db);
    TNoteTransfer note;
    note.SetTitle(title);
    note.SetBody(body);
    note.Save(true, query);
    TNoteTransfer back;
    ASSERT_TRUE(back.Load(note.Key(), query));
    EXPECT_EQ(back.Title(), title);
    EXPECT_EQ(back.Body(), body);

    // The update path keeps them too.
    body[0] = '\0';
    back.SetBody(body);
    // Save(false) updates the row named by the loaded object's own key.
    back.Save(false, query);
    TNoteTransfer again;
    ASSERT_TRUE(again.Load(note.Key(), query));
    EXPECT_EQ(again.Title(), title);
    EXPECT_EQ(again.Body(), body);
}

TEST_F(NoteTransferTest, MarkDeletedSetsOnlyTheDeletionColumns) {
    TQuery query(db);
    TNoteTransfer note = Sample();
    note.Save(true, query);
    log.clear();
    // 2024-03-15 becomes day 45366 in DATEDELETE.
    TNoteTransfer::MarkDeleted(note.Key(), query, QDate(2024, 3, 15));
    // Exactly one statement is logged, with no transaction around it.
    EXPECT_EQ(log, QStringList{
                       QStringLiteral("UPDATE TBNOTE SET DELETERECORD=TRUE,DATEDELETE=45366 WHERE KEY = %1;")
                           .arg(note.Key())});
    EXPECT_EQ(Column(note.Key(), QStringLiteral("DELETERECORD")).toLongLong(), 1);
    EXPECT_EQ(Column(note.Key(), QStringLiteral("DATEDELETE")).toDouble(), 45366.0);
    // The category 7 set by Sample is untouched.
    EXPECT_EQ(Column(note.Key(), QStringLiteral("CATEGORY")).toLongLong(), 7);
}

TEST_F(NoteTransferTest, BodyTravelsThroughARichTextDocument) {
    QTextDocument source;
    source.setHtml(QStringLiteral("<p>Dear <b>O'Neil</b> &amp; co, caf\u00e9</p>"));
    TNoteTransfer note;
    TNoteBodyDocument::SaveBodyFrom(note, &source);
    // The body holds the document's HTML export, which begins with a doctype.
    EXPECT_TRUE(note.Body().startsWith("<!DOCTYPE HTML"));

    TQuery query(db);
    note.Save(true, query);
    TNoteTransfer back;
    ASSERT_TRUE(back.Load(note.Key(), query));
    QTextDocument target;
    // The target is filled beforehand, so LoadBodyInto must replace its content rather than add to
    // it.
    target.setPlainText(QStringLiteral("old text"));
    TNoteBodyDocument::LoadBodyInto(back, &target);
    EXPECT_EQ(target.toPlainText(), QStringLiteral("Dear O'Neil & co, caf\u00e9"));
    // The bold run survives as font-weight:700 in the regenerated HTML.
    EXPECT_TRUE(target.toHtml().contains(QLatin1String("font-weight:700")));

    // An empty document is an empty body and loads as an empty document.
    QTextDocument empty;
    // An empty document gives an empty body, not an HTML skeleton.
    TNoteBodyDocument::SaveBodyFrom(note, &empty);
    EXPECT_TRUE(note.Body().isEmpty());
    TNoteBodyDocument::LoadBodyInto(note, &target);
    EXPECT_TRUE(target.isEmpty());

    // A body that is not markup shows as its text.
    TNoteBodyDocument::LoadBytesInto(QByteArray("a < b"), &target);
    // A body that does not parse as markup keeps the "<" as text.
    EXPECT_EQ(target.toPlainText(), QStringLiteral("a < b"));

    TNoteBodyDocument::SaveBodyFrom(note, nullptr);  // nothing to do, no crash
    TNoteBodyDocument::LoadBodyInto(note, nullptr);
}

}  // namespace
