#pragma once

#include "TFolderDialog.h"

class QLabel;

// Picks the folder of a note: any folder but the recycle bin.
class TfmSelectFolder : public TFolderDialog {
    Q_OBJECT
  public:
    TfmSelectFolder(TQuery& query, qint64 binKey, const TDialogEnvironment& environment,
                    QWidget* parent = nullptr);

    void SetOKState() override;
    void ApplyLanguage() override;

    // After OK: the chosen folder; after Cancel: key -1.
    qint64 FolderKey() const { return folderKey_; }
    QString FolderName() const { return folderName_; }
    int ImageIndex() const { return imageIndex_; }

  protected:
    void Ok() override;
    void Cancel() override;

  private:
    QLabel* lbSelectFolder_ = nullptr;
    qint64 folderKey_ = -1;
    QString folderName_;
    int imageIndex_ = -1;
};
