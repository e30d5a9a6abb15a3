/*
 * Tests for TDataSource_Tree and for TFolderTree. Constructing a TDataSource_Tree reads TBTREE
 * into a TFolderTree; static helpers write folder moves, deletes, inserts and renames back. The
 * load selects every row ordered by PARENT_KEY and takes the All notes and Bin keys from the fixed
 * rows. When it does not find both, it rebuilds the table with just those two rows. A statement
 * log hooked in SetUp shows each write, and the tests cover key choice, attaching children in any
 * row order, sibling order, orphans and cycles.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

// One TBTREE row; the defaults describe a plain user folder (OTHER set, neither bin nor All
// notes).
struct Row {
    qint64 key;
    qint64 parent;
    const char* text;
    bool bin = false;
    bool folders = false;
    bool other = true;
};

class FolderTreeStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        db.SetStatementLog([this](const QString& s) { log << s; });
    }
    // Keys are given explicitly, so a row can name a parent whose row is inserted later.
    void Insert(const std::vector<Row>& rows) {
        for (const Row& r : rows)
            db.Execute(QStringLiteral("INSERT INTO TBTREE (KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                                      "VALUES (%1,%2,'%3',%4,%5,%6);")
                           .arg(r.key)
                           .arg(r.parent)
                           .arg(QLatin1String(r.text))
                           .arg(int(r.bin))
                           .arg(int(r.folders))
                           .arg(int(r.other)));
    }
    // The two fixed folders with keys 1 and 2.
    void InsertFixed() {
        Insert({{1, -1, "All contact", false, true, false}, {2, -1, "Bin", true, false, false}});
    }
    int Count(const QString& sql) {
        TQuery q(db);
        q.SetSQL(sql);
        q.Open();
        return int(q.AsInteger(0));
    }
    // Every logged statement except SELECTs: the writes and the transaction control.
    QStringList Writes() const {
        QStringList out;
        for (const QString& s : log)
            if (!s.startsWith(QLatin1String("SELECT")))
                out << s;
        return out;
    }
    // "key(child key(...) ...)" for a subtree, in the tree's order.
    static QString Shape(const TFolderTree::NodeList& nodes) {
        QStringList parts;
        for (const auto& n : nodes) {
            QString s = QString::number(n->Key);
            if (!n->Children.empty())
                s += QLatin1Char('(') + Shape(n->Children) + QLatin1Char(')');
            parts << s;
        }
        return parts.join(QLatin1Char(' '));
    }

    QTemporaryDir dir;
    TDbConnection db;
    QStringList log;
};

// An empty table has no fixed rows, so construction rebuilds it inside one transaction.
TEST_F(FolderTreeStoreTest, EmptyTableIsRebuiltWithAllNotesFirstAndBinSecond) {
    TQuery query(db);
    TFolderTree tree;
    TDataSource_Tree store(query, tree);

    ASSERT_EQ(tree.Roots().size(), 2u);
    const TFolderNode& all = *tree.Roots()[0];
    const TFolderNode& bin = *tree.Roots()[1];
    EXPECT_EQ(all.Key, store.AllNotesKey());
    EXPECT_EQ(bin.Key, store.BinKey());
    EXPECT_NE(store.AllNotesKey(), store.BinKey());
    EXPECT_EQ(all.Text, QStringLiteral("All contact"));
    EXPECT_EQ(bin.Text, QStringLiteral("Bin"));
    EXPECT_EQ(all.ImageIndex, 2);
    EXPECT_EQ(all.SelectedIndex, 1);
    EXPECT_EQ(bin.ImageIndex, 0);
    EXPECT_EQ(bin.SelectedIndex, 0);
    EXPECT_TRUE(all.Children.empty());

    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 2);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE PARENT_KEY=-1 AND FOLDERS=1 AND BIN=0 AND "
                             "OTHER=0 AND KEY=%1;")
                  .arg(store.AllNotesKey())),
        1);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE PARENT_KEY=-1 AND BIN=1 AND FOLDERS=0 AND "
                             "OTHER=0 AND KEY=%1;")
                  .arg(store.BinKey())),
        1);
    // Only the rebuild writes: BEGIN IMMEDIATE, clearing the table, the two fixed INSERTs, then
    // COMMIT; the log still starts with the loading SELECT.
    EXPECT_EQ(Writes(),
              (QStringList{
                  QStringLiteral("BEGIN IMMEDIATE;"),
                  QStringLiteral("DELETE * FROM TBTREE;"),
                  QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
                                 "('-1','All contact',FALSE,TRUE,FALSE);"),
                  QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
                                 "('-1','Bin',TRUE,FALSE,FALSE);"),
                  QStringLiteral("COMMIT;"),
              }));
    EXPECT_EQ(
        log.first(),
        QStringLiteral("SELECT KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER FROM TBTREE ORDER BY PARENT_KEY;"));
}

// With one fixed row or none, the whole table is cleared as well, so user rows such as Work, Old
// and Home are lost and only the two new roots remain.
TEST_F(FolderTreeStoreTest, TableWithoutTwoRootsLosesItsRowsInTheRebuild) {
    const std::vector<std::vector<Row>> cases = {
        // one root with a subtree
        {{1, -1, "All contact", false, true, false}, {5, 1, "Work"}, {6, 5, "Old"}},
        // no root at all
        {{5, 7, "Work"}, {7, 5, "Home"}},
    };
    for (const auto& rows : cases) {
        db.Execute(QStringLiteral("DELETE FROM TBTREE;"));
        Insert(rows);
        TQuery query(db);
        TFolderTree tree;
        TDataSource_Tree store(query, tree);
        EXPECT_EQ(tree.Count(), 2);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 2);
        EXPECT_EQ(
            Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE TEXT_NODE IN ('Work','Old','Home');")),
            0);
        EXPECT_EQ(tree.Roots()[0]->Key, store.AllNotesKey());
        EXPECT_EQ(tree.Roots()[1]->Key, store.BinKey());
    }
}

// Several rows carry the fixed flags with OTHER=0; the last one in PARENT_KEY order wins, so keys
// 3 and 4 are chosen because their parents 1 and 2 sort after -1.
TEST_F(FolderTreeStoreTest, LastQualifyingRowGivesTheFixedKeys) {
    InsertFixed();
    // Later in the query's order (greater PARENT_KEY) than the first two.
    Insert({{3, 1, "Bin again", true, false, false}, {4, 2, "All again", false, true, false}});
    Insert({{5, 1, "User bin", true, false, true}});  // OTHER rows never count
    TQuery query(db);
    TFolderTree tree;
    TDataSource_Tree store(query, tree);
    EXPECT_EQ(store.BinKey(), 3);
    EXPECT_EQ(store.AllNotesKey(), 4);
    // Only the chosen bin key gets image 0; row 2, which has the bin flag but lost to 3, and user
    // row 5 with BIN set both get 2.
    EXPECT_EQ(tree.FindByKey(3)->ImageIndex, 0);
    EXPECT_EQ(tree.FindByKey(2)->ImageIndex, 2);
    EXPECT_EQ(tree.FindByKey(5)->ImageIndex, 2);
}

TEST_F(FolderTreeStoreTest, ChildrenAreAttachedWhateverTheRowOrder) {
    InsertFixed();
    // 10 (under All notes) holds 30, which holds 20: with the rows ordered by PARENT_KEY, 20 is met
    // after 30's row only in the walk that follows.
    Insert({{20, 30, "Grandchild"}, {30, 10, "Child"}, {10, 1, "Top"}, {40, 2, "In bin"}});
    log.clear();
    TQuery query(db);
    TFolderTree tree;
    TDataSource_Tree store(query, tree);
    // Roots come out as 2 before 1, each subtree fully attached; nothing is written because both
    // fixed rows exist.
    EXPECT_EQ(Shape(tree.Roots()), QStringLiteral("2(40) 1(10(30(20)))"));
    EXPECT_EQ(tree.FindByKey(20)->Parent->Key, 30);
    EXPECT_EQ(tree.FindByKey(20)->Text, QStringLiteral("Grandchild"));
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(FolderTreeStoreTest, RootsAndSiblingsComeInReverseOfTheQueryOrder) {
    InsertFixed();
    Insert({{7, -1, "Third root"}, {11, 1, "a"}, {12, 1, "b"}, {13, 1, "c"}, {14, 1, "d"}});
    // What the query returns for the roots and the children of 1, in its order.
    QList<qint64> rootOrder;
    QList<qint64> childOrder;
    {
        TQuery q(db);
        q.SetSQL(QStringLiteral(
            "SELECT KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER FROM TBTREE ORDER BY PARENT_KEY;"));
        for (q.Open(); !q.Eof(); q.Next())
            (q.AsInteger(1) == -1 ? rootOrder : childOrder).prepend(q.AsInteger(0));
    }
    TQuery query(db);
    TFolderTree tree;
    TDataSource_Tree store(query, tree);
    QList<qint64> roots;
    for (const auto& n : tree.Roots())
        roots << n->Key;
    QList<qint64> children;
    for (const auto& n : tree.FindByKey(1)->Children)
        children << n->Key;
    EXPECT_EQ(roots, rootOrder);
    EXPECT_EQ(children, childOrder);
}

TEST_F(FolderTreeStoreTest, OrphansAndCyclesAreAttachedAtTheRootLevel) {
    InsertFixed();
    // Parent 99 has no row, 5 and 6 point at each other, and 7 is its own parent; the load must
    // still finish, with every row in the tree and nothing written.
    Insert({
        {3, 99, "Orphan"},
        {4, 3, "Under orphan"},
        {5, 6, "Cycle a"},
        {6, 5, "Cycle b"},
        {7, 7, "Own parent"},
        {8, 6, "Under cycle"},
    });
    log.clear();
    TQuery query(db);
    TFolderTree tree;
    TDataSource_Tree store(query, tree);  // must come back
    // The two fixed rows plus the six inserted ones give 8.
    EXPECT_EQ(tree.Count(), 8);
    // 3 (missing parent) and 7 (own parent) become roots, while their children, and the child of a
    // cycle member, keep their real parent.
    for (qint64 key : {3, 7}) {
        ASSERT_NE(tree.FindByKey(key), nullptr);
        EXPECT_EQ(tree.FindByKey(key)->Parent, nullptr) << key;
    }
    for (auto [child, parent] : {std::pair<qint64, qint64>{4, 3}, {8, 6}}) {
        ASSERT_NE(tree.FindByKey(child)->Parent, nullptr) << child;
        EXPECT_EQ(tree.FindByKey(child)->Parent->Key, parent);
    }
    // Exactly one member of the cycle is at the root level, the other below it.
    const TFolderNode* a = tree.FindByKey(5);
    const TFolderNode* b = tree.FindByKey(6);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE((a->Parent == nullptr && b->Parent == a) || (b->Parent == nullptr && a->Parent == b));
    EXPECT_TRUE(Writes().isEmpty());
}

// MoveFolder writes only when the new parent differs from both the old parent and the folder
// itself.
TEST_F(FolderTreeStoreTest, MoveWritesOnlyARealChangeOfParent) {
    struct Case {
        qint64 newParent;
        qint64 oldParent;
        QStringList expected;
    };
    const Case cases[] = {
        {1, 1, {}},   // onto its own parent
        {10, 1, {}},  // onto itself
        {2, 1, {QStringLiteral("UPDATE TBTREE SET PARENT_KEY=2 WHERE KEY = 10;")}},
        {-1, 2, {QStringLiteral("UPDATE TBTREE SET PARENT_KEY=-1 WHERE KEY = 10;")}},
    };
    InsertFixed();
    Insert({{10, 1, "Work"}});
    TQuery query(db);
    for (const Case& c : cases) {
        log.clear();
        TDataSource_Tree::MoveFolder(query, 10, c.newParent, c.oldParent);
        EXPECT_EQ(log, c.expected) << c.newParent << " " << c.oldParent;
    }
    // The last case moved 10 to the root level, so its stored parent is -1.
    EXPECT_EQ(Count(QStringLiteral("SELECT PARENT_KEY FROM TBTREE WHERE KEY=10;")), -1);
}

// The delete runs in one transaction and removes the folder's own row first, then each descendant
// in the tree's pre-order; folders outside the subtree, here 15, stay.
TEST_F(FolderTreeStoreTest, DeleteRemovesTheSubtreeInPreOrderOwnRowFirst) {
    InsertFixed();
    Insert({{10, 1, "Top"}, {11, 10, "A"}, {12, 10, "B"}, {13, 11, "A1"}, {14, 12, "B1"}, {15, 1, "Other"}});
    TQuery query(db);
    TFolderTree tree;
    TDataSource_Tree store(query, tree);
    const TFolderNode* top = tree.FindByKey(10);
    ASSERT_NE(top, nullptr);
    // The expected order follows the tree's own order of the children.
    QStringList expected;
    tree.ForEachPreOrder([&](TFolderNode& n, int) {
        if (top->Contains(&n))
            expected << QStringLiteral("DELETE FROM TBTREE WHERE KEY=%1;").arg(n.Key);
    });
    // Top plus A, B, A1 and B1 makes 5.
    ASSERT_EQ(expected.size(), 5);
    ASSERT_EQ(expected.first(), QStringLiteral("DELETE FROM TBTREE WHERE KEY=10;"));

    log.clear();
    TDataSource_Tree::DeleteFolder(query, top);
    QStringList deletes;
    for (const QString& s : log)
        if (s.startsWith(QLatin1String("DELETE")))
            deletes << s;
    EXPECT_EQ(deletes, expected);
    EXPECT_EQ(log.first(), QStringLiteral("BEGIN IMMEDIATE;"));
    EXPECT_EQ(log.last(), QStringLiteral("COMMIT;"));
    // Of the eight rows, three remain: the two fixed folders and 15.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE KEY IN (1,2,15);")), 3);
}

TEST_F(FolderTreeStoreTest, FolderNamesWithApostrophesRoundTrip) {
    InsertFixed();
    TQuery query(db);
    const QString name = QStringLiteral("O'Neil's 'notes'");
    // AddFolderRow and RenameFolder double each apostrophe in the name, and reloading the tree
    // gives the original text back.
    const qint64 key = TDataSource_Tree::AddFolderRow(query, 1, false, false, true, name);
    EXPECT_GT(key, 2);
    EXPECT_TRUE(
        log.contains(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
                                    "('1','O''Neil''s ''notes''',FALSE,FALSE,TRUE);")));
    const QString renamed = QStringLiteral("Bob's");
    // A second folder under the first, so the rename and the parent link can both be checked after
    // the reload.
    const qint64 key2 = TDataSource_Tree::AddFolderRow(query, key, false, false, true, QStringLiteral("x"));
    log.clear();
    TDataSource_Tree::RenameFolder(query, key2, renamed);
    EXPECT_EQ(log,
              QStringList{QStringLiteral("UPDATE TBTREE SET TEXT_NODE='Bob''s' WHERE KEY = %1;").arg(key2)});

    TFolderTree tree;
    TDataSource_Tree store(query, tree);
    ASSERT_NE(tree.FindByKey(key), nullptr);
    EXPECT_EQ(tree.FindByKey(key)->Text, name);
    EXPECT_EQ(tree.FindByKey(key2)->Text, renamed);
    EXPECT_EQ(tree.FindByKey(key2)->Parent->Key, key);
}

}  // namespace

namespace {

// TFolderTree on its own: Move returns false for the node itself or for a target inside its
// subtree. An allowed move appends the node last among its new siblings, and Remove drops a node
// together with its subtree.
TEST(FolderTreeTest, MoveRefusesTheNodesOwnSubtreeAndKeepsOrder) {
    TFolderTree tree;
    TFolderNode* a = tree.Append(nullptr, QStringLiteral("a"), 1, 2, 1);
    TFolderNode* b = tree.Append(nullptr, QStringLiteral("b"), 2, 0, 0);
    TFolderNode* a1 = tree.Append(a, QStringLiteral("a1"), 3, 2, 1);
    TFolderNode* a11 = tree.Append(a1, QStringLiteral("a11"), 4, 2, 1);
    EXPECT_FALSE(tree.Move(a, a11));
    EXPECT_FALSE(tree.Move(a, a));
    EXPECT_TRUE(tree.Move(a1, b));
    EXPECT_EQ(a1->Parent, b);
    EXPECT_TRUE(a->Children.empty());
    EXPECT_EQ(tree.FindByKey(4), a11);
    EXPECT_TRUE(tree.Move(a11, nullptr));
    EXPECT_EQ(tree.Roots().back().get(), a11);
    QStringList order;
    // Each entry is the text followed by the depth, with roots at depth 0: a1 under b prints as
    // a11, and a11 at the root level prints as a110.
    tree.ForEachPreOrder([&](TFolderNode& n, int depth) { order << n.Text + QString::number(depth); });
    EXPECT_EQ(order, (QStringList{QStringLiteral("a0"), QStringLiteral("b0"), QStringLiteral("a11"),
                                  QStringLiteral("a110")}));
    // Removing b takes a1 with it, leaving a and a11: the count is 2 and key 3 is gone.
    tree.Remove(b);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(tree.FindByKey(3), nullptr);
}

}  // namespace
