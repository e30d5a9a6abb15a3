#pragma once

#include <QStringList>
#include <functional>

#include "IExchangeProgress.h"
#include "TMasterDialog.h"

class IExchangeHost;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;

// The synchronisation master: the mode (with the open note book, or two other note books), the
// two files, the run with its log, and the summary. The open note book is closed for the run and
// opened again afterwards, whatever happened.
class TfmSinhronizationMaster : public TMasterDialog, public ISyncProgress {
    Q_OBJECT
  public:
    enum PageIndex { ModePage, FilesPage, ProgressPageIndex, EndPageIndex };

    explicit TfmSinhronizationMaster(IExchangeHost& host, QWidget* parent = nullptr);

    Q_INVOKABLE void ApplyLanguage() override;

    // The open dialog: start name and filter; empty: cancelled. Tests replace it.
    std::function<QString(const QString& start, const QString& filter)> ChooseFileName;

    int CopiedCount() const { return copied_; }

    void ShowSyncProgress(const QString& statusText, const QString& logLine) override;
    void ShowSyncErrorReason(const QString& reason) override;
    void ShowSyncError(const QString& text) override;

  protected:
    void NextClicked() override;
    void PriorClicked() override;

  private:
    void EnterFilesPage();
    void UpdateNext();
    void Browse(QLineEdit* edit);
    void RunSync(const QString& first, const QString& second);
    void FlushLog();
    // A file of the run that is gone: its name, or empty.
    QString MissingFile() const;

    IExchangeHost& host_;
    QRadioButton* cb1_ = nullptr;
    QRadioButton* cb2_ = nullptr;
    QLabel* FileName1_ = nullptr;
    QLabel* FileName2_ = nullptr;
    QLineEdit* edF1_ = nullptr;
    QLineEdit* edF2_ = nullptr;
    QToolButton* btnBrowse1_ = nullptr;
    QToolButton* btnBrowse2_ = nullptr;
    QProgressBar* animation_ = nullptr;
    QLabel* stStatusText_ = nullptr;
    QPlainTextEdit* cxMemoStatus_ = nullptr;
    QPlainTextEdit* cxMemo_ = nullptr;

    int copied_ = 0;
    QStringList pendingLog_;
    QString pendingReason_;  // of the next error of a direction
    QString lastStatus_;
    QStringList runFiles_;
    QStringList errors_;
};
