/*
 * Adds a name box above the inherited folder tree. OK is enabled only while the name is not blank
 * and the selected node is not the recycle bin. Ok() then stores a new folder row under the
 * selected folder, reports it through FolderCreated and closes the dialog.
 */
#include "TfmCreateFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>

#include "DialogTexts.h"
#include "FolderTreeItems.h"
#include "TDataSource_Tree.h"
#include "TDbError.h"
#include "TfmGlobalException.h"

TfmCreateFolder::TfmCreateFolder(TQuery& query, qint64 binKey, const TDialogEnvironment& environment,
                                 QWidget* parent)
    : TFolderDialog(query, binKey, environment, parent) {
    setObjectName(QStringLiteral("fmCreateFolder"));
    lbFolderName_ = new QLabel(this);
    lbFolderName_->setObjectName(QStringLiteral("lbFolderName"));
    edFolderName_ = new QLineEdit(this);
    edFolderName_->setObjectName(QStringLiteral("edFolderName"));
    lbSelectFolder_ = new QLabel(this);
    lbSelectFolder_->setObjectName(QStringLiteral("lbSelectFolder"));
    AddAbove(lbFolderName_);
    AddAbove(edFolderName_);
    AddAbove(lbSelectFolder_);
    // Every edit of the name rechecks whether OK may be pressed.
    connect(edFolderName_, &QLineEdit::textChanged, this, [this] { SetOKState(); });
    ApplyLanguage();
    // With an empty name, the dialog opens with OK disabled.
    SetOKState();
    edFolderName_->setFocus();
}

void TfmCreateFolder::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmCreateFolder"), DialogTexts::fmCreateFolder);
    ApplyCaption(lbFolderName_, QStringLiteral("lbFolderName"), DialogTexts::lbFolderName);
    ApplyCaption(lbSelectFolder_, QStringLiteral("lbSelectFolder"), DialogTexts::lbSelectFolder_Create);
    ApplyButtonCaptions();
}

void TfmCreateFolder::SetOKState() {
    const QTreeWidgetItem* node = SelectedNode();
    // The trimmed name decides, so a name of only spaces keeps OK off.
    btnOK_->setEnabled(!edFolderName_->text().trimmed().isEmpty() && !IsBin(node));
}

void TfmCreateFolder::Ok() {
    const QString name = edFolderName_->text().trimmed();
    // Writes the trimmed name back, so the box shows exactly what is stored.
    edFolderName_->setText(name);
    const QTreeWidgetItem* node = SelectedNode();
    // With no selected node, nothing is stored and the dialog stays open.
    if (node == nullptr)
        return;
    const qint64 parentKey = FolderTreeItems::KeyOf(node);
    try {
        // createdKey_ changes only when the insert returns; if it throws, the key stays as it was.
        createdKey_ = TDataSource_Tree::AddFolderRow(query_, parentKey, false, false, true, name);
    } catch (const TDbError& e) {
        // The dialog stays open with the name, so the user can try again or cancel.
        TfmGlobalException::ShowException(e.Message(), Environment(), this);
        return;
    }
    // The callback is optional, and it runs before accept(), while the dialog still exists.
    if (FolderCreated)
        FolderCreated(parentKey, name, createdKey_);
    accept();
}
