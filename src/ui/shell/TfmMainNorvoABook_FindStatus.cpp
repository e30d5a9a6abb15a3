// The find bar above the notes and the status bar with its progress gauge.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

#include "TMainIcons.h"
#include "TfmMainNorvoABook.h"

namespace {

// Gap in pixels on both sides of the find button: it separates the two buttons from each other,
// the clear button from the panel's right edge, and the find button from the edit.
constexpr int kFindSpacing = 4;
constexpr int kFindMinEditWidth = 20;
// Fixed width of the text panel and of the gauge panel; LayoutStatusBar gives the third panel
// whatever width is left.
constexpr int kStatusPanelWidth = 200;
// ShowLoadProgress paints the gauge at once only after a load has run at least this many
// milliseconds since its first shown step.
constexpr qint64 kLoadPaintAfterMs = 100;

// current of total as a whole percentage, halves to even.
int Percent(int current, int total) {
    // Callers return before this on a zero total. Under the default rounding mode, 1 of 8 gives
    // 12.5 and becomes 12, while 3 of 8 gives 37.5 and becomes 38.
    return int(std::nearbyint(double(current) / double(total) * 100.0));
}

}  // namespace

void TfmMainNorvoABook::CreateFindBar() {
    pnFindName_ = new QWidget(this);
    pnFindName_->setObjectName(QStringLiteral("pnFindName"));
    lbName_ = new QLabel(pnFindName_);
    lbName_->setObjectName(QStringLiteral("lbName"));
    edName_ = new QComboBox(pnFindName_);
    edName_->setObjectName(QStringLiteral("edName"));
    // The user types the search text straight into the combo box, and the drop-down list offers
    // earlier finds.
    edName_->setEditable(true);
    // The history grows only through finds, never through typing alone.
    edName_->setInsertPolicy(QComboBox::NoInsert);
    edName_->setMaxVisibleItems(16);
    edName_->lineEdit()->setClearButtonEnabled(true);
    // The label's mnemonic moves focus to the combo box.
    lbName_->setBuddy(edName_);
    btnFind_ = new QPushButton(TMainIcons::Command(TMainIcons::Glyph::Find), QString(), pnFindName_);
    btnFind_->setObjectName(QStringLiteral("btnFind"));
    btnClearFindResult_ =
        new QPushButton(TMainIcons::Command(TMainIcons::Glyph::Clear), QString(), pnFindName_);
    btnClearFindResult_->setObjectName(QStringLiteral("btnClearFindResult"));
    // Neither button is an auto-default, so Return in the combo box is handled only by
    // eventFilter. Tab focus only means a click on a button leaves focus in the edit.
    for (QPushButton* b : {btnFind_, btnClearFindResult_}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    // The panel height is the tallest of 25 and the two size hints, plus 4 pixels. For example,
    // hints of 22 and 24 give max 25, so the height is 29. LayoutFindBar centres each child inside
    // this height.
    const int height = std::max({25, edName_->sizeHint().height(), btnFind_->sizeHint().height()}) + 4;
    pnFindName_->setFixedHeight(height);
    // Resizes of the panel drive LayoutFindBar. Key presses reach eventFilter from both the combo
    // box and its inner line edit, because the line edit receives the keys while typing.
    pnFindName_->installEventFilter(this);
    edName_->installEventFilter(this);
    edName_->lineEdit()->installEventFilter(this);
    // Typing re-evaluates both buttons on every change of the edit text.
    connect(edName_, &QComboBox::editTextChanged, this, &TfmMainNorvoABook::UpdateFindButtons);
    connect(btnFind_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Find(); }); });
    connect(btnClearFindResult_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ClearFindResult(); }); });
}

void TfmMainNorvoABook::LayoutFindBar() {
    // Returns when the find bar has not been created yet.
    if (pnFindName_ == nullptr)
        return;
    const int height = pnFindName_->height();
    // Centres w vertically, no taller than the panel minus 2. For example, with a panel of 29 and
    // a hint of 24, h is 24 and the top is (29-24)/2 = 2.
    const auto place = [height](QWidget* w, int left, int width) {
        const int h = std::min(height - 2, w->sizeHint().height());
        w->setGeometry(left, (height - h) / 2, width, h);
    };
    const int clearWidth = btnClearFindResult_->sizeHint().width();
    const int findWidth = btnFind_->sizeHint().width();
    // Placed from right to left. With a panel 500 wide and both buttons 30 wide, clearLeft is 466
    // and findLeft is 432. With a 40-pixel label at 8, editLeft is 56 and the edit gets 432-4-56 =
    // 372. The edit never gets less than kFindMinEditWidth, even if it then overlaps the buttons.
    const int clearLeft = pnFindName_->width() - clearWidth - kFindSpacing;
    const int findLeft = clearLeft - kFindSpacing - findWidth;
    place(btnClearFindResult_, clearLeft, clearWidth);
    place(btnFind_, findLeft, findWidth);
    const int labelLeft = 8;
    place(lbName_, labelLeft, lbName_->sizeHint().width());
    // Reads the label's width after place set it, so this is its hint width.
    const int editLeft = labelLeft + lbName_->width() + 8;
    place(edName_, editLeft, std::max(kFindMinEditWidth, findLeft - kFindSpacing - editLeft));
}

void TfmMainNorvoABook::UpdateFindButtons() {
    // Clear is enabled only while a find result is shown. Find is enabled only when the trimmed
    // text is not blank.
    btnClearFindResult_->setEnabled(findActive_);
    btnFind_->setEnabled(!edName_->currentText().trimmed().isEmpty());
}

void TfmMainNorvoABook::AddFindHistory(const QString& text) {
    // Duplicates are matched without case, so "Milk" is not added when "milk" is already in the
    // history. The scan is linear in the history length.
    for (int i = 0; i < edName_->count(); ++i)
        if (edName_->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return;
    // Adding the first item to an empty combo makes it current and would replace the edit text.
    // The typed text is put back, and signals are blocked so UpdateFindButtons is not run in
    // between.
    const QSignalBlocker block(edName_);
    const QString shown = edName_->currentText();
    edName_->addItem(text);
    edName_->setEditText(shown);
}

void TfmMainNorvoABook::Find() {
    // Blank or whitespace-only text does nothing.
    const QString text = edName_->currentText().trimmed();
    if (text.isEmpty())
        return;
    // Runs on the normal path and before the exception is rethrown, so the find state, the history
    // and the buttons are updated either way. It runs even when no source or folder allowed
    // filtering.
    const auto finish = [this, &text] {
        findActive_ = true;
        AddFindHistory(text);
        UpdateFindButtons();
    };
    try {
        TNoteListSource* source = ActiveSource();
        // Filtering needs a created view source, a built folder tree and a selected folder.
        if (source != nullptr && treeSource_ && SelectedFolderKey() != -1) {
            {
                // The views see the filtered rows only: the folder's rows are not sorted first.
                TNoteListSource::TResetBatch batch(*source);
                // Every find starts from the whole folder, not from the last result.
                if (findActive_)
                    LoadActiveSource();
                source->FilterByTitle(text);
            }
            // Only the list page is re-sorted here; the table and card pages are not.
            if (page_ == Page::ListView)
                ApplySort();
            // The status panel shows how many rows passed the filter.
            SetStatusText(FormatMessage("TOTALELEMENTS_CONST", {QString::number(source->RowCount())}));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    ScheduleActionUpdate();
}

void TfmMainNorvoABook::ClearFindResult() {
    // Does nothing unless a find result is shown.
    if (!findActive_)
        return;
    findActive_ = false;
    // Clearing the text is not signal-blocked, so editTextChanged runs UpdateFindButtons.
    // ReloadViews then loads the whole folder again.
    edName_->setEditText(QString());
    ReloadViews();
    UpdateFindButtons();
}

// ---- status bar ----

void TfmMainNorvoABook::CreateStatusBar() {
    // Uses the main window's own status bar.
    sbMain_ = statusBar();
    sbMain_->setObjectName(QStringLiteral("sbMain"));
    sbPanel0_ = new QLabel(sbMain_);
    sbPanel0_->setObjectName(QStringLiteral("sbMainPanel0"));
    sbPanel0_->setFixedWidth(kStatusPanelWidth);
    // Plain text, so any markup in a message is shown literally.
    sbPanel0_->setTextFormat(Qt::PlainText);
    sbPanel1_ = new QWidget(sbMain_);
    sbPanel1_->setObjectName(QStringLiteral("sbMainPanel1"));
    sbPanel1_->setFixedWidth(kStatusPanelWidth);
    Gauge_ = new QProgressBar(sbPanel1_);
    Gauge_->setObjectName(QStringLiteral("Gauge"));
    // The gauge holds a whole percentage from the Show*Progress methods.
    Gauge_->setRange(0, 100);
    Gauge_->setValue(0);
    Gauge_->setTextVisible(false);
    // The gauge is at most the text panel's hint height minus 4, and never less than 10 pixels.
    Gauge_->setMaximumHeight(std::max(10, sbPanel0_->sizeHint().height() - 4));
    auto* gaugeLayout = new QHBoxLayout(sbPanel1_);
    gaugeLayout->setContentsMargins(2, 0, 2, 0);
    gaugeLayout->addWidget(Gauge_);
    sbPanel2_ = new QWidget(sbMain_);
    sbPanel2_->setObjectName(QStringLiteral("sbMainPanel2"));
    sbMain_->addWidget(sbPanel0_);
    sbMain_->addWidget(sbPanel1_);
    sbMain_->addWidget(sbPanel2_);
    // Resizes of the bar reach eventFilter, which calls LayoutStatusBar.
    sbMain_->installEventFilter(this);
}

void TfmMainNorvoABook::LayoutStatusBar() {
    // For example, an 800-pixel bar gives the third panel 800-400-30 = 370. The width never goes
    // below 0.
    sbPanel2_->setFixedWidth(std::max(0, sbMain_->width() - 2 * kStatusPanelWidth - 30));
}

void TfmMainNorvoABook::SetStatusText(const QString& text) {
    sbPanel0_->setText(text);
    // The tooltip shows the full text when the fixed 200-pixel panel clips it.
    sbPanel0_->setToolTip(text);
}

QString TfmMainNorvoABook::StatusText() const {
    return sbPanel0_->text();
}

int TfmMainNorvoABook::GaugeValue() const {
    return Gauge_->value();
}

void TfmMainNorvoABook::SetGauge(int value, bool paintNow) {
    Gauge_->setValue(value);
    if (!paintNow)
        return;
    // Progress is reported from inside long work: paint now, not when the work is over.
    Gauge_->repaint();
    // Repaints synchronously; the text panel is included so its message matches the gauge.
    sbPanel0_->repaint();
}

void TfmMainNorvoABook::ShowTotalRecords() {
    SetStatusText(
        FormatMessage("TOTALELEMENTS_CONST", {QString::number(RecordCount())}));
}

void TfmMainNorvoABook::ShowLoadProgress(int current, int total, bool finished) {
    // A hidden bar tracks nothing, not even the last shown percentage.
    if (sbMain_->isHidden())
        return;
    // Painting the status bar from inside the load costs more than a short load itself; what a
    // load shows in its first moments is painted with the next paint instead.
    const bool longLoad = loadClock_.isValid() && loadClock_.elapsed() >= kLoadPaintAfterMs;
    if (finished) {
        // Resetting to -1 makes the next load restart its clock at its first shown step. The
        // loaded total replaces the text unless a find result's count is showing.
        lastLoadPercent_ = -1;
        SetGauge(0, longLoad);
        loadClock_.invalidate();
        if (!findActive_)
            SetStatusText(FormatMessage("LOADED_CONST", {QString::number(total), QStringLiteral("100")}));
        return;
    }
    // A zero total shows nothing, which also keeps Percent from dividing by zero.
    if (total == 0)
        return;
    // Called for every row read: most calls must end here. Only the first row of each quarter
    // changes what is shown, so the rest of that quarter would paint the same picture again.
    const int p = Percent(current, total);
    // Only 0, 25, 50, 75 and 100 pass, each once. For example, with a total of 1000, row 250 shows
    // 25, and row 251 also rounds to 25 and returns here.
    if (p % 25 != 0 || p == lastLoadPercent_)
        return;
    // The clock starts at the first shown step, so that step and any step within 100 ms of it are
    // never painted at once.
    if (lastLoadPercent_ == -1)
        loadClock_.start();
    lastLoadPercent_ = p;
    if (!findActive_)
        SetStatusText(FormatMessage("LOADED_CONST", {QString::number(current), QString::number(p)}));
    SetGauge(p, longLoad);
}

void TfmMainNorvoABook::ShowPasteProgress(bool finished, int current, int mode, int total) {
    if (sbMain_->isHidden())
        return;
    // Finishing clears the text and the gauge and resets the step memory for the next paste.
    if (finished) {
        lastPastePercent_ = -1;
        SetStatusText(QString());
        SetGauge(0);
        return;
    }
    if (total == 0)
        return;
    const int p = Percent(current, total);
    // Steps of 5. For example, with a total of 40, row 2 shows 5 and row 3 (7.5, rounded to 8) is
    // skipped.
    if (p % 5 != 0 || p == lastPastePercent_)
        return;
    lastPastePercent_ = p;
    const QStringList args = {QString::number(current), QString::number(total), QString::number(p)};
    // Mode 1 picks the copy message; any other mode picks the cut message.
    SetStatusText(mode == 1 ? FormatMessage("COPY_PASTE_CONST", args)
                            : FormatMessage("CUT_PASTE_CONST", args));
    SetGauge(p);
}

void TfmMainNorvoABook::ShowPrintProgress(bool finished, int current, int total) {
    if (sbMain_->isHidden())
        return;
    if (finished) {
        lastPrintPercent_ = -1;
        SetStatusText(QString());
        SetGauge(0);
        return;
    }
    if (total == 0)
        return;
    const int p = Percent(current, total);
    // Steps of 10, each shown once per print.
    if (p % 10 != 0 || p == lastPrintPercent_)
        return;
    lastPrintPercent_ = p;
    SetStatusText(
        FormatMessage("PRINT_CONST", {QString::number(current), QString::number(total), QString::number(p)}));
    SetGauge(p);
}
