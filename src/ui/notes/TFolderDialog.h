#pragma once

#include <QList>
#include <memory>

#include "TFolderTree.h"
#include "TNorvoDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TDataSource_Tree;
class TQuery;

// What the three folder dialogs share: their own copy of the folder tree, loaded from the note
// book when the dialog is created, with the special folders captioned and the first node
// expanded; OK and Cancel below it. OK does nothing while it is disabled.
class TFolderDialog : public TNorvoDialog {
    Q_OBJECT
  public:
    // binKey: the recycle bin of the main window's folder store; the rules about the bin use it.
    // Loading the tree may raise a database error.
    TFolderDialog(TQuery& query, qint64 binKey, const TDialogEnvironment& environment, QWidget* parent);
    ~TFolderDialog() override;

    // The first node with that key becomes the selected node (nothing when there is none).
    void Preselect(qint64 key);
    // Enables OK by the dialog's rule; follows every change of the selection by itself.
    virtual void SetOKState() = 0;

    QTreeWidget* Tree() const { return tvFolder_; }

  protected:
    QTreeWidgetItem* SelectedNode() const;
    bool IsBin(const QTreeWidgetItem* node) const;
    // Puts w above the tree, after what was put there before.
    void AddAbove(QWidget* w);
    // OK was pressed (and is enabled).
    virtual void Ok() = 0;
    virtual void Cancel();
    void ApplyButtonCaptions();

    TQuery& query_;
    qint64 binKey_;
    QList<QIcon> images_;
    QTreeWidget* tvFolder_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;

  private:
    TFolderTree folders_;
    std::unique_ptr<TDataSource_Tree> store_;
    QVBoxLayout* layout_ = nullptr;
    int aboveCount_ = 0;
};
