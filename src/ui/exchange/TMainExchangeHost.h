#pragma once

#include "IExchangeHost.h"

class TfmNorvoABook;

// The masters' host in the program: the application form, its main window and data module.
class TMainExchangeHost : public IExchangeHost {
  public:
    explicit TMainExchangeHost(TfmNorvoABook& form) : form_(form) {}

    TDialogEnvironment Environment() const override;
    TQuery* Query() const override;
    QString CurrentBaseName() const override;
    void CloseBase() override;
    bool OpenBase(const QString& name) override;
    qint64 SelectedFolderKey() const override;
    qint64 RecycleBinKey() const override;
    qint64 AllNotesKey() const override;
    QString FolderName(qint64 key) const override;
    QIcon FolderIcon(qint64 key) const override;
    void ShowError(const QString& message) override;

  private:
    TfmNorvoABook& form_;
};
