#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// One folder of the folder tree as the store builds it; the main window's tree widget and the
// folder dialogs mirror these nodes.
struct TFolderNode {
    QString Text;
    qint64 Key = -1;
    int ImageIndex = 2;
    int SelectedIndex = 1;
    TFolderNode* Parent = nullptr;
    std::vector<std::unique_ptr<TFolderNode>> Children;

    // True when node is this node or lies below it.
    bool Contains(const TFolderNode* node) const;
};

// The folder tree: ordered roots, each with ordered children.
class TFolderTree {
  public:
    using NodeList = std::vector<std::unique_ptr<TFolderNode>>;

    const NodeList& Roots() const { return roots_; }
    bool IsEmpty() const { return roots_.empty(); }
    void Clear() { roots_.clear(); }

    // Appends a node as the last root (parent null) or the last child of parent.
    TFolderNode* Append(TFolderNode* parent, const QString& text, qint64 key, int imageIndex,
                        int selectedIndex);

    // The first node with that key, in the tree's order from the top (pre-order); null if none.
    TFolderNode* FindByKey(qint64 key) const;

    // Visits every node in pre-order with its depth (0 for roots).
    void ForEachPreOrder(const std::function<void(TFolderNode&, int depth)>& visit) const;
    int Count() const;

    // Makes node the last child of newParent (or the last root when null). Refuses (false) to move
    // a node into its own subtree.
    bool Move(TFolderNode* node, TFolderNode* newParent);
    // Removes node and its subtree.
    void Remove(TFolderNode* node);

  private:
    NodeList& SiblingsOf(TFolderNode* node) { return node->Parent ? node->Parent->Children : roots_; }

    NodeList roots_;
};
