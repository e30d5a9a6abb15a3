/*
 * Drives a four-page master that synchronises two note book files: mode, files, progress, and an
 * end page with the summary. NextClicked checks that both paths name existing files and that
 * TSynh::SameNoteBook sees two different books. RunSync then closes the host's open note book,
 * runs TSynh over two TDbConnection objects and reopens that book. TSynh reports through the
 * ISyncProgress methods, which buffer log lines until ProgressDue lets them through. Errors from
 * those calls and from caught exceptions are gathered once each in errors_ and appended to the
 * summary. runFiles_ holds the two paths only while a run is going on.
 */
#include "TfmSinhronizationMaster.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ExchangeTexts.h"
#include "IExchangeHost.h"
#include "ITextSource.h"
#include "MasterTexts.h"
#include "TDbConnection.h"
#include "TExchangeError.h"
#include "TSynh.h"

namespace {
constexpr int kHelpContext = 2103;
// Used in the open dialog's filter, which reads as the note book description followed by "
// (*.nnm)".
const QString kExtension = QStringLiteral("nnm");
}  // namespace

TfmSinhronizationMaster::TfmSinhronizationMaster(IExchangeHost& host, QWidget* parent)
    : TMasterDialog(host.Environment(), kHelpContext, MasterTexts::SynhSection.toString(), parent),
      host_(host) {
    setObjectName(QStringLiteral("fmSinhronizationMaster"));
    SetBandIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // The default chooser is the platform open dialog; an empty answer leaves the edited field
    // unchanged (see Browse).
    ChooseFileName = [this](const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(this, windowTitle(), start, filter);
    };

    auto* modePage = new QWidget;
    cb1_ = new QRadioButton(modePage);
    cb1_->setObjectName(QStringLiteral("cb1"));
    cb2_ = new QRadioButton(modePage);
    cb2_->setObjectName(QStringLiteral("cb2"));
    // One mode is checked from the start, so the mode page's check in NextClicked normally passes.
    cb1_->setChecked(true);
    auto* modeLayout = new QVBoxLayout(modePage);
    modeLayout->setContentsMargins(0, 8, 0, 0);
    modeLayout->addWidget(cb1_);
    modeLayout->addWidget(cb2_);
    modeLayout->addStretch();

    auto* filesPage = new QWidget;
    FileName1_ = new QLabel(filesPage);
    FileName1_->setObjectName(QStringLiteral("FileName1"));
    FileName2_ = new QLabel(filesPage);
    FileName2_->setObjectName(QStringLiteral("FileName2"));
    QWidget* row1 = FileRow(edF1_, btnBrowse1_, QStringLiteral("edF1"));
    QWidget* row2 = FileRow(edF2_, btnBrowse2_, QStringLiteral("edF2"));
    auto* filesLayout = new QVBoxLayout(filesPage);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->addWidget(FileName1_);
    filesLayout->addWidget(row1);
    filesLayout->addSpacing(10);
    filesLayout->addWidget(FileName2_);
    filesLayout->addWidget(row2);
    filesLayout->addStretch();
    connect(edF1_, &QLineEdit::textChanged, this, [this] { UpdateNext(); });
    connect(edF2_, &QLineEdit::textChanged, this, [this] { UpdateNext(); });
    connect(btnBrowse1_, &QToolButton::clicked, this, [this] { Browse(edF1_); });
    connect(btnBrowse2_, &QToolButton::clicked, this, [this] { Browse(edF2_); });

    cxMemoStatus_ = new QPlainTextEdit;
    cxMemoStatus_->setObjectName(QStringLiteral("cxMemoStatus"));
    cxMemoStatus_->setReadOnly(true);
    // A log of thousands of lines: nobody undoes a read-only log, and keeping every append for
    // undo costs time and memory.
    cxMemoStatus_->setUndoRedoEnabled(false);

    // Pages must be added in PageIndex order, because ShowPage and CurrentPage are given those
    // enum values.
    AddPage(modePage, QStringLiteral("Str_1"), MasterTexts::Synh_Str_1, QStringLiteral("Str_11"),
            MasterTexts::Synh_Str_11);
    AddPage(filesPage, QStringLiteral("Str_2"), MasterTexts::Synh_Str_2, QStringLiteral("Str_22"),
            MasterTexts::Synh_Str_22);
    AddPage(ProgressPage(animation_, stStatusText_, cxMemoStatus_), QStringLiteral("Str_3"),
            MasterTexts::Synh_Str_3, QStringLiteral("Str_33"), MasterTexts::Synh_Str_33);
    AddPage(EndPage(cxMemo_), QStringLiteral("Str_4"), MasterTexts::Synh_Str_4, QStringLiteral("Str_44"),
            MasterTexts::Synh_Str_44);

    ApplyLanguage();
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(true);
    ShowPage(ModePage);
}

void TfmSinhronizationMaster::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmSinhronizationMaster"), MasterTexts::fmSinhronizationMaster);
    ApplyCaption(cb1_, QStringLiteral("cb1_Synh"), MasterTexts::cb1_Synh);
    ApplyCaption(cb2_, QStringLiteral("cb2_Synh"), MasterTexts::cb2_Synh);
    ApplyCaption(FileName1_, QStringLiteral("FileName1_Synh"), MasterTexts::FileName1_Synh);
    ApplyCaption(FileName2_, QStringLiteral("FileName2_Synh"), MasterTexts::FileName2_Synh);
    ApplyMasterTexts();
}

void TfmSinhronizationMaster::UpdateNext() {
    // Next is tied to both paths only on the files page, and whitespace-only paths count as empty;
    // on the other pages, Next is set directly by the page changes.
    if (CurrentPage() == FilesPage)
        btnNextMaster_->setEnabled(!edF1_->text().trimmed().isEmpty() && !edF2_->text().trimmed().isEmpty());
}

void TfmSinhronizationMaster::EnterFilesPage() {
    // In the open-book mode, the first path is always refilled with the host's current base name;
    // in the other mode, the fields keep what was typed.
    if (cb1_->isChecked())
        edF1_->setText(host_.CurrentBaseName());
    btnPriorMaster_->setEnabled(true);
    ShowPage(FilesPage);
    UpdateNext();
}

void TfmSinhronizationMaster::Browse(QLineEdit* edit) {
    const QString filter = MasterTexts::NoteBookFileDescription.toString() + QStringLiteral(" (*.") +
                           kExtension + QLatin1Char(')');
    const QString current = edit->text().trimmed();
    // The dialog starts at the current path only if that path is an existing file; otherwise the
    // start is empty.
    const QString chosen = ChooseFileName(QFileInfo(current).isFile() ? current : QString(), filter);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

void TfmSinhronizationMaster::PriorClicked() {
    // Back works only from the files page: the mode page has nothing before it, and the progress
    // and end pages never return.
    if (CurrentPage() != FilesPage)
        return;
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(true);
    ShowPage(ModePage);
}

void TfmSinhronizationMaster::NextClicked() {
    switch (CurrentPage()) {
        case ModePage:
            if (!cb1_->isChecked() && !cb2_->isChecked())
                return;
            EnterFilesPage();
            return;
        case FilesPage: {
            const QString first = edF1_->text().trimmed();
            const QString second = edF2_->text().trimmed();
            // The trimmed paths are written back, so the fields show exactly the names that get
            // checked and run.
            edF1_->setText(first);
            edF2_->setText(second);
            // The first failing check wins, in this order: the first file is missing, the second
            // file is missing, or both name the same note book. refusal stays empty when all three
            // pass.
            QString refusal;
            if (!QFileInfo(first).isFile())
                refusal = ExchangeTexts::FormatMessage(Texts(), QStringLiteral("ErrorFile_Synh"),
                                                       ExchangeTexts::ErrorFile_Synh, {first});
            else if (!QFileInfo(second).isFile())
                refusal = ExchangeTexts::FormatMessage(Texts(), QStringLiteral("ErrorFile_Synh"),
                                                       ExchangeTexts::ErrorFile_Synh, {second});
            else if (TSynh::SameNoteBook(first, second))
                refusal = ExchangeTexts::Message(Texts(), QStringLiteral("ErrorTwoFile_Synh"),
                                                 ExchangeTexts::ErrorTwoFile_Synh);
            if (!refusal.isEmpty()) {
                ShowBox(QMessageBox::Critical, refusal, QMessageBox::Ok);
                // Re-entering the files page turns Back on again and recomputes Next. In the
                // open-book mode, it also resets the first path to the current base name.
                EnterFilesPage();
                return;
            }
            // Both buttons are off during the run so it cannot be started twice or left midway;
            // RunSync turns Next on again at the end.
            btnPriorMaster_->setEnabled(false);
            btnNextMaster_->setEnabled(false);
            ShowPage(ProgressPageIndex);
            RunSync(first, second);
            return;
        }
        case EndPageIndex:
            accept();
            return;
        default:
            return;
    }
}

QString TfmSinhronizationMaster::MissingFile() const {
    // Returns the first of the run's files that no longer exists. When runFiles_ is empty, as it
    // is outside a run, the result is empty.
    for (const QString& file : runFiles_)
        if (!QFileInfo(file).isFile())
            return file;
    return QString();
}

void TfmSinhronizationMaster::RunSync(const QString& first, const QString& second) {
    // Everything from an earlier run is reset, so a second run shows neither its log, its errors
    // nor its count.
    SetBusy(true);
    cxMemoStatus_->clear();
    stStatusText_->clear();
    pendingLog_.clear();
    errors_.clear();
    copied_ = 0;
    runFiles_ = {first, second};
    StartAnimation(animation_);
    // The name is read before CloseBase so the same book can be reopened after the run. Reopening
    // also happens after any std::exception, because those are caught below.
    const QString openBase = host_.CurrentBaseName();
    host_.CloseBase();
    LetRepaint();
    try {
        TDbConnection synh1;
        TDbConnection synh2;
        {
            TSynh synh(synh1, synh2, Texts(), this);
            try {
                synh.Synchronize(first, second);
            } catch (...) {
                copied_ = synh.CopiedCount();
                throw;
            }
            copied_ = synh.CopiedCount();
        }
        // A file that went away while the run wrote into it kept nothing of what it was given.
        const QString missing = MissingFile();
        if (!missing.isEmpty())
            throw TExchangeError(ExchangeTexts::FormatMessage(Texts(), QStringLiteral("ErrorFile_Synh"),
                                                              ExchangeTexts::ErrorFile_Synh, {missing}));
    } catch (const std::exception& e) {
        const QString text = ErrorText(e);
        // Duplicates are skipped because ShowSyncProgress puts a text into errors_ before throwing
        // it, and this catch would otherwise add it a second time.
        if (!errors_.contains(text))
            errors_.append(text);
    }
    // Lines still held back because ProgressDue had not let them through are written first, and
    // the collected errors follow them.
    FlushLog();
    for (const QString& e : errors_)
        cxMemoStatus_->appendPlainText(e);
    // A book is reopened only if one was open before the run; with no open book, nothing is
    // opened.
    if (!openBase.isEmpty())
        host_.OpenBase(openBase);
    SetBusy(false);
    QString summary = ExchangeTexts::FormatMessage(Texts(), QStringLiteral("SummarySynh"),
                                                   ExchangeTexts::SummarySynh, {QString::number(copied_)});
    // What went wrong is said, not swallowed: the summary alone would read as a success.
    if (!errors_.isEmpty())
        summary += QStringLiteral("\n\n") + errors_.join(QLatin1Char('\n'));
    cxMemo_->setPlainText(summary);
    StopAnimation(animation_);
    btnPriorMaster_->setEnabled(false);
    btnNextMaster_->setEnabled(true);
    ShowPage(EndPageIndex);
    // An empty runFiles_ makes MissingFile report nothing until the next run.
    runFiles_.clear();
}

// The latest status is shown and all buffered lines go into the log in one append, instead of one
// append per line.
void TfmSinhronizationMaster::FlushLog() {
    if (!lastStatus_.isEmpty())
        stStatusText_->setText(lastStatus_);
    if (!pendingLog_.isEmpty()) {
        cxMemoStatus_->appendPlainText(pendingLog_.join(QLatin1Char('\n')));
        pendingLog_.clear();
    }
}

// Every call records its status and line, but the widgets change only when ProgressDue allows.
// Lines that arrive between two due calls are appended together at the next due call, or by
// FlushLog after the run.
void TfmSinhronizationMaster::ShowSyncProgress(const QString& statusText, const QString& logLine) {
    lastStatus_ = statusText;
    pendingLog_.append(logLine);
    if (!ProgressDue())
        return;
    FlushLog();
    LetRepaint();
    // Copies into a file that is gone would be lost without a word: the direction stops here.
    const QString missing = MissingFile();
    if (!missing.isEmpty()) {
        const QString text = ExchangeTexts::FormatMessage(Texts(), QStringLiteral("ErrorFile_Synh"),
                                                          ExchangeTexts::ErrorFile_Synh, {missing});
        // The text is kept in errors_ as well as thrown, so it reaches the summary wherever the
        // exception is caught.
        if (!errors_.contains(text))
            errors_.append(text);
        throw TExchangeError(text);
    }
}

void TfmSinhronizationMaster::ShowSyncErrorReason(const QString& reason) {
    // The reason is held for the next ShowSyncError, which appends it under its message and clears
    // it. A later reason arriving before that error replaces it.
    pendingReason_ = reason;
}

void TfmSinhronizationMaster::ShowSyncError(const QString& text) {
    // The message with what the storage said under it (a full disk, a locked file).
    const QString full = pendingReason_.isEmpty() ? text : text + QLatin1Char('\n') + pendingReason_;
    pendingReason_.clear();
    // Buffered lines are flushed first, so the error appears in the log after the lines that came
    // before it.
    FlushLog();
    cxMemoStatus_->appendPlainText(full);
    if (!errors_.contains(full))
        errors_.append(full);
    ShowBox(QMessageBox::Critical, full, QMessageBox::Ok);
}
