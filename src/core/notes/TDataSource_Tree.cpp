/*
 * Loads TBTREE into a TFolderTree and writes folder edits back to the table. The constructor runs
 * Load, which reads every row into pending_ and notes the keys of the two fixed folders. Then
 * either Build attaches the rows to the tree, or, when fewer than two roots were read, Rebuild
 * empties the table and recreates only the two fixed folders. The static helpers write TBTREE only
 * and never touch the tree.
 */
#include "TDataSource_Tree.h"

#include <QHash>

#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TQuery.h"
#include "TTransaction.h"

namespace {

// These are the stored names of the two folders Rebuild creates, and also the captions their nodes
// get.
const QString kAllNotesStoredName = QStringLiteral("All contact");
const QString kBinStoredName = QStringLiteral("Bin");

}  // namespace

TDataSource_Tree::TDataSource_Tree(TQuery& query, TFolderTree& tree) : query_(query), tree_(tree) {
    Load();
}

void TDataSource_Tree::Load() {
    tree_.Clear();
    pending_.clear();

    query_.Close();
    query_.SetSQL(
        QStringLiteral("SELECT KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER FROM TBTREE ORDER BY PARENT_KEY;"));
    query_.Open();
    const int cKey = query_.RequireField(QStringLiteral("KEY"));
    const int cParent = query_.RequireField(QStringLiteral("PARENT_KEY"));
    const int cText = query_.RequireField(QStringLiteral("TEXT_NODE"));
    const int cBin = query_.RequireField(QStringLiteral("BIN"));
    const int cFolders = query_.RequireField(QStringLiteral("FOLDERS"));
    const int cOther = query_.RequireField(QStringLiteral("OTHER"));
    int roots = 0;
    for (; !query_.Eof(); query_.Next()) {
        RDataTree row;
        row.Text = query_.AsString(cText);
        row.ParentKey = query_.AsInteger(cParent);
        row.Key = query_.AsInteger(cKey);
        // A row with OTHER set never counts as a fixed folder. BIN is tested before FOLDERS, so a
        // row with both flags counts as the bin.
        const bool other = query_.AsBoolean(cOther);
        // A later row overwrites an earlier one.
        if (query_.AsBoolean(cBin) && !other)
            binKey_ = row.Key;
        else if (query_.AsBoolean(cFolders) && !other)
            allNotesKey_ = row.Key;
        // A PARENT_KEY of -1 marks a root, and the root count decides between Build and Rebuild.
        if (row.ParentKey == -1)
            ++roots;
        pending_.push_back(std::move(row));
    }
    query_.Close();

    // For example, a table with one root and five children goes to Rebuild and loses all six rows.
    // Two roots with any number of children go to Build.
    if (!pending_.empty() && roots >= 2)
        Build();
    else
        Rebuild();
}

void TDataSource_Tree::Rebuild() {
    // The rows read are not attached: a table without both fixed folders starts over.
    pending_.clear();
    // The delete and both inserts commit together. The keys and the tree nodes are set only after
    // the commit returns.
    TTransaction tx(query_.Connection());
    query_.SetSQL(QStringLiteral("DELETE * FROM TBTREE;"));
    query_.ExecSQL();
    const qint64 allNotes = AddFolderRow(query_, -1, false, true, false, kAllNotesStoredName);
    const qint64 bin = AddFolderRow(query_, -1, true, false, false, kBinStoredName);
    tx.Commit();
    allNotesKey_ = allNotes;
    binKey_ = bin;
    tree_.Append(nullptr, kAllNotesStoredName, allNotes, kFolderImage, kFolderSelectedImage);
    tree_.Append(nullptr, kBinStoredName, bin, kBinImage, kBinSelectedImage);
}

void TDataSource_Tree::Build() {
    // Keys are unique in TBTREE, so the first node with a key is the only one.
    QHash<qint64, TFolderNode*> byKey;
    auto attach = [&](TFolderNode* parent, const RDataTree& row) {
        // The bin is recognised by key, so Load must set binKey_ before Build runs.
        const bool isBin = row.Key == binKey_;
        TFolderNode* node = tree_.Append(parent, row.Text, row.Key, isBin ? kBinImage : kFolderImage,
                                         isBin ? kBinSelectedImage : kFolderSelectedImage);
        if (!byKey.contains(row.Key))
            byKey.insert(row.Key, node);
    };

    // Roots first, walking from the last row to the first.
    for (auto i = qsizetype(pending_.size()) - 1; i >= 0; --i) {
        // Walking backward keeps the indexes not yet visited valid after each erase. Roots
        // therefore appear in the reverse of their read order.
        if (pending_[size_t(i)].ParentKey != -1)
            continue;
        attach(nullptr, pending_[size_t(i)]);
        pending_.erase(pending_.begin() + i);
    }

    // Each pass attaches every row whose parent already has a node, including parents attached
    // earlier in the same pass.
    while (!pending_.empty()) {
        bool attached = false;
        for (auto i = qsizetype(pending_.size()) - 1; i >= 0; --i) {
            // A parent key not yet in byKey gives null, and that row waits for a later pass.
            TFolderNode* parent = byKey.value(pending_[size_t(i)].ParentKey, nullptr);
            if (parent == nullptr)
                continue;
            attach(parent, pending_[size_t(i)]);
            pending_.erase(pending_.begin() + i);
            attached = true;
        }
        if (attached)
            continue;

        // No row found its parent: orphans (parent row missing) and cycles. Orphans go to the root
        // level so no folder vanishes; their subtrees follow in the next passes.
        QHash<qint64, bool> pendingKeys;
        // These are the keys of the rows still waiting. A parent key outside this set has no row
        // left to wait for.
        for (const RDataTree& row : pending_)
            pendingKeys.insert(row.Key, true);
        for (auto i = qsizetype(pending_.size()) - 1; i >= 0; --i) {
            if (pendingKeys.contains(pending_[size_t(i)].ParentKey))
                continue;
            attach(nullptr, pending_[size_t(i)]);
            pending_.erase(pending_.begin() + i);
            attached = true;
        }
        if (attached)
            continue;

        // Every row left has its parent among the rows left, so following parents from any row
        // runs into a cycle. Break it at the first row met twice.
        QHash<qint64, size_t> indexOf;
        for (size_t i = 0; i < pending_.size(); ++i)
            indexOf.insert(pending_[i].Key, i);
        QHash<qint64, bool> seen;
        // Start from the last row and follow parent keys until a key repeats; every step stays
        // inside pending_. Example: 5→7→9→7 stops at 7, which becomes a root, and 9 and then 5
        // attach in the next passes.
        size_t at = pending_.size() - 1;
        while (!seen.contains(pending_[at].Key)) {
            seen.insert(pending_[at].Key, true);
            at = indexOf.value(pending_[at].ParentKey);
        }
        attach(nullptr, pending_[at]);
        pending_.erase(pending_.begin() + qsizetype(at));
    }
}

qint64 TDataSource_Tree::AddFolderRow(TQuery& query, qint64 parentKey, bool bin, bool folders, bool other,
                                      const QString& name) {
    // Any open result is closed before the query is reused for the insert.
    query.Close();
    query.SetSQL(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES ('") +
                 SqlLiterals::Integer(parentKey) + QStringLiteral("',") + SqlLiterals::Text(name) +
                 QLatin1Char(',') + SqlLiterals::BoolToText(bin) + QLatin1Char(',') +
                 SqlLiterals::BoolToText(folders) + QLatin1Char(',') + SqlLiterals::BoolToText(other) +
                 QStringLiteral(");"));
    query.ExecSQL();
    // SELECT @@IDENTITY asks the connection for the key its last insert generated; an empty result
    // gives -1.
    query.SetSQL(QStringLiteral("SELECT @@IDENTITY;"));
    query.Open();
    const qint64 key = query.Eof() ? -1 : query.AsInteger(0);
    query.Close();
    return key;
}

void TDataSource_Tree::DeleteFolder(TQuery& query, const TFolderNode* node) {
    if (node == nullptr)
        return;
    std::vector<qint64> keys;
    // Pre-order: the node itself, then each child followed by its subtree.
    std::vector<const TFolderNode*> stack{node};
    while (!stack.empty()) {
        const TFolderNode* n = stack.back();
        stack.pop_back();
        keys.push_back(n->Key);
        // Children are pushed in reverse, so the first child is popped first and keys keeps
        // sibling order.
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            stack.push_back(it->get());
    }
    query.Close();
    // All deletes share one transaction, committed after the last key.
    TTransaction tx(query.Connection());
    for (qint64 key : keys) {
        query.SetSQL(QStringLiteral("DELETE FROM TBTREE WHERE KEY=") + SqlLiterals::Integer(key) +
                     QStringLiteral(";"));
        query.ExecSQL();
    }
    tx.Commit();
}

void TDataSource_Tree::MoveFolder(TQuery& query, qint64 folderKey, qint64 newParentKey, qint64 oldParentKey) {
    // Nothing is written when the parent is unchanged or the folder would become its own parent.
    if (newParentKey == oldParentKey || newParentKey == folderKey)
        return;
    query.Close();
    query.SetSQL(QStringLiteral("UPDATE TBTREE SET PARENT_KEY=") + SqlLiterals::Integer(newParentKey) +
                 QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(folderKey) + QStringLiteral(";"));
    query.ExecSQL();
}

void TDataSource_Tree::RenameFolder(TQuery& query, qint64 folderKey, const QString& name) {
    query.Close();
    query.SetSQL(QStringLiteral("UPDATE TBTREE SET TEXT_NODE=") + SqlLiterals::Text(name) +
                 QStringLiteral(" WHERE KEY = ") + SqlLiterals::Integer(folderKey) + QStringLiteral(";"));
    query.ExecSQL();
}
