/*
 * Builds the common frame of the exchange masters: a white band with heading, explanation and
 * icon, a stack of pages, and Prior, Next and Cancel buttons. Subclasses add pages with their text
 * entries through AddPage and move between them with ShowPage, which re-reads the band and button
 * captions from the text source. While SetBusy(true) holds, button clicks, Cancel, Escape, Enter
 * and closing the window are ignored and a wait cursor shows. Long work polls ProgressDue and
 * calls LetRepaint when it answers true.
 */
#include "TMasterDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ExchangeTexts.h"
#include "ITextSource.h"
#include "MasterTexts.h"
#include "TDbError.h"
#include "TExchangeError.h"

namespace {

// How often long work shows its status and lets the window repaint: often enough to look live,
// rarely enough that repainting costs little beside the work.
constexpr qint64 kProgressIntervalMs = 100;

QFrame* Line() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A progress bar repaints itself at once on a new value; the next repaint of the window is soon
// enough, and costs nothing when the bar's page is left before it.
void SetBar(QProgressBar* bar, int total, int value) {
    bar->setUpdatesEnabled(false);
    bar->setRange(0, total);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

}  // namespace

TMasterDialog::TMasterDialog(const TDialogEnvironment& environment, int helpContext, const QString& section,
                             QWidget* parent)
    : TNorvoDialog(environment, helpContext, parent),
      section_(section),
      progressDelayMs_(kProgressIntervalMs) {
    // ShowBox is a replaceable member; the default runs a modal box parented to this dialog and
    // returns the button pressed.
    ShowBox = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, QStringLiteral("Norvo Note Manager"), text, buttons, this);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };

    // The band paints its own white background with black text, whatever the style's window colour
    // is.
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("pnTop"));
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    bandPalette.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(bandPalette);
    lbHeading_ = new QLabel(band);
    lbHeading_->setObjectName(QStringLiteral("lbHeading"));
    QFont bold = lbHeading_->font();
    bold.setBold(true);
    lbHeading_->setFont(bold);
    lbExplanation_ = new QLabel(band);
    lbExplanation_->setObjectName(QStringLiteral("lbExplanation"));
    lbExplanation_->setWordWrap(true);
    lbExplanation_->setContentsMargins(16, 0, 0, 0);
    lbBandIcon_ = new QLabel(band);
    auto* bandText = new QVBoxLayout;
    bandText->addWidget(lbHeading_);
    bandText->addWidget(lbExplanation_);
    bandText->addStretch();
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 10, 12, 10);
    bandLayout->addLayout(bandText, 1);
    bandLayout->addWidget(lbBandIcon_, 0, Qt::AlignTop);
    band->setMinimumHeight(64);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcMaster"));

    btnPriorMaster_ = new QPushButton(this);
    btnPriorMaster_->setObjectName(QStringLiteral("btnPriorMaster"));
    btnNextMaster_ = new QPushButton(this);
    btnNextMaster_->setObjectName(QStringLiteral("btnNextMaster"));
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // Enter is the dialog's own key for Next; no button takes it for itself.
    for (QPushButton* b : {btnPriorMaster_, btnNextMaster_, btnCancel_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
    // Clicks are dropped while busy even though only Cancel is greyed out by SetBusy.
    connect(btnPriorMaster_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            PriorClicked();
    });
    connect(btnNextMaster_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            NextClicked();
    });
    // Cancel goes through reject, which refuses while busy.
    connect(btnCancel_, &QPushButton::clicked, this, &TMasterDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch();
    buttons->addWidget(btnPriorMaster_);
    buttons->addWidget(btnNextMaster_);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(Line());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 10);
    body->addWidget(pages_);
    layout->addLayout(body, 1);
    layout->addWidget(Line());
    layout->addLayout(buttons);

    resize(520, 380);
}

int TMasterDialog::CurrentPage() const {
    return pages_->currentIndex();
}

QString TMasterDialog::Heading() const {
    return lbHeading_->text();
}

QString TMasterDialog::Explanation() const {
    return lbExplanation_->text();
}

// Looks the entry up in this master's own section, passing the built-in text along with it.
QString TMasterDialog::SectionText(const QString& entry, QStringView builtin) const {
    return Texts().Text(section_, entry, builtin.toString());
}

int TMasterDialog::AddPage(QWidget* page, const QString& headingEntry, QStringView heading,
                           const QString& explanationEntry, QStringView explanation) {
    // Texts are kept by page index, so the stack and pageTexts_ must grow together; a widget added
    // to pages_ any other way shifts the indexes apart.
    pageTexts_.append({headingEntry, heading.toString(), explanationEntry, explanation.toString()});
    return pages_->addWidget(page);
}

void TMasterDialog::ShowPage(int index) {
    pages_->setCurrentIndex(index);
    // Captions depend on the page, since Next becomes the completion caption on the last one, so
    // they are re-applied on every page change.
    ApplyMasterTexts();
}

void TMasterDialog::ApplyMasterTexts() {
    ApplyCaption(btnPriorMaster_, QStringLiteral("btnPriorMaster"), MasterTexts::btnPriorMaster);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), MasterTexts::btnCancel);
    const int index = pages_->currentIndex();
    // With two pages, index 1 is last. On an empty stack, index and count minus one are both -1,
    // so the completion caption shows and the band is then cleared.
    const bool last = index == pages_->count() - 1;
    btnNextMaster_->setText(
        last ? SectionText(QStringLiteral("Str_Complete_Sunh"), MasterTexts::Str_Complete_Sunh)
             : SectionText(QStringLiteral("Str_Next_Sunh"), MasterTexts::Str_Next_Sunh));
    // A page without texts, or no page at all, clears the band rather than leaving the previous
    // page's words.
    if (index < 0 || index >= pageTexts_.size()) {
        lbHeading_->clear();
        lbExplanation_->clear();
        return;
    }
    const RPageTexts& t = pageTexts_[index];
    lbHeading_->setText(SectionText(t.headingEntry, t.heading));
    lbExplanation_->setText(SectionText(t.explanationEntry, t.explanation));
}

void TMasterDialog::SetBusy(bool busy) {
    // Repeated calls with the same state return early, so each override cursor set here is matched
    // by exactly one restore.
    if (busy == busy_)
        return;
    busy_ = busy;
    // Cancel would be refused anyway; greyed out it says so.
    btnCancel_->setEnabled(!busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Each busy period restarts the clock and the first-showing flag, so its first status
        // waits progressDelayMs_.
        progressClock_.start();
        progressShown_ = false;
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool TMasterDialog::ProgressDue() {
    // With both waits at 100 ms, polls at 40, 120 and 180 ms answer false, true and false: the
    // clock restarts at 120, so at 180 only 60 ms have passed.
    if (progressClock_.elapsed() < (progressShown_ ? kProgressIntervalMs : progressDelayMs_))
        return false;
    progressClock_.restart();
    progressShown_ = true;
    return true;
}

void TMasterDialog::LetRepaint() {
    // Pending events include clicks and key presses; the busy checks in the handlers keep them
    // from starting other steps mid-work.
    QCoreApplication::processEvents();
    Q_EMIT ProgressShown();
}

QWidget* TMasterDialog::FileRow(QLineEdit*& edit, QToolButton*& browse, const QString& editName) {
    auto* row = new QWidget;
    edit = new QLineEdit(row);
    edit->setObjectName(editName);
    browse = new QToolButton(row);
    // The button's name drops the edit name's first two letters, so edSource gives
    // btnSourceBrowse.
    browse->setObjectName(QStringLiteral("btn") + editName.mid(2) + QStringLiteral("Browse"));
    browse->setText(MasterTexts::btnBrowse.toString());
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The caption is set but only the icon is drawn.
    browse->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(browse);
    return row;
}

QWidget* TMasterDialog::ProgressPage(QProgressBar*& animation, QLabel*& status, QWidget* extra) {
    auto* page = new QWidget;
    animation = new QProgressBar(page);
    animation->setObjectName(QStringLiteral("aniProgress"));
    animation->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar until StartAnimation sets a total.
    animation->setRange(0, 1);
    animation->setValue(0);
    status = new QLabel(page);
    status->setObjectName(QStringLiteral("stStatusText"));
    status->setTextFormat(Qt::PlainText);
    // A long title must not widen the window.
    status->setMinimumWidth(1);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(8);
    layout->addWidget(animation);
    layout->addWidget(status);
    // An extra widget takes the remaining height; without one, a stretch keeps the bar and status
    // at the top.
    if (extra != nullptr)
        layout->addWidget(extra, 1);
    else
        layout->addStretch();
    return page;
}

QWidget* TMasterDialog::EndPage(QPlainTextEdit*& memo) {
    auto* page = new QWidget;
    memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("cxMemo"));
    memo->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    return page;
}

void TMasterDialog::StartAnimation(QProgressBar* animation, int total) {
    // Without a known total the bar runs back and forth.
    SetBar(animation, total, 0);
}

void TMasterDialog::StopAnimation(QProgressBar* animation) {
    // A bar left at 0 to 0 is raised to 0 to 1 so it can show full. For example, maximum 0 ends at
    // 1 of 1, and maximum 25 ends at 25 of 25.
    const int total = std::max(animation->maximum(), 1);
    SetBar(animation, total, total);
}

void TMasterDialog::SetBandIcon(const QIcon& icon) {
    lbBandIcon_->setPixmap(icon.pixmap(40, 40));
}

QString TMasterDialog::ErrorText(const std::exception& error) {
    return ExchangeTexts::ErrorReason(error);
}

void TMasterDialog::reject() {
    // Refused while busy; Escape and the Cancel button both arrive here.
    if (busy_)
        return;
    QDialog::reject();
}

void TMasterDialog::keyPressEvent(QKeyEvent* event) {
    // Only plain or keypad Enter is taken; with Ctrl, Shift or Alt held, the key goes to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!busy_ && btnNextMaster_->isEnabled())
            btnNextMaster_->click();
        // The key is accepted even when Next is disabled or work runs, so it never reaches the
        // base dialog's default-button handling.
        event->accept();
        return;
    }
    TNorvoDialog::keyPressEvent(event);
}

void TMasterDialog::closeEvent(QCloseEvent* event) {
    // Closing the window from its frame while busy is ignored, just like Cancel.
    if (busy_) {
        event->ignore();
        return;
    }
    TNorvoDialog::closeEvent(event);
}
