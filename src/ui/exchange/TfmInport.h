#pragma once

#include <QIcon>
#include <functional>
#include <optional>

#include "IExchangeProgress.h"
#include "TFillFields.h"
#include "TMasterDialog.h"

class IExchangeHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QToolButton;

// The import master: the file type (delimited text, a note book of this program, a data file of
// the business organizer), the file, for text files the map of note fields to the file's
// columns, the target folder, the import with its progress and the result. The note book is
// reloaded afterwards when something was imported, so every view shows the new notes.
class TfmInport : public TMasterDialog, public IImportProgress {
    Q_OBJECT
  public:
    enum PageIndex { TypePage, FilePage, FieldsPage, FolderPage, ProgressPageIndex, EndPageIndex };
    enum FileType { TextFile = 0, NoteBookFile = 1, OrganizerFile = 2 };

    explicit TfmInport(IExchangeHost& host, QWidget* parent = nullptr);

    Q_INVOKABLE void ApplyLanguage() override;

    // The open dialog: start name and filter; empty: cancelled. Tests replace it.
    std::function<QString(const QString& start, const QString& filter)> ChooseFileName;
    // The folder choice starting at the current target; -1: cancelled.
    std::function<qint64(qint64 current)> ChooseFolder;
    // The field choice over the file's column names; nothing: cancelled.
    std::function<std::optional<QString>(const QStringList& names, const QString& current)> ChooseField;

    qint64 TargetFolder() const { return targetFolder_; }
    int ImportedCount() const { return importedCount_; }
    bool Imported() const { return imported_; }
    // The file column chosen for a row of the field map (Title, Date, Time).
    QString FileColumnOf(ENoteField field) const;
    void SetFileColumnOf(ENoteField field, const QString& column);
    // Opens the field choice for a row of the map, as its button does.
    void SelectFieldFor(ENoteField field);

    void ShowImportProgress(const QString& title) override;

  protected:
    void NextClicked() override;
    void PriorClicked() override;

  private:
    FileType SelectedType() const;
    QString TypeName(int type) const;
    void EnterFilePage();
    void Browse();
    // Fills the map from the file's header; false (error shown) when the file cannot serve.
    bool FillFieldMap();
    void ReadFieldMap();
    void SetTargetFolder(qint64 key);
    void ChooseTargetFolder();
    void RunImport();

    IExchangeHost& host_;
    TFillFields fields_;
    QLabel* lbLoadFileImportType_ = nullptr;
    QListWidget* cxFileType_ = nullptr;
    QLabel* lbLoadImportedFileFrom_ = nullptr;
    QLineEdit* edF1_ = nullptr;
    QToolButton* btnBrowse_ = nullptr;
    QLabel* lbSpecifyFields_ = nullptr;
    QTableWidget* sgFields_ = nullptr;
    QList<QComboBox*> fileFieldBoxes_;
    QLabel* lbCategory_1_ = nullptr;
    QLineEdit* edCategoryContact_ = nullptr;
    QToolButton* btnCategory_ = nullptr;
    QProgressBar* animation_ = nullptr;
    QLabel* stStatusText_ = nullptr;
    QPlainTextEdit* cxMemo_ = nullptr;

    qint64 targetFolder_ = -1;
    QAction* folderIcon_ = nullptr;
    int importedCount_ = 0;
    bool imported_ = false;
    int shown_ = 0;
};
