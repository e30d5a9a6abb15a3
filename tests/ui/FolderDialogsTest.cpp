/*
 * Drives the folder choice dialogs and the create-folder dialog on a real note book copied from
 * the template. The tests check which tree nodes enable OK, what each dialog answers after OK,
 * Cancel, Enter, Escape or a double click, and how a failed insert is reported. Before each test
 * the fixture writes a fixed folder tree into TBTREE and hands every dialog the shared query, the
 * key of the bin and one TDialogEnvironment. Select, Ok and Tree reach the dialog's widgets by
 * their object names, so renaming a widget makes these lookups return null.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "FolderTreeItems.h"
#include "TDbConnection.h"
#include "TQuery.h"
#include "TestSupport.h"
#include "TfmCreateFolder.h"
#include "TfmGlobalException.h"
#include "TfmSelectFolder.h"
#include "TfmSelectMovedFolder.h"

namespace {

// A note book with the folders
//   All notes > A > B > C, All notes > D, Recycle Bin
class FolderDialogsTest : public ::testing::Test {
  protected:
    // The query is made only after the book is open. Both special folders have PARENT_KEY -1;
    // their stored names, "All contact" and "Bin", differ from the captions the dialogs show,
    // which the first test checks.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        query = std::make_unique<TQuery>(db);
        all = Add(-1, "All contact", 0, 1, 0);
        bin = Add(-1, "Bin", 1, 0, 0);
        a = Add(all, "A", 0, 0, 1);
        b = Add(a, "B", 0, 0, 1);
        c = Add(b, "C", 0, 0, 1);
        d = Add(all, "D", 0, 0, 1);
    }

    // Adds one TBTREE row and returns its key. The arguments map in order to BIN, FOLDERS and
    // OTHER. The name is put between quotes as it stands, so a name must not contain a single
    // quote.
    qint64 Add(qint64 parent, const char* name, int isBin, int folders, int other) {
        db.Execute(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                                  "VALUES (%1,'%2',%3,%4,%5);")
                       .arg(parent)
                       .arg(QLatin1String(name))
                       .arg(isBin)
                       .arg(folders)
                       .arg(other));
        return db.LastInsertKey();
    }

    static void Select(QTreeWidget* tree, qint64 key) {
        // Key -1 means "nothing selected" and clears the tree's selection instead of looking up a
        // node.
        if (key == -1) {
            tree->clearSelection();
            return;
        }
        QTreeWidgetItem* item = FolderTreeItems::FindByKey(tree, key);
        // A failed ASSERT here returns only from Select; the calling test goes on with the earlier
        // selection.
        ASSERT_NE(item, nullptr) << key;
        tree->setCurrentItem(item);
    }
    static QPushButton* Ok(QDialog& dlg) { return dlg.findChild<QPushButton*>(QStringLiteral("btnOK")); }
    static QTreeWidget* Tree(QDialog& dlg) { return dlg.findChild<QTreeWidget*>(QStringLiteral("tvFolder")); }

    QTemporaryDir dir;
    TDbConnection db;
    std::unique_ptr<TQuery> query;
    TDialogEnvironment env;
    // Every key stays -1 until SetUp writes its row.
    qint64 all = -1, bin = -1, a = -1, b = -1, c = -1, d = -1;
};

TEST_F(FolderDialogsTest, SelectFolderRefusesOnlyTheRecycleBin) {
    TfmSelectFolder dlg(*query, bin, env);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select folder"));
    QTreeWidget* tree = Tree(dlg);
    ASSERT_NE(tree, nullptr);
    // The stored names of the special folders are never shown; the first node is expanded.
    EXPECT_EQ(FolderTreeItems::FindByKey(tree, all)->text(0), QStringLiteral("All notes"));
    EXPECT_EQ(FolderTreeItems::FindByKey(tree, bin)->text(0), QStringLiteral("Recycle Bin"));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    // No selection and the bin keep OK disabled; the root and folders at any depth enable it.
    const struct {
        qint64 key;
        bool enabled;
    } cases[] = {{-1, false}, {bin, false}, {all, true}, {a, true}, {c, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        Select(tree, k.key);
        EXPECT_EQ(Ok(dlg)->isEnabled(), k.enabled);
    }
}

TEST_F(FolderDialogsTest, SelectFolderAnswersTheChosenFolderOrMinusOne) {
    {
        TfmSelectFolder dlg(*query, bin, env);
        // SetOKState is called after Preselect, so the OK button matches the preselected folder
        // before it is clicked.
        dlg.Preselect(b);
        dlg.SetOKState();
        EXPECT_EQ(FolderTreeItems::KeyOf(Tree(dlg)->currentItem()), b);
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.FolderKey(), b);
        EXPECT_EQ(dlg.FolderName(), QStringLiteral("B"));
        EXPECT_EQ(dlg.ImageIndex(), 2);
    }
    {
        TfmSelectFolder dlg(*query, bin, env);
        dlg.Preselect(a);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // After Cancel the answer is -1 even though a folder was preselected.
        EXPECT_EQ(dlg.FolderKey(), -1);
    }
    {
        // Enter in the tree acts as OK.
        TfmSelectFolder dlg(*query, bin, env);
        // The dialog is shown so the Return key press reaches a visible tree.
        dlg.show();
        dlg.Preselect(d);
        QTest::keyClick(Tree(dlg), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.FolderKey(), d);
    }
}

TEST_F(FolderDialogsTest, DoubleClickActsAsOkOnlyWhereOkIsEnabled) {
    // On the bin the double click is ignored: the dialog stays visible and answers -1. On A it
    // acts as OK: the dialog closes and answers A.
    for (qint64 key : {bin, a}) {
        SCOPED_TRACE(key);
        TfmSelectFolder dlg(*query, bin, env);
        dlg.show();
        QTreeWidget* tree = Tree(dlg);
        Select(tree, key);
        // The signal is emitted directly rather than built from synthetic mouse events.
        Q_EMIT tree->itemDoubleClicked(tree->currentItem(), 0);
        EXPECT_EQ(dlg.isVisible(), key == bin);
        EXPECT_EQ(dlg.FolderKey(), key == bin ? -1 : a);
    }
}

TEST_F(FolderDialogsTest, MovedFolderCannotBeTheDeletedFolderOrBelowIt) {
    TfmSelectMovedFolder dlg(*query, bin, env);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select folder"));
    QTreeWidget* tree = Tree(dlg);
    // A is expanded first so the check below proves that MarkFolder collapses the marked folder.
    FolderTreeItems::FindByKey(tree, a)->setExpanded(true);
    dlg.MarkFolder(a);

    // Every node in the marked branch, A and the two folders below it, gets the same image, state
    // and selected indices, while D outside the branch keeps its usual image index.
    for (qint64 key : {a, b, c}) {
        const QTreeWidgetItem* item = FolderTreeItems::FindByKey(tree, key);
        EXPECT_EQ(FolderTreeItems::ImageIndexOf(item), 4);
        EXPECT_EQ(FolderTreeItems::StateIndexOf(item), 4);
        EXPECT_EQ(FolderTreeItems::SelectedIndexOf(item), 3);
    }
    EXPECT_FALSE(FolderTreeItems::FindByKey(tree, a)->isExpanded());
    EXPECT_EQ(FolderTreeItems::ImageIndexOf(FolderTreeItems::FindByKey(tree, d)), 2);

    const struct {
        qint64 key;
        bool enabled;
    } cases[] = {{a, false}, {b, false}, {c, false}, {-1, false}, {d, true}, {all, true}, {bin, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        Select(tree, k.key);
        EXPECT_EQ(Ok(dlg)->isEnabled(), k.enabled);
    }
    Select(tree, bin);
    QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    EXPECT_TRUE(dlg.Accepted());
    EXPECT_EQ(dlg.FolderKey(), bin);
    EXPECT_EQ(dlg.ImageIndex(), 0);
}

// Escape in the tree rejects the dialog; with D selected it still answers -1 and Accepted() is
// false.
TEST_F(FolderDialogsTest, CancelledMoveChoiceIsNotAccepted) {
    TfmSelectMovedFolder dlg(*query, bin, env);
    dlg.MarkFolder(b);
    Select(Tree(dlg), d);
    QTest::keyClick(Tree(dlg), Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.Accepted());
    EXPECT_EQ(dlg.FolderKey(), -1);
}

TEST_F(FolderDialogsTest, CreateFolderNeedsANameAndAParentOutsideTheBin) {
    TfmCreateFolder dlg(*query, bin, env);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Crete folder"));
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("edFolderName"));
    ASSERT_NE(name, nullptr);
    QTreeWidget* tree = Tree(dlg);
    const struct {
        const char* text;
        qint64 parent;
        bool enabled;
    } cases[] = {{"", a, false},     {"   ", a, false},    {"Plans", bin, false},
                 {"Plans", a, true}, {"Plans", all, true}, {"Plans", -1, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << '"' << k.text << "\" in " << k.parent);
        Select(tree, k.parent);
        name->setText(QLatin1String(k.text));
        EXPECT_EQ(Ok(dlg)->isEnabled(), k.enabled);
    }
}

// " Plans " is typed and Return is pressed in the name box. The dialog accepts, trims the text in
// the box itself and calls FolderCreated exactly once with the parent, the trimmed name and the
// new key. The stored row has BIN and FOLDERS false and OTHER true.
TEST_F(FolderDialogsTest, CreateFolderStoresTheTrimmedNameUnderTheChosenParent) {
    TfmCreateFolder dlg(*query, bin, env);
    dlg.show();
    dlg.Preselect(a);
    dlg.SetOKState();
    std::vector<std::tuple<qint64, QString, qint64>> created;
    // FolderCreated is set after SetOKState but before any input, so the one call made on accept
    // is recorded.
    dlg.FolderCreated = [&](qint64 parent, const QString& name, qint64 key) {
        created.emplace_back(parent, name, key);
    };
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("edFolderName"));
    QTest::keyClicks(name, QStringLiteral(" Plans "));
    QTest::keyClick(name, Qt::Key_Return);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(name->text(), QStringLiteral("Plans"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(std::get<0>(created[0]), a);
    EXPECT_EQ(std::get<1>(created[0]), QStringLiteral("Plans"));
    EXPECT_EQ(std::get<2>(created[0]), dlg.CreatedKey());
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER FROM TBTREE WHERE KEY=%1;")
                 .arg(dlg.CreatedKey()));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsInteger(0), a);
    EXPECT_EQ(q.AsString(1), QStringLiteral("Plans"));
    EXPECT_FALSE(q.AsBoolean(2));
    EXPECT_FALSE(q.AsBoolean(3));
    EXPECT_TRUE(q.AsBoolean(4));

    // The node the main window adds for it: last child of the parent, folder images.
    QTreeWidget mainTree;
    FolderTreeItems::AddFolder(&mainTree, nullptr, QStringLiteral("A"), a, FolderTreeItems::DefaultImages());
    QTreeWidgetItem* node = FolderTreeItems::AddFolder(&mainTree, FolderTreeItems::FindByKey(&mainTree, a),
                                                       QStringLiteral("Plans"), dlg.CreatedKey(),
                                                       FolderTreeItems::DefaultImages());
    EXPECT_EQ(node->parent(), mainTree.topLevelItem(0));
    EXPECT_EQ(FolderTreeItems::ImageIndexOf(node), 2);
    EXPECT_EQ(FolderTreeItems::SelectedIndexOf(node), 1);
    EXPECT_EQ(FolderTreeItems::StateIndexOf(node), -1);
}

// The trigger makes every TBTREE insert fail with RAISE(ABORT). The presenter is swapped to record
// the message, and it is put back before the assertions, so a failing ASSERT cannot leave the
// recording presenter in place.
TEST_F(FolderDialogsTest, AFailedInsertShowsTheErrorAndKeepsTheDialogOpen) {
    db.Execute(
        QStringLiteral("CREATE TRIGGER no_folders BEFORE INSERT ON TBTREE "
                       "BEGIN SELECT RAISE(ABORT,'the folder table is locked'); END;"));
    QStringList shown;
    // SetPresenter returns the presenter it replaces, which the test puts back afterwards.
    const auto previous =
        TfmGlobalException::SetPresenter([&shown](TfmGlobalException& e) { shown << e.Description(); });
    TfmCreateFolder dlg(*query, bin, env);
    dlg.show();
    dlg.Preselect(d);
    bool called = false;
    dlg.FolderCreated = [&called](qint64, const QString&, qint64) { called = true; };
    dlg.findChild<QLineEdit*>(QStringLiteral("edFolderName"))->setText(QStringLiteral("Plans"));
    QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    TfmGlobalException::SetPresenter(previous);

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("the folder table is locked"))) << shown[0].toStdString();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(called);
    // After a failed insert the dialog stays open, FolderCreated is not called and CreatedKey
    // keeps -1.
    EXPECT_EQ(dlg.CreatedKey(), -1);
}

}  // namespace
