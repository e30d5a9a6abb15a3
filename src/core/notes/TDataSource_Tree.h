#pragma once

#include <QString>
#include <vector>

#include "TFolderTree.h"

class TQuery;

// One row of TBTREE while the tree is built.
struct RDataTree {
    QString Text;
    qint64 ParentKey = -1;
    qint64 Key = -1;
};

// Loads the folder table into a folder tree and writes every change of the folder tree back to
// it. Knows the keys of the two fixed folders, All notes and the Recycle Bin.
class TDataSource_Tree {
  public:
    // Image indexes in the folder image list.
    static constexpr int kBinImage = 0;
    static constexpr int kBinSelectedImage = 0;
    static constexpr int kFolderImage = 2;
    static constexpr int kFolderSelectedImage = 1;

    // Clears tree and loads the folder table into it. Database errors raise to the caller.
    TDataSource_Tree(TQuery& query, TFolderTree& tree);

    qint64 BinKey() const { return binKey_; }            // -1 when none was found
    qint64 AllNotesKey() const { return allNotesKey_; }  // -1 when none was found

    // Inserts one TBTREE row and returns its new KEY; the tree is not touched.
    static qint64 AddFolderRow(TQuery& query, qint64 parentKey, bool bin, bool folders, bool other,
                               const QString& name);
    // Deletes the node's row and the rows of all nodes below it, the node's own row first, in one
    // transaction. Notes in those folders are the caller's to move beforehand.
    static void DeleteFolder(TQuery& query, const TFolderNode* node);
    // Writes the new parent unless it is the old parent or the folder itself.
    static void MoveFolder(TQuery& query, qint64 folderKey, qint64 newParentKey, qint64 oldParentKey);
    static void RenameFolder(TQuery& query, qint64 folderKey, const QString& name);

  private:
    void Load();
    void Rebuild();
    void Build();

    TQuery& query_;
    TFolderTree& tree_;
    std::vector<RDataTree> pending_;
    qint64 binKey_ = -1;
    qint64 allNotesKey_ = -1;
};
