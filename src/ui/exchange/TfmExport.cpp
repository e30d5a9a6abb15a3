/*
 * Drives the export master through four pages in a fixed order: the file type list, the file name,
 * the progress page and the end page. NextClicked and PriorClicked move between them and set the
 * Prior and Next buttons by hand on each step. The row chosen on the first page decides the
 * extension, the save dialog's filter and which exporter RunExport uses. RunExport runs the whole
 * export while the dialog is busy, and ShowExportProgress, called per note, keeps the count and
 * the last title but updates the status only when progress is due. An error ends up both in the
 * end page's memo and in the host's error report.
 */
#include "TfmExport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ExchangeFiles.h"
#include "ExchangeTexts.h"
#include "IExchangeHost.h"
#include "ITextSource.h"
#include "MasterTexts.h"
#include "TExchangeError.h"
#include "TExportToCSV.h"
#include "TExportToICS.h"
#include "TQuery.h"

namespace {
constexpr int kHelpContext = 2104;
// The file types in list order: delimited text, then calendar to-dos.
const QString kExtensions[] = {QStringLiteral("csv"), QStringLiteral("ics")};
}  // namespace

TfmExport::TfmExport(IExchangeHost& host, QWidget* parent)
    : TMasterDialog(host.Environment(), kHelpContext, MasterTexts::ExportSection.toString(), parent),
      host_(host) {
    setObjectName(QStringLiteral("fmExport"));
    SetBandIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // NextClicked asks the overwrite question once the name is final, so the save dialog is told
    // not to ask it as well.
    ChooseFileName = [this](const QString& start, const QString& filter) {
        return QFileDialog::getSaveFileName(this, windowTitle(), start, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };

    auto* typePage = new QWidget;
    lbCreateFileExport_ = new QLabel(typePage);
    lbCreateFileExport_->setObjectName(QStringLiteral("lbCreateFileExport"));
    cxFileType_ = new QListWidget(typePage);
    cxFileType_->setObjectName(QStringLiteral("cxFileType"));
    // Row 0 is the text type and row CalendarType the calendar type; ApplyLanguage fills in the
    // texts of both rows.
    cxFileType_->addItem(QString());
    cxFileType_->item(0)->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    // Calendar programs take the dated notes as to-dos.
    cxFileType_->addItem(QString());
    cxFileType_->item(CalendarType)->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cxFileType_->setCurrentRow(0);
    auto* typeLayout = new QVBoxLayout(typePage);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(lbCreateFileExport_);
    typeLayout->addWidget(cxFileType_);
    // Next on the type page is possible only while a row is selected.
    connect(cxFileType_, &QListWidget::itemSelectionChanged, this,
            [this] { btnNextMaster_->setEnabled(!cxFileType_->selectedItems().isEmpty()); });
    connect(cxFileType_, &QListWidget::itemDoubleClicked, this, [this] {
        if (btnNextMaster_->isEnabled())
            NextClicked();
    });

    auto* namePage = new QWidget;
    lbSaveExportedFileAs_ = new QLabel(namePage);
    lbSaveExportedFileAs_->setObjectName(QStringLiteral("lbSaveExportedFileAs"));
    QWidget* fileRow = FileRow(edF1_, btnBrowse_, QStringLiteral("edF1"));
    auto* nameLayout = new QVBoxLayout(namePage);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(lbSaveExportedFileAs_);
    nameLayout->addWidget(fileRow);
    nameLayout->addStretch();
    // Every edit re-checks Next, but UpdateNextOnFilePage acts only while the file name page is
    // shown.
    connect(edF1_, &QLineEdit::textChanged, this, [this] { UpdateNextOnFilePage(); });
    connect(btnBrowse_, &QToolButton::clicked, this, [this] { Browse(); });

    AddPage(typePage, QStringLiteral("Str_2"), MasterTexts::Export_Str_2, QStringLiteral("Str_22"),
            MasterTexts::Export_Str_22);
    AddPage(namePage, QStringLiteral("Str_5"), MasterTexts::Export_Str_5, QStringLiteral("Str_55"),
            MasterTexts::Export_Str_55);
    AddPage(ProgressPage(animation_, stStatusText_), QStringLiteral("Str_6"), MasterTexts::Export_Str_6,
            QStringLiteral("Str_66"), MasterTexts::Export_Str_66);
    AddPage(EndPage(cxMemo_), QStringLiteral("Str_7"), MasterTexts::Export_Str_7, QStringLiteral("Str_77"),
            MasterTexts::Export_Str_77);

    ApplyLanguage();
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(cxFileType_->currentRow() >= 0);
    ShowPage(FileTypePage);
}

void TfmExport::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmExport"), MasterTexts::fmExport);
    ApplyCaption(lbCreateFileExport_, QStringLiteral("lbCreateFileExport"), MasterTexts::lbCreateFileExport);
    ApplyCaption(lbSaveExportedFileAs_, QStringLiteral("lbSaveExportedFileAs"),
                 MasterTexts::lbSaveExportedFileAs);
    cxFileType_->item(0)->setText(Texts().Text(MasterTexts::TypeSection.toString(),
                                               QStringLiteral("ExportType1_TextFile"),
                                               ExchangeTexts::ExportType1_TextFile.toString()));
    cxFileType_->item(CalendarType)
        ->setText(Texts().Text(MasterTexts::TypeSection.toString(), QStringLiteral("ExportType2_Calendar"),
                               MasterTexts::ExportType2_Calendar.toString()));
    ApplyMasterTexts();
}

QString TfmExport::FileFilter() const {
    // With no row selected the text type is used: a currentRow() of -1 becomes 0, so the filter
    // reads "<text type name> (*.csv)".
    const int type = std::max(0, cxFileType_->currentRow());
    return cxFileType_->item(type)->text() + QStringLiteral(" (*.") + kExtensions[type] + QLatin1Char(')');
}

QString TfmExport::WithExtension(const QString& name) const {
    // An empty name stays empty, so NextClicked can tell that nothing was entered.
    if (name.isEmpty())
        return name;
    // Only the calendar row gets the calendar exporter's default extension; every other row, and
    // no selection, gets the text exporter's default.
    return cxFileType_->currentRow() == CalendarType ? TExportToICS::WithDefaultExtension(name)
                                                     : TExportToCSV::WithDefaultExtension(name);
}

void TfmExport::UpdateNextOnFilePage() {
    if (CurrentPage() == FileNamePage)
        btnNextMaster_->setEnabled(!edF1_->text().trimmed().isEmpty());
}

void TfmExport::Browse() {
    const QString current = edF1_->text().trimmed();
    // The dialog starts at the typed name only when that name is an existing file; otherwise it
    // opens with no start name.
    const QString chosen = ChooseFileName(QFileInfo(current).isFile() ? current : QString(), FileFilter());
    if (chosen.isEmpty())
        return;
    // A chosen name gets the selected type's extension before it goes into the edit.
    edF1_->setText(WithExtension(chosen));
}

void TfmExport::PriorClicked() {
    if (CurrentPage() != FileNamePage)
        return;
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(cxFileType_->currentRow() >= 0);
    ShowPage(FileTypePage);
}

void TfmExport::NextClicked() {
    switch (CurrentPage()) {
        case FileTypePage:
            if (cxFileType_->currentRow() < 0)
                return;
            btnPriorMaster_->setEnabled(true);
            ShowPage(FileNamePage);
            // UpdateNextOnFilePage checks the current page, so it has to run after ShowPage; run
            // earlier, it would leave Next as the type page set it.
            UpdateNextOnFilePage();
            edF1_->setFocus();
            return;
        case FileNamePage: {
            // The completed name is written back so the user sees the file that will be created;
            // an empty name keeps the master on this page.
            const QString name = WithExtension(edF1_->text().trimmed());
            edF1_->setText(name);
            if (name.isEmpty())
                return;
            // Written over, the open note book would be lost whatever the answer to "Replace?".
            const QString book = host_.CurrentBaseName();
            if (!book.isEmpty() && QFileInfo::exists(name) && ExchangeFiles::SameFileOnDisk(name, book)) {
                ShowBox(QMessageBox::Critical,
                        ExchangeTexts::FormatMessage(Texts(), QStringLiteral("FileIsOpenBase"),
                                                     ExchangeTexts::FileIsOpenBase, {name}),
                        QMessageBox::Ok);
                return;
            }
            // An existing file is replaced only after Yes; any other answer keeps the master on
            // the file name page.
            if (QFileInfo::exists(name) &&
                ShowBox(QMessageBox::Question,
                        ExchangeTexts::FormatMessage(Texts(), QStringLiteral("FileDataBaseExists"),
                                                     ExchangeTexts::FileDataBaseExists, {name}),
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            // Both buttons stay off during the export; RunExport turns Next on again for the end
            // page.
            btnPriorMaster_->setEnabled(false);
            btnNextMaster_->setEnabled(false);
            ShowPage(ProgressPageIndex);
            RunExport(name);
            return;
        }
        case EndPageIndex:
            accept();
            return;
        default:
            return;
    }
}

void TfmExport::RunExport(const QString& fileName) {
    // The dialog is busy from here until the end page is shown, so it cannot be closed during the
    // export.
    SetBusy(true);
    cxMemo_->clear();
    stStatusText_->clear();
    // For the text export the count is kept by ShowExportProgress, one per note; the calendar
    // exporter returns its count instead.
    exported_ = 0;
    QString error;
    try {
        TQuery* query = host_.Query();
        if (query == nullptr)
            throw TExchangeError(QStringLiteral("No note book is open."));
        // The bar runs without a total, as in the other masters: an export is over too soon for
        // a count of the notes first to be worth its time.
        StartAnimation(animation_);
        if (cxFileType_->currentRow() == CalendarType) {
            // The calendar export tells no progress: the page is shown before it.
            LetRepaint();
            exported_ = TExportToICS().ExportNotes(*query, fileName);
        } else {
            // This dialog is passed as the progress sink, so the notes being written can reach
            // ShowExportProgress.
            TExportToCSV exporter(Texts(), host_.Locale(), this);
            exporter.ExportNotes(*query, fileName);
        }
        // The status ends with the last title that was reported, even when that title arrived
        // between two due updates.
        stStatusText_->setText(QString::fromUtf8(lastTitle_));
    } catch (const std::exception& e) {
        error = ErrorText(e);
    }
    // The animation is stopped and busy is cleared whether or not an error was caught.
    StopAnimation(animation_);
    SetBusy(false);
    // A failed export is not reported as done: the memo says what went wrong.
    cxMemo_->setPlainText(error.isEmpty()
                              ? ExchangeTexts::FormatMessage(Texts(), QStringLiteral("ExportEndText"),
                                                             ExchangeTexts::ExportEndText, {fileName})
                              : error);
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(true);
    ShowPage(EndPageIndex);
    // The error is also reported through the host, after the end page is already shown.
    if (!error.isEmpty())
        host_.ShowError(error);
}

void TfmExport::ShowExportProgress(const QByteArray& utf8Title) {
    ++exported_;
    // The title is stored before the due check, so RunExport can show the last one when the export
    // ends.
    lastTitle_ = utf8Title;
    if (!ProgressDue())
        return;
    stStatusText_->setText(QString::fromUtf8(utf8Title));
    LetRepaint();
}
