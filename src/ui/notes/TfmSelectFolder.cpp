/*
 * Returns the key, name and image index of the folder the user picks from the inherited tree. OK
 * is disabled while nothing is selected or the recycle bin is selected.
 */
#include "TfmSelectFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "DialogTexts.h"
#include "FolderTreeItems.h"

TfmSelectFolder::TfmSelectFolder(TQuery& query, qint64 binKey, const TDialogEnvironment& environment,
                                 QWidget* parent)
    : TFolderDialog(query, binKey, environment, parent) {
    setObjectName(QStringLiteral("fmSelectFolder"));
    lbSelectFolder_ = new QLabel(this);
    lbSelectFolder_->setObjectName(QStringLiteral("lbSelectFolder"));
    AddAbove(lbSelectFolder_);
    // A double-click goes through the same check as the OK button, so the bin can't be picked this
    // way.
    connect(tvFolder_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOK_->isEnabled())
            Ok();
    });
    ApplyLanguage();
    SetOKState();
}

void TfmSelectFolder::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmSelectFolder"), DialogTexts::fmSelectFolder);
    ApplyCaption(lbSelectFolder_, QStringLiteral("lbSelectFolder"), DialogTexts::lbSelectFolder);
    ApplyButtonCaptions();
}

void TfmSelectFolder::SetOKState() {
    const QTreeWidgetItem* node = SelectedNode();
    btnOK_->setEnabled(node != nullptr && !IsBin(node));
}

void TfmSelectFolder::Ok() {
    const QTreeWidgetItem* node = SelectedNode();
    if (node == nullptr)
        return;
    folderKey_ = FolderTreeItems::KeyOf(node);
    // The name is the node's text in column 0.
    folderName_ = node->text(0);
    imageIndex_ = FolderTreeItems::ImageIndexOf(node);
    accept();
}

void TfmSelectFolder::Cancel() {
    // Cancel clears the key to -1, so callers can read a cancelled choice from FolderKey().
    folderKey_ = -1;
    reject();
}
