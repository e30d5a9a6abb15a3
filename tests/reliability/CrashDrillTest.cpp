#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "Drill.h"
#include "TDbConnection.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"

namespace {

// Small fixtures: the short drill shows the same faults as the full one, in seconds.
Drill::RFixtureSizes SmallSizes() {
    Drill::RFixtureSizes s;
    s.notes = 60;
    s.deleted = 10;
    s.otherNotes = 150;
    s.shared = 20;
    s.csvLines = 150;
    s.keysPerCommand = 40;
    s.reminders = 24;
    return s;
}

class DrillFixtures {
  public:
    static const QString& Folder() {
        static DrillFixtures instance;
        return instance.folder_;
    }

  private:
    DrillFixtures() {
        folder_ = QDir(dir_.path()).filePath(QStringLiteral("fixtures"));
        Drill::MakeFixtures(folder_, SmallSizes());
    }
    QTemporaryDir dir_;
    QString folder_;
};

Drill::ROperation OperationNamed(const QString& name) {
    for (const Drill::ROperation& op : Drill::Operations(SmallSizes()))
        if (op.name == name)
            return op;
    ADD_FAILURE() << "no operation " << name.toStdString();
    return {};
}

class CrashDrill : public ::testing::TestWithParam<const char*> {};

// Killed after a few statements spread over the run and at a few moments, then made to fail a
// few statements: the books stay whole, no note is lost, every failure is reported as one.
TEST_P(CrashDrill, KillsAndFaultsLeaveWholeNoteBooks) {
    const Drill::ROperation op = OperationNamed(QLatin1String(GetParam()));
    ASSERT_TRUE(op.args);
    QTemporaryDir work;
    const Drill::RDrillFigures f = Drill::RunDrill(op, DrillFixtures::Folder(), work.path(), 4, 2, 4);
    EXPECT_GT(f.statements, 0);
    EXPECT_GT(f.killTried, 0);
    EXPECT_EQ(f.killSurvived, f.killTried);
    EXPECT_EQ(f.timedSurvived, f.timedTried);
    EXPECT_EQ(f.notesLost, 0);
    EXPECT_GT(f.failTried, 0);
    EXPECT_EQ(f.failHandled, f.failTried);
    EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashDrill,
                         ::testing::Values("import-csv", "import-notebook", "sync", "paste", "move", "delete",
                                           "compact", "tick"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The checks themselves catch what they are for: a lost note, a half-copied note, a reminder
// out of step with its note.
TEST(CrashDrillChecks, DamageIsFound) {
    QTemporaryDir work;
    const QString fixtures = DrillFixtures::Folder();
    const Drill::ROperation paste = OperationNamed(QStringLiteral("paste"));
    struct Row {
        const char* what;
        QString sql;
        const char* expected;
    };
    const QList<Row> rows = {
        {"a note lost", QStringLiteral("DELETE FROM TBNOTE WHERE KEY=30;"), "1 notes lost"},
        {"a copy without its body",
         QStringLiteral(
             "INSERT INTO TBNOTE (TITLE,CATEGORY,GUID_ID,PRIORITY,COLOR) SELECT TITLE,4,'{X}',PRIORITY,COLOR "
             "FROM TBNOTE WHERE KEY=30;"),
         "is not a whole copy"},
        {"a title changed", QStringLiteral("UPDATE TBNOTE SET TITLE='x' WHERE KEY=31;"),
         "changed where it must not"},
        {"a reminder out of step", QStringLiteral("UPDATE TBNOTE SET REMIND=FALSE WHERE KEY=11;"),
         "disagrees with its reminder row"},
    };
    for (const Row& row : rows) {
        Drill::PrepareWork(fixtures, work.path());
        {
            TDbConnection db;
            db.Open(QDir(work.path()).filePath(QStringLiteral("book.nnm")));
            db.Execute(row.sql);
        }
        const Drill::RVerdict v = Drill::Verify(paste, fixtures, work.path());
        EXPECT_FALSE(v.Survived()) << row.what;
        EXPECT_TRUE(v.problems.join(u'\n').contains(QLatin1String(row.expected)))
            << row.what << ": " << v.problems.join(u'\n').toStdString();
    }
}

// A writer killed in the middle of a transaction leaves a hot journal. Readers (the check before
// a note book is opened, the note lists) still open it, and see it as it was before.
TEST(CrashRecovery, ABookLeftInsideATransactionOpensForReadersAsItWas) {
    QTemporaryDir work;
    Drill::PrepareWork(DrillFixtures::Folder(), work.path());
    const QString book = QDir(work.path()).filePath(QStringLiteral("book.nnm"));
    const Drill::RBook before = Drill::ReadBook(book);
    ASSERT_TRUE(Drill::LeaveHotJournal(book));

    EXPECT_EQ(TNoteBookSchema::CheckFileHeader(book), QString());
    TDbConnection reader;
    reader.Open(book, true);
    EXPECT_NO_THROW(TNoteBookSchema::Check(reader));
    TQuery q(reader);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE TITLE LIKE '%changed';"));
    q.Open();
    EXPECT_EQ(q.AsInteger(0), 0);
    q.Close();
    reader.Close();
    EXPECT_EQ(Drill::ReadBook(book).notes.keys(), before.notes.keys());
    EXPECT_EQ(Drill::CheckBook(book).toStdString(), "");
}

// Compaction, CSV export and import, save-as and synchronisation with the disk full at many
// places: a clear error and the books untouched, or a whole result.
TEST(FullDiskDrill, EveryOperationRefusesCleanlyOrFinishes) {
    QTemporaryDir work;
    const QString fixtures = DrillFixtures::Folder();
    const QList<Drill::RDiskFigures> all =
        Drill::RunDiskDrill(fixtures, work.path(), Drill::DiskLimits(fixtures, 5));
    ASSERT_EQ(all.size(), 5);
    for (const Drill::RDiskFigures& f : all) {
        EXPECT_TRUE(f.problems.isEmpty()) << f.operation.toStdString() << ":\n"
                                          << f.problems.join(u'\n').toStdString();
        // The smallest limits stop every operation, the largest lets it finish.
        EXPECT_GT(f.refused, 0) << f.operation.toStdString();
        EXPECT_GT(f.succeeded, 0) << f.operation.toStdString();
    }
}

}  // namespace
