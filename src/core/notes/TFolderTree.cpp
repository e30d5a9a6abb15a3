/*
 * Owning tree of folder nodes. The roots and each node's children are vectors of unique_ptr, and
 * each node also keeps a raw pointer to its parent. Append, Move and Remove keep both links in
 * step. Lookups and counting share one recursive pre-order walk, which a visitor can stop by
 * returning false.
 */
#include "TFolderTree.h"

#include <algorithm>

bool TFolderNode::Contains(const TFolderNode* node) const {
    // Walks up from node through the Parent pointers. A null node gives false, so a move to the
    // root level is never refused here.
    for (const TFolderNode* n = node; n != nullptr; n = n->Parent)
        if (n == this)
            return true;
    return false;
}

TFolderNode* TFolderTree::Append(TFolderNode* parent, const QString& text, qint64 key, int imageIndex,
                                 int selectedIndex) {
    auto node = std::make_unique<TFolderNode>();
    node->Text = text;
    node->Key = key;
    node->ImageIndex = imageIndex;
    node->SelectedIndex = selectedIndex;
    node->Parent = parent;
    TFolderNode* raw = node.get();
    (parent ? parent->Children : roots_).push_back(std::move(node));
    return raw;
}

namespace {

template <class Visit>
bool WalkPreOrder(const TFolderTree::NodeList& nodes, int depth, Visit& visit) {
    for (const auto& n : nodes) {
        // A false from the visitor ends the walk at once, through every level of recursion.
        if (!visit(*n, depth))
            return false;
        if (!WalkPreOrder(n->Children, depth + 1, visit))
            return false;
    }
    return true;
}

}  // namespace

TFolderNode* TFolderTree::FindByKey(qint64 key) const {
    TFolderNode* found = nullptr;
    auto visit = [&](TFolderNode& n, int) {
        if (n.Key != key)
            return true;
        found = &n;
        return false;
    };
    WalkPreOrder(roots_, 0, visit);
    return found;
}

void TFolderTree::ForEachPreOrder(const std::function<void(TFolderNode&, int depth)>& visit) const {
    auto all = [&](TFolderNode& n, int depth) {
        visit(n, depth);
        return true;
    };
    WalkPreOrder(roots_, 0, all);
}

int TFolderTree::Count() const {
    int count = 0;
    ForEachPreOrder([&](TFolderNode&, int) { ++count; });
    return count;
}

bool TFolderTree::Move(TFolderNode* node, TFolderNode* newParent) {
    // This also refuses newParent == node, since Contains counts the node itself.
    if (node == nullptr || node->Contains(newParent))
        return false;
    NodeList& from = SiblingsOf(node);
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == node; });
    if (it == from.end())
        return false;
    // The owning pointer is taken out before the erase, so the node and its subtree survive the
    // move.
    std::unique_ptr<TFolderNode> owned = std::move(*it);
    from.erase(it);
    owned->Parent = newParent;
    (newParent ? newParent->Children : roots_).push_back(std::move(owned));
    return true;
}

void TFolderTree::Remove(TFolderNode* node) {
    if (node == nullptr)
        return;
    NodeList& from = SiblingsOf(node);
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == node; });
    if (it != from.end())
        from.erase(it);
}
