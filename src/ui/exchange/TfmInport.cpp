/*
 * Drives the import master through its type, file, field map, target folder, progress and end
 * pages; the field map page is used only for the text type. The type row indexes kTypes for the
 * list text and the browse filter's extension, and it also selects the importer that RunImport
 * uses. fields_ holds the file's columns and the note field mapping: FillFieldMap loads them from
 * the file, and ReadFieldMap writes the three combo boxes back into them. The target folder key is
 * kept in targetFolder_ and shown on the folder page. RunImport imports into the open note book,
 * reports the count in the memo and reopens the book when anything was imported.
 */
#include "TfmInport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "ExchangeTexts.h"
#include "IExchangeHost.h"
#include "ITextSource.h"
#include "MasterTexts.h"
#include "TDbConnection.h"
#include "TExchangeError.h"
#include "TGetFieldsAsImport.h"
#include "TImportNorvo.h"
#include "TQuery.h"
#include "TfmSelectFields.h"
#include "TfmSelectFolder.h"

namespace {

constexpr int kHelpContext = 2105;
// The combo boxes of the field map list up to this many column names before they scroll.
constexpr int kDropDownRows = 15;

struct RFileType {
    const char* entry;
    QStringView builtin;
    const char* extension;
};

// Indexed by the type list's row, with row 0 the text type: entry and builtin give the row's text,
// extension the browse filter.
const RFileType kTypes[] = {
    {"ExportType1_TextFile", ExchangeTexts::ExportType1_TextFile, "csv"},
    {"ExportType1_NorvoNoteManager", ExchangeTexts::ExportType1_NorvoNoteManager, "nnm"},
    {"ExportType1_NorvoBusinessOrganizer", ExchangeTexts::ExportType1_NorvoBusinessOrganizer, "bod"},
};

// This is the row order of the field map page. FileColumnOf indexes fileFieldBoxes_ by int(field),
// so int(kMapFields[row]) must equal row.
const ENoteField kMapFields[] = {ENoteField::Title, ENoteField::Date, ENoteField::Time};

// A text file has no NUL bytes; a binary file almost always has one near its start, and read
// as text it would give a header of garbage and notes of garbage.
bool LooksBinary(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;  // the reader reports what is wrong with it
    // Only the first 64 KiB are read; a single NUL byte there marks the file as binary.
    return file.read(64 * 1024).contains('\0');
}

}  // namespace

TfmInport::TfmInport(IExchangeHost& host, QWidget* parent)
    : TMasterDialog(host.Environment(), kHelpContext, MasterTexts::ImportSection.toString(), parent),
      host_(host),
      fields_(Texts()) {
    setObjectName(QStringLiteral("fmImport"));
    SetBandIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ChooseFileName = [this](const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(this, windowTitle(), start, filter);
    };
    // -1 means no folder was chosen; it comes back when no book is open, and ChooseTargetFolder
    // ignores it.
    ChooseFolder = [this](qint64 current) -> qint64 {
        TQuery* query = host_.Query();
        if (query == nullptr)
            return -1;
        TfmSelectFolder dialog(*query, host_.RecycleBinKey(), Environment(), this);
        dialog.Preselect(current);
        dialog.exec();
        return dialog.FolderKey();
    };
    ChooseField = [this](const QStringList& names, const QString& current) {
        return TfmSelectFields::Execute(names, current, Environment(), this);
    };

    // Type page.
    auto* typePage = new QWidget;
    lbLoadFileImportType_ = new QLabel(typePage);
    lbLoadFileImportType_->setObjectName(QStringLiteral("lbLoadFileImportType"));
    cxFileType_ = new QListWidget(typePage);
    cxFileType_->setObjectName(QStringLiteral("cxFileType"));
    // There is one row per kTypes entry: the text row gets a file icon, the two note book types
    // get a drive icon.
    for (int i = 0; i < 3; ++i) {
        cxFileType_->addItem(QString());
        cxFileType_->item(i)->setIcon(
            style()->standardIcon(i == TextFile ? QStyle::SP_FileIcon : QStyle::SP_DriveHDIcon));
    }
    cxFileType_->setCurrentRow(0);
    auto* typeLayout = new QVBoxLayout(typePage);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(lbLoadFileImportType_);
    typeLayout->addWidget(cxFileType_);
    // The selection governs Next only on the type page; on the other pages Next depends on other
    // state.
    connect(cxFileType_, &QListWidget::itemSelectionChanged, this, [this] {
        if (CurrentPage() == TypePage)
            btnNextMaster_->setEnabled(!cxFileType_->selectedItems().isEmpty());
    });
    connect(cxFileType_, &QListWidget::itemDoubleClicked, this, [this] {
        if (btnNextMaster_->isEnabled())
            NextClicked();
    });

    // File page.
    auto* filePage = new QWidget;
    lbLoadImportedFileFrom_ = new QLabel(filePage);
    lbLoadImportedFileFrom_->setObjectName(QStringLiteral("lbLoadImportedFileFrom"));
    QWidget* fileRow = FileRow(edF1_, btnBrowse_, QStringLiteral("edF1"));
    auto* fileLayout = new QVBoxLayout(filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(lbLoadImportedFileFrom_);
    fileLayout->addWidget(fileRow);
    fileLayout->addStretch();
    connect(btnBrowse_, &QToolButton::clicked, this, [this] { Browse(); });
    // A typed name counts as well as a browsed one.
    connect(edF1_, &QLineEdit::textChanged, this, [this] {
        if (CurrentPage() == FilePage)
            btnNextMaster_->setEnabled(!edF1_->text().trimmed().isEmpty());
    });

    // Field map page.
    auto* fieldsPage = new QWidget;
    lbSpecifyFields_ = new QLabel(fieldsPage);
    lbSpecifyFields_->setObjectName(QStringLiteral("lbSpecifyFields"));
    // There is one row per kMapFields entry: column 0 holds the note field's caption, column 1 a
    // combo box with a chooser button.
    sgFields_ = new QTableWidget(3, 2, fieldsPage);
    sgFields_->setObjectName(QStringLiteral("sgFields"));
    sgFields_->verticalHeader()->hide();
    sgFields_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    sgFields_->setColumnWidth(0, 140);
    sgFields_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgFields_->setSelectionMode(QAbstractItemView::NoSelection);
    sgFields_->verticalHeader()->setDefaultSectionSize(30);
    for (int row = 0; row < 3; ++row) {
        auto* caption = new QTableWidgetItem;
        caption->setFlags(Qt::ItemIsEnabled);
        sgFields_->setItem(row, 0, caption);
        auto* cell = new QWidget;
        auto* box = new QComboBox(cell);
        box->setObjectName(QStringLiteral("cbFileField_%1").arg(row));
        // The box is editable so a column name can be typed; NoInsert keeps typed names out of the
        // list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(kDropDownRows);
        auto* choose = new QToolButton(cell);
        choose->setObjectName(QStringLiteral("btnSelectField_%1").arg(row));
        choose->setText(QStringLiteral("..."));
        auto* cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(1, 1, 1, 1);
        cellLayout->setSpacing(2);
        cellLayout->addWidget(box, 1);
        cellLayout->addWidget(choose);
        sgFields_->setCellWidget(row, 1, cell);
        fileFieldBoxes_.append(box);
        const ENoteField field = kMapFields[row];
        // Each chooser button is bound to the field of its row, which SelectFieldFor then maps to
        // a box.
        connect(choose, &QToolButton::clicked, this, [this, field] { SelectFieldFor(field); });
    }
    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addWidget(lbSpecifyFields_);
    fieldsLayout->addWidget(sgFields_);

    // Folder page.
    auto* folderPage = new QWidget;
    lbCategory_1_ = new QLabel(folderPage);
    lbCategory_1_->setObjectName(QStringLiteral("lbCategory_1"));
    edCategoryContact_ = new QLineEdit(folderPage);
    edCategoryContact_->setObjectName(QStringLiteral("edCategoryContact"));
    // The folder name is read-only here; it changes only through btnCategory_ and ChooseFolder.
    edCategoryContact_->setReadOnly(true);
    folderIcon_ = edCategoryContact_->addAction(QIcon(), QLineEdit::LeadingPosition);
    btnCategory_ = new QToolButton(folderPage);
    btnCategory_->setObjectName(QStringLiteral("btnCategory"));
    btnCategory_->setText(QStringLiteral("..."));
    connect(btnCategory_, &QToolButton::clicked, this, [this] { ChooseTargetFolder(); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(lbCategory_1_);
    folderRow->addWidget(edCategoryContact_, 1);
    folderRow->addWidget(btnCategory_);
    auto* folderLayout = new QVBoxLayout(folderPage);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addLayout(folderRow);
    folderLayout->addStretch();

    AddPage(typePage, QStringLiteral("Str_2"), MasterTexts::Import_Str_2, QStringLiteral("Str_22"),
            MasterTexts::Import_Str_22);
    AddPage(filePage, QStringLiteral("Str_3"), MasterTexts::Import_Str_3, QStringLiteral("Str_33"),
            MasterTexts::Import_Str_33);
    AddPage(fieldsPage, QStringLiteral("Str_8"), MasterTexts::Import_Str_8, QStringLiteral("Str_88"),
            MasterTexts::Import_Str_88);
    AddPage(folderPage, QStringLiteral("Str_tsSelectFolder"), MasterTexts::Import_Str_tsSelectFolder,
            QStringLiteral("Str_tsSelectFolder2"), MasterTexts::Import_Str_tsSelectFolder2);
    AddPage(ProgressPage(animation_, stStatusText_), QStringLiteral("Str_4"), MasterTexts::Import_Str_4,
            QStringLiteral("Str_44"), MasterTexts::Import_Str_44);
    AddPage(EndPage(cxMemo_), QStringLiteral("Str_5"), MasterTexts::Import_Str_5, QStringLiteral("Str_55"),
            MasterTexts::Import_Str_55);

    ApplyLanguage();
    // Notes never go into the recycle bin by default.
    const qint64 selected = host_.SelectedFolderKey();
    // No selected folder (-1) is treated the same as the recycle bin: both give the all-notes key.
    SetTargetFolder(selected == -1 || selected == host_.RecycleBinKey() ? host_.AllNotesKey() : selected);
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(cxFileType_->currentRow() >= 0);
    ShowPage(TypePage);
}

void TfmInport::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmImport"), MasterTexts::fmImport);
    ApplyCaption(lbLoadFileImportType_, QStringLiteral("lbLoadFileImportType"),
                 MasterTexts::lbLoadFileImportType);
    ApplyCaption(lbLoadImportedFileFrom_, QStringLiteral("lbLoadImportedFileFrom"),
                 MasterTexts::lbLoadImportedFileFrom);
    ApplyCaption(lbSpecifyFields_, QStringLiteral("lbSpecifyFields"), MasterTexts::lbSpecifyFields);
    ApplyCaption(lbCategory_1_, QStringLiteral("lbCategory_1"), MasterTexts::lbCategory_1);
    sgFields_->setHorizontalHeaderLabels(
        {Caption(QStringLiteral("lbFieldColumn"), MasterTexts::lbFieldColumn),
         Caption(QStringLiteral("lbFileFieldColumn"), MasterTexts::lbFileFieldColumn)});
    const QString captions[] = {ExchangeTexts::TitleCaption(Texts()), ExchangeTexts::DateCaption(Texts()),
                                ExchangeTexts::TimeCaption(Texts())};
    for (int row = 0; row < 3; ++row)
        sgFields_->item(row, 0)->setText(captions[row]);
    for (int i = 0; i < 3; ++i)
        cxFileType_->item(i)->setText(TypeName(i));
    ApplyMasterTexts();
}

QString TfmInport::TypeName(int type) const {
    // type must be 0, 1 or 2, one of the rows of kTypes.
    return Texts().Text(MasterTexts::TypeSection.toString(), QLatin1String(kTypes[type].entry),
                        kTypes[type].builtin.toString());
}

TfmInport::FileType TfmInport::SelectedType() const {
    // No selection (row -1) counts as the text type.
    return static_cast<FileType>(std::max(cxFileType_->currentRow(), 0));
}

QString TfmInport::FileColumnOf(ENoteField field) const {
    return fileFieldBoxes_[int(field)]->currentText();
}

void TfmInport::SetFileColumnOf(ENoteField field, const QString& column) {
    QComboBox* box = fileFieldBoxes_[int(field)];
    // The match is exact and case-sensitive; a name not in the list gives -1, which leaves no item
    // current.
    const int index = box->findText(column, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Even with no item current, the edit text set next is what currentText, and so ReadFieldMap,
    // returns.
    box->setCurrentIndex(index);
    // The cell shows the text as given, which may differ in letter case from the column's name.
    box->setEditText(column);
}

void TfmInport::SelectFieldFor(ENoteField field) {
    // Before a file's columns are loaded there is nothing to choose from; a cancelled chooser
    // returns no value and leaves the box as it is.
    if (fields_.FileColumns().isEmpty())
        return;
    const std::optional<QString> chosen = ChooseField(fields_.FileColumns(), FileColumnOf(field));
    if (chosen)
        SetFileColumnOf(field, *chosen);
}

void TfmInport::EnterFilePage() {
    btnPriorMaster_->setEnabled(true);
    ShowPage(FilePage);
    // Next depends on the name already in the edit, which stays there while the user goes back and
    // forth.
    btnNextMaster_->setEnabled(!edF1_->text().trimmed().isEmpty());
    edF1_->setFocus();
}

void TfmInport::Browse() {
    const FileType type = SelectedType();
    const QString filter =
        TypeName(type) + QStringLiteral("(*.") + QLatin1String(kTypes[type].extension) + QLatin1Char(')');
    const QString current = edF1_->text().trimmed();
    const QString chosen = ChooseFileName(QFileInfo(current).isFile() ? current : QString(), filter);
    if (chosen.isEmpty())
        return;
    edF1_->setText(chosen);
    btnNextMaster_->setEnabled(!edF1_->text().trimmed().isEmpty());
}

bool TfmInport::FillFieldMap() {
    const QString fileName = edF1_->text().trimmed();
    try {
        // Only an existing file is checked here; for a missing one LoadFieldMap reports the error.
        // A binary file is refused with the import error text and the file name.
        if (QFileInfo(fileName).isFile() && LooksBinary(fileName))
            throw TExchangeError(ExchangeTexts::Message(Texts(), QStringLiteral("Error_ImportData"),
                                                        ExchangeTexts::Error_ImportData) +
                                 QStringLiteral("\n") + fileName);
        fields_.LoadFieldMap(fileName);
    } catch (const std::exception& e) {
        // Any failure is shown to the user, and false keeps the master on its current page.
        host_.ShowError(ErrorText(e));
        return false;
    }
    for (int row = 0; row < 3; ++row) {
        QComboBox* box = fileFieldBoxes_[row];
        // The box is cleared first so that loading again does not add the columns twice; each box
        // then preselects the column that fields_ mapped to its field.
        box->clear();
        box->addItems(fields_.FileColumns());
        SetFileColumnOf(kMapFields[row], fields_.Rows()[row].FileColumn);
    }
    return true;
}

void TfmInport::ReadFieldMap() {
    for (int row = 0; row < 3; ++row)
        fields_.SetFileColumn(kMapFields[row], fileFieldBoxes_[row]->currentText().trimmed());
}

void TfmInport::SetTargetFolder(qint64 key) {
    targetFolder_ = key;
    edCategoryContact_->setText(host_.FolderName(key));
    folderIcon_->setIcon(host_.FolderIcon(key));
}

void TfmInport::ChooseTargetFolder() {
    const qint64 chosen = ChooseFolder(targetFolder_);
    // A cancel (-1) or an unchanged key is ignored, so the name and icon are refreshed only for a
    // new folder.
    if (chosen != -1 && chosen != targetFolder_)
        SetTargetFolder(chosen);
}

void TfmInport::PriorClicked() {
    switch (CurrentPage()) {
        case FilePage:
            btnPriorMaster_->setEnabled(false);
            btnNextMaster_->setEnabled(cxFileType_->currentRow() >= 0);
            ShowPage(TypePage);
            return;
        case FieldsPage:
            EnterFilePage();
            return;
        case FolderPage:
            if (SelectedType() == TextFile) {
                // The map is read from the file again.
                if (FillFieldMap()) {
                    ShowPage(FieldsPage);
                    return;
                }
            }
            // The note book types have no field map page, and a map that fails to load also sends
            // the master back to the file page.
            EnterFilePage();
            return;
        default:
            return;
    }
}

void TfmInport::NextClicked() {
    switch (CurrentPage()) {
        case TypePage:
            if (cxFileType_->currentRow() < 0)
                return;
            EnterFilePage();
            return;
        case FilePage:
            if (edF1_->text().trimmed().isEmpty())
                return;
            if (SelectedType() == TextFile) {
                // A file whose columns cannot be read keeps the master on the file page.
                if (!FillFieldMap())
                    return;
                btnPriorMaster_->setEnabled(true);
                btnNextMaster_->setEnabled(true);
                ShowPage(FieldsPage);
            } else {
                // The note book types skip the field map; Prior and Next stay as EnterFilePage
                // left them.
                ShowPage(FolderPage);
            }
            return;
        case FieldsPage:
            // The edited column names are stored before leaving the page, since RunImport reads
            // them from fields_.
            ReadFieldMap();
            ShowPage(FolderPage);
            return;
        case FolderPage:
            // Both buttons stay off during the import; RunImport turns Next on again for the end
            // page.
            btnPriorMaster_->setEnabled(false);
            btnNextMaster_->setEnabled(false);
            ShowPage(ProgressPageIndex);
            RunImport();
            return;
        case EndPageIndex:
            accept();
            return;
        default:
            return;
    }
}

void TfmInport::RunImport() {
    SetBusy(true);
    StartAnimation(animation_);
    cxMemo_->clear();
    stStatusText_->clear();
    shown_ = 0;
    // The progress page is repainted before the work starts, so it shows even before any progress
    // is reported.
    LetRepaint();

    const QString fileName = edF1_->text().trimmed();
    QString error;
    // The importers and the second connection live outside the try, so their counts can still be
    // read, and the connection closed, after an exception.
    std::unique_ptr<TGetFieldsAsImport> textImport;
    TDbConnection source;
    std::unique_ptr<TImportNorvo> bookImport;
    try {
        TQuery* query = host_.Query();
        if (query == nullptr)
            throw TExchangeError(QStringLiteral("No note book is open."));
        if (SelectedType() == TextFile) {
            textImport = std::make_unique<TGetFieldsAsImport>(*query, host_.Locale(), this);
            textImport->ImportFile(fileName, targetFolder_, fields_.Rows());
        } else {
            // The book's query is closed before its connection is handed to the note book
            // importer.
            query->Close();
            // source is the second connection given to TImportNorvo; it is closed after the
            // import, whatever the outcome.
            bookImport = std::make_unique<TImportNorvo>(query->Connection(), source, this);
            bookImport->ImportNoteBook(fileName, targetFolder_);
        }
    } catch (const std::exception& e) {
        error = ErrorText(e);
    }
    // The notes committed before an error stay in the note book, so they are counted and shown.
    if (textImport) {
        importedCount_ = textImport->ImportedCount();
        imported_ = textImport->Imported();
    } else if (bookImport) {
        importedCount_ = bookImport->ImportedCount();
        imported_ = bookImport->Imported();
    }
    source.Close();
    if (!error.isEmpty())
        imported_ = importedCount_ > 0;
    cxMemo_->setPlainText(ExchangeTexts::FormatMessage(Texts(), QStringLiteral("Str_CompleteImport_Text"),
                                                       ExchangeTexts::Str_CompleteImport_Text,
                                                       {QString::number(importedCount_)}));
    if (!error.isEmpty())
        cxMemo_->appendPlainText(error);
    // The book is closed and reopened under the same name, so the host shows the new notes.
    if (imported_) {
        const QString name = host_.CurrentBaseName();
        host_.CloseBase();
        host_.OpenBase(name);
    }
    StopAnimation(animation_);
    SetBusy(false);
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(true);
    ShowPage(EndPageIndex);
    // The error box comes after the end page is shown, and the page already holds the count and
    // the error text.
    if (!error.isEmpty())
        ShowBox(QMessageBox::Critical,
                ExchangeTexts::Message(Texts(), QStringLiteral("Error_ImportData"),
                                       ExchangeTexts::Error_ImportData) +
                    QStringLiteral("\n\n") + error,
                QMessageBox::Ok);
}

void TfmInport::ShowImportProgress(const QString& title) {
    // shown_ counts every reported note; the status label shows only the titles that arrive while
    // progress is due.
    ++shown_;
    if (!ProgressDue())
        return;
    stStatusText_->setText(title);
    LetRepaint();
}
