/*
 * Shows the notes of one chosen day as a read-only rich-text document, which
 * TBusinessTodayTransfer builds from the note book's query into the browser's own document. The
 * date edit holds the shown day: the arrows, the quick-date menu and the Today button all go
 * through SetDay, which sets the edit, and the edit's change signal re-renders; the show-completed
 * toggle and a language change render the same day again directly. Steps that touch the note book
 * run through Guarded, which hands any error to the form and lets the window go on. Placement and
 * the show-completed check are restored in the constructor and saved on close. The window
 * registers with the form at the end of construction and unregisters when destroyed.
 */
#include "TfmSchedule.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "TBusinessTodayTransfer.h"
#include "TDbError.h"
#include "TMainIcons.h"
#include "TOptions.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

namespace T = ScheduleWindowTexts;

// Option key of the show-completed check; the constructor reads it with true as default and
// closeEvent writes it back.
const QString kShowCompletedValue = QStringLiteral("actShowCompletedSchedule");

// The same name is both the window's object name and the key of its placement group, so the two
// cannot drift apart.
QString FormName() {
    return QString::fromLatin1(T::kFormSection);
}

// Keeps the hourglass up for a scope, also when an error leaves it.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copies are deleted because each destructor pops one override cursor; a copy would restore
    // one time too many.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// The order of steps matters: the toolbar puts dateActions_ into its menus, the popup menu reuses
// tbiSelectDate_, and ApplyLanguage needs every widget. An empty today clock falls back to the
// current date.
TfmSchedule::TfmSchedule(TfmNorvoABook& form, TodayClock today, QWidget* parent)
    : QMainWindow(parent), form_(form), today_(std::move(today)) {
    setObjectName(FormName());
    // Closing destroys the window, so the destructor's unregistering follows each close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(TMainIcons::Command(TMainIcons::Glyph::ShowSchedule));
    resize(520, 560);

    rvBusinessTodayTasks_ = new QTextBrowser(this);
    rvBusinessTodayTasks_->setObjectName(QStringLiteral("rvBusinessTodayTasks"));
    rvBusinessTodayTasks_->setFrameShape(QFrame::NoFrame);
    rvBusinessTodayTasks_->setReadOnly(true);
    // With link opening off, a click emits anchorClicked without navigating, so the schedule
    // document stays in place and LinkClicked decides what to open.
    rvBusinessTodayTasks_->setOpenLinks(false);
    rvBusinessTodayTasks_->setOpenExternalLinks(false);
    // Long schedules stay readable: a scroll bar comes only when the document needs one.
    rvBusinessTodayTasks_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rvBusinessTodayTasks_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The custom policy turns a right click into customContextMenuRequested, which shows
    // pmSchedule_ instead of the browser's standard menu.
    rvBusinessTodayTasks_->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(rvBusinessTodayTasks_);
    connect(rvBusinessTodayTasks_, &QTextBrowser::anchorClicked, this, &TfmSchedule::LinkClicked);

    CreateActions();
    CreateToolBar();
    CreatePopupMenu();
    statusBar()->setObjectName(QStringLiteral("sbSchedule"));
    statusBar()->setSizeGripEnabled(true);

    RestorePlacement();
    // This overrides the default check set in CreateActions; setChecked does not emit triggered,
    // so no rendering happens yet.
    actShowCompletedSchedule_->setChecked(TOptions::ReadOptionBool(kShowCompletedValue, true));
    // At this point ready_ is false and windowID_ is empty, so ApplyLanguage only sets texts,
    // without rendering or updating a caption.
    ApplyLanguage();
    {
        // The first rendering: today, once.
        const QSignalBlocker blocker(cxDateBusinessToday_);
        cxDateBusinessToday_->setDate(Today());
    }
    // A failing note book is reported instead of stopping construction; Refresh itself returns
    // early when no base is open.
    Guarded([this] { Refresh(Day()); });
    // The ID is needed by ApplyLanguage and changeEvent to address this window in the form.
    windowID_ = form_.RegisterWindow(this);
    // Set last, so only later ApplyLanguage calls render again.
    ready_ = true;
}

TfmSchedule::~TfmSchedule() {
    form_.UnregisterWindow(this, windowID_);
}

// ---- construction ----

QAction* TfmSchedule::AddAction(const char* name, const QIcon& icon) {
    // The action is owned by the window; its text comes later from ApplyLanguage.
    auto* action = new QAction(icon, QString(), this);
    action->setObjectName(QLatin1String(name));
    return action;
}

void TfmSchedule::CreateActions() {
    using TMainIcons::Command;
    using TMainIcons::Glyph;
    QStyle* s = style();
    actClose_ = AddAction("actClose", Command(Glyph::Exit));
    actPriorDate_ = AddAction("actPriorDate", s->standardIcon(QStyle::SP_ArrowLeft));
    actNextDate_ = AddAction("actNextDate", s->standardIcon(QStyle::SP_ArrowRight));
    actShowCompletedSchedule_ = AddAction("actShowCompletedSchedule", Command(Glyph::ShowComplete));
    actShowCompletedSchedule_->setCheckable(true);
    actShowCompletedSchedule_->setChecked(true);
    actPrintSchedule_ = AddAction("actPrintSchedule", Command(Glyph::Print));
    actPreviewSchedule_ = AddAction("actPreviewSchedule", Command(Glyph::Preview));
    // Index i of dateActions_ matches T::kDateItems[i] and the item number QuickDate takes; i is
    // captured by value for each action.
    for (int i = 0; i < T::kDateItemCount; ++i) {
        dateActions_[size_t(i)] = AddAction(T::kDateItems[i].Action, QIcon());
        connect(dateActions_[size_t(i)], &QAction::triggered, this, [this, i] { QuickDateChosen(i); });
    }
    addActions({actClose_, actPriorDate_, actNextDate_, actShowCompletedSchedule_, actPrintSchedule_,
                actPreviewSchedule_});

    connect(actClose_, &QAction::triggered, this, &QWidget::close);
    // Prior and next count from the shown day, not from today; SetDay leaves the rendering to the
    // edit's change signal.
    connect(actPriorDate_, &QAction::triggered, this, [this] { SetDay(Day().addDays(-1)); });
    connect(actNextDate_, &QAction::triggered, this, [this] { SetDay(Day().addDays(1)); });
    // The check mark has already changed when triggered fires.
    connect(actShowCompletedSchedule_, &QAction::triggered, this,
            [this] { Guarded([this] { Refresh(Day()); }); });
    connect(actPrintSchedule_, &QAction::triggered, this,
            [this] { Guarded([this] { PrintSchedule(false); }); });
    connect(actPreviewSchedule_, &QAction::triggered, this,
            [this] { Guarded([this] { PrintSchedule(true); }); });
}

void TfmSchedule::CreateToolBar() {
    tbSchedule_ = addToolBar(QString());
    tbSchedule_->setObjectName(QStringLiteral("tbSchedule"));
    tbSchedule_->setMovable(false);
    tbSchedule_->setIconSize(QSize(16, 16));
    tbSchedule_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    cxDateBusinessToday_ = new QDateEdit(this);
    cxDateBusinessToday_->setObjectName(QStringLiteral("cxDateBusinessToday"));
    cxDateBusinessToday_->setCalendarPopup(true);
    cxDateBusinessToday_->setFixedWidth(105);
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calBusinessToday"));
    calendar_->setGridVisible(false);
    btnToday_ = new QPushButton(calendar_);
    btnToday_->setObjectName(QStringLiteral("btnToday"));
    btnToday_->setFlat(true);
    if (QLayout* layout = calendar_->layout())
        layout->addWidget(btnToday_);
    cxDateBusinessToday_->setCalendarWidget(calendar_);
    // The Today button sets the day like any quick date.
    connect(btnToday_, &QPushButton::clicked, this, [this] {
        SetDay(Today());
        // Inside the drop-down the calendar's window is the drop-down itself.
        if (calendar_->window() != this)
            calendar_->window()->hide();
    });
    // A day typed or picked in the edit renders here as well.
    connect(cxDateBusinessToday_, &QDateEdit::dateChanged, this,
            [this](const QDate& day) { Guarded([this, day] { Refresh(day); }); });
    tbSchedule_->addWidget(cxDateBusinessToday_);
    tbSchedule_->addSeparator();

    tbiIn_ = new QMenu(this);
    tbiIn_->setObjectName(QStringLiteral("tbiIn"));
    // Items 0 and 1 sit directly in the select menu, items 2 up to kFirstNextWeekday minus one in
    // the "in" submenu, and the rest in the "next" submenu, following QuickDate's split.
    for (int i = 2; i < T::kFirstNextWeekday; ++i)
        tbiIn_->addAction(dateActions_[size_t(i)]);
    tbiNext_ = new QMenu(this);
    tbiNext_->setObjectName(QStringLiteral("tbiNext"));
    for (int i = T::kFirstNextWeekday; i < T::kDateItemCount; ++i)
        tbiNext_->addAction(dateActions_[size_t(i)]);
    tbiSelectDate_ = new QMenu(this);
    tbiSelectDate_->setObjectName(QStringLiteral("tbiSelectDate4"));
    tbiSelectDate_->setIcon(TMainIcons::Command(TMainIcons::Glyph::ShowSchedule));
    tbiSelectDate_->addAction(dateActions_[0]);
    tbiSelectDate_->setDefaultAction(dateActions_[0]);
    tbiSelectDate_->addAction(dateActions_[1]);
    tbiSelectDate_->addSeparator();
    tbiSelectDate_->addMenu(tbiIn_);
    tbiSelectDate_->addMenu(tbiNext_);

    tbSchedule_->addAction(actPriorDate_);
    selectDateButton_ = new QToolButton(this);
    selectDateButton_->setObjectName(QStringLiteral("btnSelectDate"));
    selectDateButton_->setMenu(tbiSelectDate_);
    // A single click opens the menu; the button has no action of its own.
    selectDateButton_->setPopupMode(QToolButton::InstantPopup);
    selectDateButton_->setIcon(tbiSelectDate_->icon());
    selectDateButton_->setAutoRaise(true);
    tbSchedule_->addWidget(selectDateButton_);
    tbSchedule_->addAction(actNextDate_);
    tbSchedule_->addSeparator();
    tbSchedule_->addAction(actShowCompletedSchedule_);
    tbSchedule_->addSeparator();
    tbSchedule_->addAction(actPrintSchedule_);
    tbSchedule_->addAction(actPreviewSchedule_);
    tbSchedule_->addSeparator();
    tbSchedule_->addAction(actClose_);
}

void TfmSchedule::CreatePopupMenu() {
    pmSchedule_ = new QMenu(this);
    pmSchedule_->setObjectName(QStringLiteral("pmSchedule"));
    // When the main window exists and has the create-note action, the menu starts with that shared
    // action and a separator; otherwise it begins with the day navigation.
    if (TfmMainNorvoABook* main = form_.MainWindow())
        if (auto* create = main->findChild<QAction*>(QStringLiteral("actCreateNote"))) {
            pmSchedule_->addAction(create);
            pmSchedule_->addSeparator();
        }
    pmSchedule_->addAction(actPriorDate_);
    pmSchedule_->addMenu(tbiSelectDate_);
    pmSchedule_->addAction(actNextDate_);
    pmSchedule_->addSeparator();
    pmSchedule_->addAction(actPreviewSchedule_);
    pmSchedule_->addAction(actPrintSchedule_);
    connect(rvBusinessTodayTasks_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // For a scroll area the signal's position is in viewport coordinates, so the viewport maps
        // it to the screen.
        pmSchedule_->popup(rvBusinessTodayTasks_->viewport()->mapToGlobal(pos));
    });
}

void TfmSchedule::ApplyLanguage() {
    const ITextSource& texts = form_.Texts();
    const auto caption = [&texts](const char* section, const char* builtin) {
        return texts.Message(QLatin1String(section), QLatin1String(builtin));
    };
    const auto dateMenu = [&texts](const char* entry, const char* builtin) {
        return texts.Text(QLatin1String(T::kDateMenuSection), QLatin1String(entry), QLatin1String(builtin));
    };
    setWindowTitle(caption(T::kFormSection, T::kFormCaption));
    actClose_->setText(caption(T::kCloseSection, T::kCloseCaption));
    actPriorDate_->setText(caption(T::kPriorSection, T::kPriorCaption));
    // Tooltips copy the text just set, so they follow the language as well.
    actPriorDate_->setToolTip(actPriorDate_->text());
    actNextDate_->setText(caption(T::kNextSection, T::kNextCaption));
    actNextDate_->setToolTip(actNextDate_->text());
    actShowCompletedSchedule_->setText(caption(T::kShowCompletedSection, T::kShowCompletedCaption));
    actPrintSchedule_->setText(caption(T::kPrintSection, T::kPrintCaption));
    actPreviewSchedule_->setText(caption(T::kPreviewSection, T::kPreviewCaption));
    for (int i = 0; i < T::kDateItemCount; ++i)
        dateActions_[size_t(i)]->setText(dateMenu(T::kDateItems[i].Entry, T::kDateItems[i].Builtin));
    const QString selectDate = caption(T::kSelectDateSection, T::kSelectDateCaption);
    tbiSelectDate_->setTitle(selectDate);
    selectDateButton_->setToolTip(selectDate);
    tbiIn_->setTitle(dateMenu(T::kInEntry, T::kInBuiltin));
    tbiNext_->setTitle(dateMenu(T::kNextMenuEntry, T::kNextMenuBuiltin));
    // The Today button reuses the translated text of the first date item.
    btnToday_->setText(dateActions_[0]->text());
    if (!windowID_.isEmpty())
        form_.UpdateWindowCaption(windowID_, windowTitle());
    // The document's own texts follow the language too.
    if (ready_)
        Guarded([this] { Refresh(Day()); });
}

// ---- placement ----

void TfmSchedule::RestorePlacement() {
    // Without a primary screen both the desktop and the work area fall back to 1024 by 768.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;
    const QRect r = TOptions::RestoredBounds(TOptions::ReadBounds(TOptions::ScheduleGroup(FormName())),
                                             desktop, workArea, false);
    if (!r.isValid())
        return;  // the window keeps its own size
    move(r.topLeft());
    resize(r.size());
}

void TfmSchedule::SavePlacement() {
    const QRect bounds = geometry();
    // x() and y() give the frame position while the size is the client area's, matching move() and
    // resize() in RestorePlacement.
    TOptions::WriteBounds(TOptions::ScheduleGroup(FormName()), {x(), y(), bounds.width(), bounds.height()});
}

// ---- days ----

QDate TfmSchedule::Today() const {
    return today_ ? today_() : QDate::currentDate();
}

QDate TfmSchedule::Day() const {
    return cxDateBusinessToday_->date();
}

void TfmSchedule::SetDay(const QDate& day) {
    // Setting the edit renders through its change signal; the same day changes nothing.
    if (day.isValid() && day != Day())
        cxDateBusinessToday_->setDate(day);
}

// Items below kFirstNextWeekday count days from today. Later items pick a weekday of the following
// Monday-to-Sunday week: on a Wednesday, Friday goes +7 to next Wednesday, back two days to
// Monday, then forward four to Friday, nine days ahead. On a Sunday, that Monday is tomorrow.
QDate TfmSchedule::QuickDate(int item, const QDate& today) {
    // An item outside the table yields today.
    if (item < 0 || item >= T::kDateItemCount)
        return today;
    if (item < T::kFirstNextWeekday)
        return today.addDays(item);  // today, tomorrow, in 2 ... 6 days, in one week
    // A weekday of the following Monday-to-Sunday week.
    const int weekday = item - T::kFirstNextWeekday + 1;  // Monday = 1
    QDate day = today.addDays(7);
    // Both loops end within six steps, since every weekday number 1 to 7 turns up within a week.
    while (day.dayOfWeek() != 1)
        day = day.addDays(-1);
    while (day.dayOfWeek() != weekday)
        day = day.addDays(1);
    return day;
}

void TfmSchedule::QuickDateChosen(int item) {
    SetDay(QuickDate(item, Today()));
}

// ---- rendering ----

void TfmSchedule::RefreshSchedule() {
    // Unlike the action handlers, this renders without Guarded, so errors reach the caller.
    Refresh(Day());
}

void TfmSchedule::Refresh(const QDate& day) {
    // With no open base or an invalid day the document keeps its previous content.
    if (!form_.BaseOpen() || !day.isValid())
        return;
    const TfmMainNorvoABook* main = form_.MainWindow();
    // -1 stands for no recycle bin when there is no main window.
    const qint64 recycleBin = main ? main->RecycleBinKey() : -1;
    // Held through BuildSchedule and released even when it throws.
    const TBusyCursor busy;
    // The builder gets the real today besides the shown day.
    TBusinessTodayTransfer builder(&form_.Texts(), Today());
    builder.BuildSchedule(rvBusinessTodayTasks_->document(), form_.Query(), recycleBin,
                          actShowCompletedSchedule_->isChecked(), day);
}

void TfmSchedule::LinkClicked(const QUrl& link) {
    qint64 key = -1;
    // Only links from which NoteKeyFromLink reads a note key open an editor; any other link is
    // ignored.
    if (!TBusinessTodayTransfer::NoteKeyFromLink(link.toString(), &key))
        return;
    // Errors here are dropped without a report, unlike in Guarded.
    try {
        form_.OpenNoteEditor(key);
    } catch (...) {
        // An editor that cannot open leaves the schedule as it is.
    }
}

// ---- printing ----

void TfmSchedule::CopyDocument(const QTextDocument& source, QTextDocument& target) {
    // Clearing first leaves only this schedule; the fragment carries content only, so font, margin
    // and root frame format are copied separately.
    target.clear();
    target.setDefaultFont(source.defaultFont());
    target.setDocumentMargin(source.documentMargin());
    target.rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
    QTextCursor cursor(&target);
    cursor.insertFragment(QTextDocumentFragment(&source));
}

void TfmSchedule::PrintSchedule(bool preview) {
    TfmMainNorvoABook* main = form_.MainWindow();
    if (main == nullptr)
        return;
    // The print browser is looked up by object name; if it is not found nothing is copied, but the
    // print or preview call still runs.
    if (auto* print = main->findChild<QTextBrowser*>(QStringLiteral("rvPrint")))
        CopyDocument(*rvBusinessTodayTasks_->document(), *print->document());
    if (preview)
        main->PreviewDocument();
    else
        main->PrintDocument();
}

// ---- events ----

void TfmSchedule::Guarded(const std::function<void()>& command) {
    // failure stays null unless a handler catches something, so a successful command reports
    // nothing and a failing one reports exactly once.
    QString failure;
    try {
        command();
    } catch (const TDbError& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error.");
    }
    if (!failure.isNull())
        form_.GlobalException(failure);
}

void TfmSchedule::closeEvent(QCloseEvent* event) {
    // Runs on every accepted close, just before the window is destroyed.
    SavePlacement();
    TOptions::WriteOptionBool(kShowCompletedValue, actShowCompletedSchedule_->isChecked());
    event->accept();
}

void TfmSchedule::changeEvent(QEvent* event) {
    // ActivationChange comes both on gaining and on losing focus; only gaining is reported, and
    // only once the window is registered.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !windowID_.isEmpty())
        form_.MarkActiveWindow(windowID_);
    QMainWindow::changeEvent(event);
}

void TfmSchedule::keyPressEvent(QKeyEvent* event) {
    // Escape and F1 are taken only without modifiers; other keys go on to the base class.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
        form_.OpenHelp(0);
        return;
    }
    QMainWindow::keyPressEvent(event);
}
