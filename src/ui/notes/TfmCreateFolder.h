#pragma once

#include <functional>

#include "TFolderDialog.h"

class QLabel;
class QLineEdit;

// Names a new folder and picks its parent; OK inserts the folder row and hands the new folder
// to the main window's tree.
class TfmCreateFolder : public TFolderDialog {
    Q_OBJECT
  public:
    TfmCreateFolder(TQuery& query, qint64 binKey, const TDialogEnvironment& environment,
                    QWidget* parent = nullptr);

    // Called once the row is stored, before the dialog closes: the main window adds the node as
    // the last child of the node that holds parentKey.
    std::function<void(qint64 parentKey, const QString& name, qint64 newKey)> FolderCreated;

    void SetOKState() override;
    void ApplyLanguage() override;

    // The new folder's key once it was created, else -1.
    qint64 CreatedKey() const { return createdKey_; }

  protected:
    void Ok() override;

  private:
    QLabel* lbFolderName_ = nullptr;
    QLineEdit* edFolderName_ = nullptr;
    QLabel* lbSelectFolder_ = nullptr;
    qint64 createdKey_ = -1;
};
