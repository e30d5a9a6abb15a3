/*
 * Picks a target folder while barring one folder and everything below it. MarkFolder() paints that
 * subtree with the marked images, and SetOKState() refuses any node showing the marked image. The
 * image index is therefore the only record of which nodes are barred. Ok() and Cancel() store the
 * result and the accepted flag before closing.
 */
#include "TfmSelectMovedFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "DialogTexts.h"
#include "FolderTreeItems.h"

TfmSelectMovedFolder::TfmSelectMovedFolder(TQuery& query, qint64 binKey,
                                           const TDialogEnvironment& environment, QWidget* parent)
    : TFolderDialog(query, binKey, environment, parent) {
    setObjectName(QStringLiteral("fmSelectMovedFolder"));
    lbSelectFolder_ = new QLabel(this);
    // This label's name differs from the folder-select dialog's, so it takes its own caption
    // entry.
    lbSelectFolder_->setObjectName(QStringLiteral("lbSelectFolder_MoveRecord"));
    AddAbove(lbSelectFolder_);
    connect(tvFolder_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOK_->isEnabled())
            Ok();
    });
    ApplyLanguage();
    SetOKState();
}

void TfmSelectMovedFolder::ApplyLanguage() {
    // Both folder choices share the caption entry.
    ApplyCaption(this, QStringLiteral("fmSelectFolder"), DialogTexts::fmSelectFolder);
    ApplyCaption(lbSelectFolder_, QStringLiteral("lbSelectFolder_MoveRecord"),
                 DialogTexts::lbSelectFolder_MoveRecord);
    ApplyButtonCaptions();
}

void TfmSelectMovedFolder::MarkFolder(qint64 key) {
    // Only the first node with the key is marked; when no node matches, nothing changes.
    QTreeWidgetItem* node = FolderTreeItems::FindByKey(tvFolder_, key);
    if (node == nullptr)
        return;
    // Repaints each node PreOrder yields from the found node. These images are what SetOKState()
    // tests, so painting them is what bars the nodes.
    for (QTreeWidgetItem* item : FolderTreeItems::PreOrder(node))
        FolderTreeItems::SetImages(item, kMarkedImage, kMarkedSelectedImage, kMarkedImage, images_);
    node->setExpanded(false);
    // Rechecks OK, because the current selection may now lie inside the marked nodes.
    SetOKState();
}

void TfmSelectMovedFolder::SetOKState() {
    const QTreeWidgetItem* node = SelectedNode();
    // Only the marked image blocks OK, so All notes and the recycle bin can be chosen.
    btnOK_->setEnabled(node != nullptr && FolderTreeItems::ImageIndexOf(node) != kMarkedImage);
}

void TfmSelectMovedFolder::Ok() {
    const QTreeWidgetItem* node = SelectedNode();
    if (node == nullptr)
        return;
    folderKey_ = FolderTreeItems::KeyOf(node);
    folderName_ = node->text(0);
    imageIndex_ = FolderTreeItems::ImageIndexOf(node);
    // The flag is set before accept(), so it is already true when the dialog reports its result.
    accepted_ = true;
    accept();
}

void TfmSelectMovedFolder::Cancel() {
    accepted_ = false;
    folderKey_ = -1;
    reject();
}
