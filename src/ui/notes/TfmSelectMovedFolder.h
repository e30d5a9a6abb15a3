#pragma once

#include "TFolderDialog.h"

class QLabel;

// Picks where the notes of a folder that is being deleted go: anywhere outside that folder and
// the folders below it (All notes and the recycle bin included).
class TfmSelectMovedFolder : public TFolderDialog {
    Q_OBJECT
  public:
    static constexpr int kMarkedImage = 4;
    static constexpr int kMarkedSelectedImage = 3;

    TfmSelectMovedFolder(TQuery& query, qint64 binKey, const TDialogEnvironment& environment,
                         QWidget* parent = nullptr);

    // Marks the first node with that key and every node below it as not choosable, and
    // collapses it.
    void MarkFolder(qint64 key);
    void SetOKState() override;
    void ApplyLanguage() override;

    bool Accepted() const { return accepted_; }
    qint64 FolderKey() const { return folderKey_; }
    QString FolderName() const { return folderName_; }
    int ImageIndex() const { return imageIndex_; }

  protected:
    void Ok() override;
    void Cancel() override;

  private:
    QLabel* lbSelectFolder_ = nullptr;
    bool accepted_ = false;
    qint64 folderKey_ = -1;
    QString folderName_;
    int imageIndex_ = -1;
};
