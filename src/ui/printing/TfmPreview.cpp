/*
 * Builds the print preview window. A toolbar of actions, a zoom box and a page edit sit above a
 * TPreviewArea, with a page scroll bar beside it and a status line below. The window owns the
 * TPrintLayout made by TakeDocument and lends it to the area, which must drop it first. Page and
 * zoom changes go through the area and then UpdateDisplay, which rewrites the actions, edit,
 * scroll bar, zoom box and status from the area's state while updating_ blocks the scroll bar's
 * feedback. SaveAs picks a name, settles its extension, guards the open note book and existing
 * files, and exports the laid-out copy.
 */
#include "TfmPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "CoreUtils.h"
#include "ExchangeFiles.h"
#include "ExchangeTexts.h"
#include "ITextSource.h"
#include "PreviewTexts.h"
#include "TBuiltinTexts.h"
#include "TDocumentExport.h"
#include "TMainIcons.h"
#include "TPreviewArea.h"
#include "TPrintLayout.h"

namespace {

// Keeps the hourglass up for a scope.
struct TBusyCursor {
    // Override cursors stack, so nested busy scopes each push and pop their own.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

TfmPreview::TfmPreview(const TDialogEnvironment& environment, std::function<void()> print, QWidget* parent)
    : TNorvoDialog(environment, kHelpContext, parent), print_(std::move(print)) {
    setObjectName(QStringLiteral("fmPreview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(false);
    resize(900, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbPreview_ = new QToolBar(this);
    tbPreview_->setObjectName(QStringLiteral("tbPreview"));
    tbPreview_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbPreview_->setIconSize(QSize(16, 16));
    layout->addWidget(tbPreview_);

    QStyle* s = style();
    actPrint_ = AddAction("actPrint", TMainIcons::Command(TMainIcons::Glyph::Print),
                          QKeySequence(Qt::CTRL | Qt::Key_P));
    tbPreview_->addSeparator();
    cbZoomMode_ = new QComboBox(this);
    cbZoomMode_->setObjectName(QStringLiteral("cbZoomMode"));
    // ZoomBoxChanged reads indexes 0 to 6 as the kZoomPercents entries and the fitting modes by
    // their own item indexes, so kZoomItems has to list its items in that order.
    for (const char* item : PreviewTexts::kZoomItems)
        cbZoomMode_->addItem(QString::fromLatin1(item));
    cbZoomMode_->setMinimumWidth(110);
    cbZoomMode_->setFocusPolicy(Qt::ClickFocus);
    tbPreview_->addWidget(cbZoomMode_);
    tbPreview_->addSeparator();
    actFirst_ =
        AddAction("actFirst", s->standardIcon(QStyle::SP_MediaSkipBackward), QKeySequence(Qt::Key_Home));
    actPrior_ =
        AddAction("actPrior", s->standardIcon(QStyle::SP_MediaSeekBackward), QKeySequence(Qt::Key_PageUp));
    edPageNo_ = new QLineEdit(this);
    edPageNo_->setObjectName(QStringLiteral("edPageNo"));
    edPageNo_->setFixedWidth(48);
    edPageNo_->setAlignment(Qt::AlignRight);
    // Return, Enter and Escape in this edit are handled in eventFilter.
    edPageNo_->installEventFilter(this);
    tbPreview_->addWidget(edPageNo_);
    actNext_ =
        AddAction("actNext", s->standardIcon(QStyle::SP_MediaSeekForward), QKeySequence(Qt::Key_PageDown));
    actLast_ = AddAction("actLast", s->standardIcon(QStyle::SP_MediaSkipForward), QKeySequence(Qt::Key_End));
    tbPreview_->addSeparator();
    actSaveAs_ = AddAction("actSaveAs", TMainIcons::Command(TMainIcons::Glyph::SaveAsBase), QKeySequence());
    tbPreview_->addSeparator();
    actClose_ = AddAction("actClose", TMainIcons::Command(TMainIcons::Glyph::Exit), QKeySequence());

    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    RVPrintPreview1_ = new TPreviewArea(this);
    RVPrintPreview1_->setObjectName(QStringLiteral("RVPrintPreview1"));
    middle->addWidget(RVPrintPreview1_, 1);
    sbPreview_ = new QScrollBar(Qt::Vertical, this);
    sbPreview_->setObjectName(QStringLiteral("sbPreview"));
    // The scroll bar counts pages from 1; it stays hidden until TakeDocument finds more than one
    // page.
    sbPreview_->setRange(1, 1);
    sbPreview_->setPageStep(1);
    sbPreview_->hide();
    middle->addWidget(sbPreview_);
    layout->addLayout(middle, 1);

    sbStatus_ = new QStatusBar(this);
    sbStatus_->setObjectName(QStringLiteral("sbStatus"));
    sbStatus_->setSizeGripEnabled(false);
    stPage_ = new QLabel(sbStatus_);
    stPage_->setObjectName(QStringLiteral("stPage"));
    stPage_->setMinimumWidth(160);
    sbStatus_->addWidget(stPage_);
    layout->addWidget(sbStatus_);

    connect(actPrint_, &QAction::triggered, this, [this] {
        // print_ may be empty, in which case Print does nothing.
        if (print_)
            print_();
    });
    connect(actFirst_, &QAction::triggered, this, [this] { GoToPage(1); });
    // Prior and Next rely on SetPage's clamp, and UpdateDisplay disables them at the ends.
    connect(actPrior_, &QAction::triggered, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(actNext_, &QAction::triggered, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(actLast_, &QAction::triggered, this, [this] { GoToPage(PageCount()); });
    connect(actSaveAs_, &QAction::triggered, this, [this] { SaveAs(); });
    connect(actClose_, &QAction::triggered, this, &QDialog::reject);
    // activated fires only on the user's choice, not on the setCurrentIndex in UpdateDisplay, so
    // syncing the box does not feed back into the zoom.
    connect(cbZoomMode_, &QComboBox::activated, this, &TfmPreview::ZoomBoxChanged);
    connect(sbPreview_, &QScrollBar::valueChanged, this, &TfmPreview::ScrollBarMoved);
    connect(RVPrintPreview1_, &TPreviewArea::ZoomChanged, this, [this] { UpdateDisplay(); });
    // Wheel steps go through the actions, so they stop at the same ends as the buttons.
    connect(RVPrintPreview1_, &TPreviewArea::WheelPage, this, [this](int step) {
        if (step > 0 && actNext_->isEnabled())
            actNext_->trigger();
        else if (step < 0 && actPrior_->isEnabled())
            actPrior_->trigger();
    });

    ApplyLanguage();
    UpdateDisplay();
}

TfmPreview::~TfmPreview() {
    // The area draws from the layout until it goes.
    RVPrintPreview1_->SetLayout(nullptr);
}

QAction* TfmPreview::AddAction(const char* name, const QIcon& icon, const QKeySequence& key) {
    auto* action = new QAction(icon, QString(), this);
    action->setObjectName(QLatin1String(name));
    // An action without a key gets no shortcut, and ApplyLanguage then leaves its tooltip without
    // one.
    if (!key.isEmpty())
        action->setShortcut(key);
    tbPreview_->addAction(action);
    return action;
}

void TfmPreview::ApplyLanguage() {
    using namespace PreviewTexts;
    setWindowTitle(Caption(QLatin1String(kFormSection), QString::fromLatin1(kFormCaption)));
    const struct {
        QAction* action;
        const char* section;
        const char* builtin;
    } items[] = {{actPrint_, kPrintSection, kPrintCaption},   {actFirst_, kFirstSection, kFirstCaption},
                 {actPrior_, kPriorSection, kPriorCaption},   {actNext_, kNextSection, kNextCaption},
                 {actLast_, kLastSection, kLastCaption},      {actClose_, kCloseSection, kCloseCaption},
                 {actSaveAs_, kSaveAsSection, kSaveAsCaption}};
    for (const auto& item : items) {
        const QString text = Caption(QLatin1String(item.section), QString::fromLatin1(item.builtin));
        item.action->setText(text);
        // The tooltip is the caption plus the shortcut in native notation; a caption Print with
        // Ctrl+P gives "Print (Ctrl+P)".
        QString hint = text;
        if (!item.action->shortcut().isEmpty())
            hint += QStringLiteral(" (") + item.action->shortcut().toString(QKeySequence::NativeText) +
                    QLatin1Char(')');
        item.action->setToolTip(hint);
    }
}

void TfmPreview::TakeDocument(const QTextDocument& document) {
    const TBusyCursor busy;
    // The area lets go of the old layout before the assignment below destroys it, so no paint can
    // reach a deleted layout.
    RVPrintPreview1_->SetLayout(nullptr);
    layout_ = std::make_unique<TPrintLayout>(document, TPrintLayout::DefaultPageLayout());
    RVPrintPreview1_->SetLayout(layout_.get());
    RVPrintPreview1_->SetZoomMode(TPreviewArea::ZoomMode::FullPage);
    RVPrintPreview1_->SetPage(0);
    // setRange can clamp the scroll bar's value and emit valueChanged; updating_ keeps
    // ScrollBarMoved from moving the page.
    updating_ = true;
    sbPreview_->setRange(1, layout_->PageCount());
    updating_ = false;
    // Hidden for a single page; ScrollBarMoved also ignores it while it is hidden.
    sbPreview_->setVisible(layout_->PageCount() > 1);
    UpdateDisplay();
}

void TfmPreview::Execute(const QTextDocument& document, const TDialogEnvironment& environment,
                         std::function<void()> print, QWidget* parent) {
    TfmPreview preview(environment, std::move(print), parent);
    preview.TakeDocument(document);
    // exec blocks until the window closes; the preview and its layout are destroyed on return.
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

int TfmPreview::CurrentPage() const {
    // The area counts from 0; the window counts from 1.
    return RVPrintPreview1_->Page() + 1;
}

int TfmPreview::PageCount() const {
    // Returns 0 before a document is taken, which makes UpdateDisplay disable all four paging
    // actions (page 1 is neither above 1 nor below 0).
    return layout_ ? layout_->PageCount() : 0;
}

void TfmPreview::GoToPage(int page) {
    // SetPage clamps, so GoToPage(0) lands on the first page and a number past the end lands on
    // the last.
    RVPrintPreview1_->SetPage(page - 1);
    UpdateDisplay();
}

void TfmPreview::GoToTypedPage() {
    bool ok = false;
    const int page = edPageNo_->text().trimmed().toInt(&ok);
    // "abc", "0" and "12" on a 5-page document all go to page 1.
    GoToPage(ok && page > 0 && page <= PageCount() ? page : 1);
}

void TfmPreview::UpdateDisplay() {
    // updating_ is held for the whole refresh so that setValue on the scroll bar does not re-enter
    // ScrollBarMoved.
    updating_ = true;
    const int page = CurrentPage();
    const int count = PageCount();
    stPage_->setText(CoreUtils::FormatText(QString::fromLatin1(PreviewTexts::kPageOfPages),
                                           {QString::number(layout_ ? page : 0), QString::number(count)}));
    edPageNo_->setText(layout_ ? QString::number(page) : QString());
    actFirst_->setEnabled(page > 1);
    actPrior_->setEnabled(page > 1);
    actNext_->setEnabled(page < count);
    actLast_->setEnabled(page < count);
    sbPreview_->setValue(page);

    int item = PreviewTexts::kFullPageItem;
    switch (RVPrintPreview1_->Mode()) {
        case TPreviewArea::ZoomMode::PageWidth:
            item = PreviewTexts::kPageWidthItem;
            break;
        case TPreviewArea::ZoomMode::FullPage:
            break;
        case TPreviewArea::ZoomMode::Custom:
            // A custom zoom selects the preset with the same percentage; with no match the item
            // stays kFullPageItem.
            for (int i = 0; i < 7; ++i)
                if (PreviewTexts::kZoomPercents[i] == RVPrintPreview1_->ZoomPercent())
                    item = i;
            break;
    }
    cbZoomMode_->setCurrentIndex(item);
    updating_ = false;
}

void TfmPreview::ZoomBoxChanged(int index) {
    // Indexes 0 to 6 are the preset percentages, other indexes are compared with the two fitting
    // items, and anything else, such as -1, leaves the zoom alone.
    if (index >= 0 && index < 7)
        RVPrintPreview1_->SetCustomZoom(PreviewTexts::kZoomPercents[index]);
    else if (index == PreviewTexts::kPageWidthItem)
        RVPrintPreview1_->SetZoomMode(TPreviewArea::ZoomMode::PageWidth);
    else if (index == PreviewTexts::kFullPageItem)
        RVPrintPreview1_->SetZoomMode(TPreviewArea::ZoomMode::FullPage);
    RVPrintPreview1_->setFocus();
}

void TfmPreview::ScrollBarMoved(int value) {
    // Ignores the echo of its own setValue (updating_), moves while hidden, and values below page
    // 1.
    if (updating_ || !sbPreview_->isVisible() || value <= 0)
        return;
    RVPrintPreview1_->SetPage(value - 1);
    RVPrintPreview1_->setFocus();
    UpdateDisplay();
}

bool TfmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edPageNo_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GoToTypedPage();
            return true;
        }
        // Escape is consumed here, so it neither reaches the edit nor closes the dialog.
        if (key == Qt::Key_Escape)
            return true;
    }
    return TNorvoDialog::eventFilter(watched, event);
}

// ---- saving ----

QStringList TfmPreview::SaveFilters() {
    QStringList filters;
    for (const char* filter : PreviewTexts::kSaveFilters)
        filters << QString::fromLatin1(filter);
    return filters;
}

QString TfmPreview::CompleteFileName(const QString& fileName, int filterIndex) {
    // A name already carrying a known extension is kept whatever the filter: "report.txt" with
    // filter 4 stays as it is, while "report" with filter 4 becomes "report.pdf".
    const TDocumentExport::Format format = TDocumentExport::FormatOfFileName(fileName);
    if (format != TDocumentExport::Format::Unknown)
        return fileName;
    if (filterIndex == 4)
        return fileName + QStringLiteral(".pdf");
    return TDocumentExport::CompleteFileName(fileName, filterIndex);
}

QString TfmPreview::Message(const char* name, QStringView builtin, const QString& fileName) const {
    const QString format = Texts().Message(QLatin1String(name), builtin.toString());
    // If the translated format throws when formatted, the built-in text is used instead.
    try {
        return CoreUtils::FormatText(format, {fileName});
    } catch (const std::exception&) {
        // A broken translation still names the file.
        return CoreUtils::FormatText(builtin.toString(), {fileName});
    }
}

void TfmPreview::SaveAs() {
    if (!layout_)
        return;
    // Filter indexes count from 1, as CompleteFileName expects; a selected filter not found in the
    // list gives indexOf's -1, hence 0.
    int filterIndex = 1;
    QString name;
    if (ChooseSaveName) {
        name = ChooseSaveName(SaveFilters(), &filterIndex);
    } else {
        // The dialog's title is the action's caption without its ellipsis.
        QFileDialog dialog(this, actSaveAs_->text().remove(QLatin1String("...")));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is the program's own, after the extension rule.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setNameFilters(SaveFilters());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            name = dialog.selectedFiles().constFirst();
            filterIndex = int(SaveFilters().indexOf(dialog.selectedNameFilter())) + 1;
        }
    }
    if (name.isEmpty())
        return;
    // The extension is settled before the existence checks, so they test the file that will
    // actually be written.
    name = CompleteFileName(name, filterIndex);

    // ShowBox, when set, replaces the real message box, so tests can answer without a window.
    const auto box = [this](QMessageBox::Icon icon, const QString& text,
                            QMessageBox::StandardButtons buttons) {
        if (ShowBox)
            return ShowBox(icon, text, buttons);
        QMessageBox message(icon, windowTitle(), text, buttons, this);
        return static_cast<QMessageBox::StandardButton>(message.exec());
    };
    // Written over, the open note book would be lost whatever the answer to "Replace?".
    const QString book = Environment().OpenNoteBook;
    if (!book.isEmpty() && QFileInfo::exists(name) && ExchangeFiles::SameFileOnDisk(name, book)) {
        box(QMessageBox::Critical, Message("FileIsOpenBase", ExchangeTexts::FileIsOpenBase, name),
            QMessageBox::Ok);
        return;
    }
    // Any answer but Yes, including closing the box, cancels the save.
    if (QFileInfo::exists(name) &&
        box(QMessageBox::Question, Message("FILEEXISTS_CONST", TBuiltinTexts::FILEEXISTS_CONST, name),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        // The busy cursor lives only for the save, so it is gone before any error box appears.
        const TBusyCursor busy;
        // The laid-out copy is saved, so its root frame has no margin or padding, unlike the
        // source document.
        TDocumentExport::Save(layout_->Document(), name);
    } catch (const std::exception&) {
        box(QMessageBox::Critical, Message("SAVEERROR_CONST", TBuiltinTexts::SAVEERROR_CONST, name),
            QMessageBox::Ok);
    }
}
