#pragma once

#include <functional>

#include "IExchangeProgress.h"
#include "TMasterDialog.h"

class IExchangeHost;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

// The export master: the file type, the file name, the export with its progress, and the result.
// Writes every note of the open note book to a delimited text file.
class TfmExport : public TMasterDialog, public IExportProgress {
    Q_OBJECT
  public:
    enum PageIndex { FileTypePage, FileNamePage, ProgressPageIndex, EndPageIndex };
    // The rows of the file type list.
    enum FileType { TextFileType, CalendarType };

    explicit TfmExport(IExchangeHost& host, QWidget* parent = nullptr);

    Q_INVOKABLE void ApplyLanguage() override;

    // The save dialog: the start name and the filter; an empty answer means cancelled. Tests
    // replace it.
    std::function<QString(const QString& start, const QString& filter)> ChooseFileName;

    // The name with ".csv" appended when it has no extension and the text type is selected.
    QString WithExtension(const QString& name) const;

    void ShowExportProgress(const QByteArray& utf8Title) override;

  protected:
    void NextClicked() override;
    void PriorClicked() override;

  private:
    void UpdateNextOnFilePage();
    void Browse();
    void RunExport(const QString& fileName);
    QString FileFilter() const;

    IExchangeHost& host_;
    QLabel* lbCreateFileExport_ = nullptr;
    QListWidget* cxFileType_ = nullptr;
    QLabel* lbSaveExportedFileAs_ = nullptr;
    QLineEdit* edF1_ = nullptr;
    QToolButton* btnBrowse_ = nullptr;
    QProgressBar* animation_ = nullptr;
    QLabel* stStatusText_ = nullptr;
    QPlainTextEdit* cxMemo_ = nullptr;
    int exported_ = 0;
    QByteArray lastTitle_;  // UTF-8
};
