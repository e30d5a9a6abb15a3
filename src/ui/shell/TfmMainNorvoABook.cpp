/*
 * Builds the main note-book window and ties its actions, menus, toolbar, tray icon and views to
 * two parts. The application form handles languages, the window list, tray options and note
 * editors, and the data module opens and changes note books. Note-book commands run inside
 * RunBaseCommand, which shows failures in a message box. View and timer commands run inside
 * RunGuarded, which passes failures to the global error handler. Both unwind busy cursors to their
 * starting depth. The IBaseHost callbacks BaseOpened, BaseClosing and BaseFailed start or stop the
 * reminder engine and rebuild or clear the views, and UpdateActions recomputes which actions are
 * enabled.
 */
#include "TfmMainNorvoABook.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "CoreUtils.h"
#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Tree.h"
#include "TDbError.h"
#include "MainWindowTexts.h"
#include "NoteCodeTexts.h"
#include "TLanguageList.h"
#include "TMainIcons.h"
#include "TMainViewEvents.h"
#include "TOptions.h"
#include "TfmNorvoABook.h"

namespace {

Q_LOGGING_CATEGORY(lcMainWindow, "norvo.mainwindow")

using TMainIcons::Glyph;

// Reminder pop-ups on the screen at once. A note book with thousands of overdue reminders would
// otherwise open thousands of windows and bury the desktop; the others stay due and get their
// pop-ups at later ticks, as these are closed.
constexpr int kMaxReminderPopups = 20;

// Strips the accelerator ampersands and the trailing dots, then trims: '&Open...' becomes 'Open'.
QString WithoutEllipsis(QString caption) {
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption.trimmed();
}

}  // namespace

// A top-level window with no Qt parent. The application form is held by reference and must outlive
// the window, because the destructor still calls UnregisterWindow on it.
TfmMainNorvoABook::TfmMainNorvoABook(TfmNorvoABook& applicationForm)
    : QMainWindow(nullptr), applicationForm_(applicationForm) {
    setObjectName(QStringLiteral("fmMainNorvoABook"));
    setWindowIcon(TMainIcons::ProgramIcon());
    // The program icon is also set on the application, so other windows and dialogs without an
    // icon of their own show it.
    QApplication::setWindowIcon(windowIcon());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    // File and message dialogs are reached through these function members, which the constructor
    // fills with the real dialogs. Replacing a member changes what CreateBase, OpenBase,
    // SaveAsBase and Box show.
    ChooseSaveName = [this](const QString& caption, const QString& preset) {
        // The data module asks before it replaces a file, so the dialog must not ask too.
        return QFileDialog::getSaveFileName(this, caption, preset, TdmMainBase::FileFilter(), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    ChooseOpenName = [this](const QString& caption, const QString& folder) {
        return QFileDialog::getOpenFileName(this, caption, folder, TdmMainBase::FileFilter());
    };
    ShowBox = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, TfmNorvoABook::ApplicationTitle(), text, buttons, this);
        // The box is modal on this window and carries the program title; the pressed button is
        // returned.
        return QMessageBox::StandardButton(box.exec());
    };

    // A zero-interval single-shot timer folds many focus changes into a single UpdateActions run
    // once the event loop is free again.
    idleTimer_ = new QTimer(this);
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(0);
    connect(idleTimer_, &QTimer::timeout, this, &TfmMainNorvoABook::UpdateActions);
    TimerAlarmNow_ = new QTimer(this);
    TimerAlarmNow_->setObjectName(QStringLiteral("TimerAlarmNow"));
    // Ticks run through RunGuarded, so a failing reminder check reaches the global error dialog
    // instead of leaving the slot as an exception.
    connect(TimerAlarmNow_, &QTimer::timeout, this, [this] { RunGuarded([this] { AlarmTick(); }); });

    // This order is required: the menus and the toolbar place actions made by CreateActions, and
    // CreateTray takes pmTrey_ from CreateMenus. ConnectWindowActions then wires tbToolPanel_,
    // tbView_ and the action groups.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateCentralArea();
    CreateStatusBar();
    CreateTray();
    ConnectWindowActions();
    ConnectCommands();

    // 1. Texts, then the program's title.
    ApplyLanguage();
    applicationForm_.SetTitles();
    SetMainCaption(QString());
    // 4. Languages to choose from.
    FillLanguageMenu();
    // 5. No find yet.
    findActive_ = false;
    UpdateFindButtons();
    LayoutFindBar();
    // 6. The window list.
    mainWindowID_ = applicationForm_.RegisterWindow(this);
    // 8. What the user had last time.
    RestoreSettings();
    // 9. Nothing to paste.
    SetClipboard(QStringList(), 2);
    // 10. The status bar.
    actStatusBar->setEnabled(true);
    LayoutStatusBar();

    EnableBaseActions(false);  // no note book is open yet
    connect(qApp, &QApplication::focusChanged, this, &TfmMainNorvoABook::ScheduleActionUpdate);
    UpdateActions();
}

TfmMainNorvoABook::~TfmMainNorvoABook() {
    // The view event handler filters events of the views, which keep arriving while the widgets
    // below are torn down; it goes first, so it never calls into a half-destroyed window.
    delete findChild<TMainViewEvents*>(QString(), Qt::FindDirectChildrenOnly);
    // Signals sent while the widgets are torn down (focus moving, the current folder going) must
    // not reach this window's slots: Qt would only cut them once the window is no longer one.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Busy cursors left behind by an interrupted command are popped, so Qt's override-cursor stack
    // does not keep a wait cursor after the window is gone.
    while (busyDepth_ > 0)
        EndBusy();
    // The timer stops before the engine and the view sources are released, so no later tick
    // reaches them.
    TimerAlarmNow_->stop();
    alarmEngine_.reset();
    ReleaseViewSources();
    treeSource_.reset();
    applicationForm_.UnregisterWindow(this, mainWindowID_);
    // Empty keys with mode 2 are the same 'nothing to paste' state that the constructor sets
    // through SetClipboard.
    ClipboardKeys.clear();
    ClipboardMode = 2;
}

bool TfmMainNorvoABook::BaseOpen() const {
    return dataModule_ != nullptr && dataModule_->BaseOpen();
}

// Null when no note book is open; the callers shown dereference it only after checking BaseOpen.
TQuery* TfmMainNorvoABook::Query() const {
    return BaseOpen() ? &dataModule_->adoQuery() : nullptr;
}

// Looks up the Caption key of the given section in the language texts, with builtin as the
// fallback.
QString TfmMainNorvoABook::Text(const QString& section, const QString& builtin) const {
    return applicationForm_.Texts().Text(section, QStringLiteral("Caption"), builtin);
}

QString TfmMainNorvoABook::FormatMessage(const char* name, const QStringList& args) const {
    return programTexts_.Format(QString::fromLatin1(name), args);
}

// ---- actions, menus, toolbar, tray ----

QAction* TfmMainNorvoABook::AddAction(const char* name, const QString& caption, const QIcon& icon) {
    auto* a = new QAction(icon, caption, this);
    a->setObjectName(QLatin1String(name));
    // Shortcuts work wherever the focus is in this window, also for actions in no menu.
    addAction(a);
    return a;
}

void TfmMainNorvoABook::CreateActions() {
    using TMainIcons::Command;
    // Captions start empty here and are filled from the language texts by ApplyLanguage.
    actCreateBase =
        AddAction("actCreateBase", QString(), Command(Glyph::CreateBase));
    actOpenBase = AddAction("actOpenBase", QString(), Command(Glyph::OpenBase));
    actSaveAsBase =
        AddAction("actSaveAsBase", QString(), Command(Glyph::SaveAsBase));
    actPackBase = AddAction("actPackBase", QString(), Command(Glyph::PackBase));
    actCreateNote = AddAction("actCreateNote", QString(), Command(Glyph::CreateNote));
    actCreateNote->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::Key_Insert)});
    actCreateFolder =
        AddAction("actCreateFolder", QString(), Command(Glyph::CreateFolder));
    actOpen = AddAction("actOpen", QString(), Command(Glyph::Open));
    actImport = AddAction("actImport", QString(), Command(Glyph::Import));
    actExport = AddAction("actExport", QString(), Command(Glyph::Export));
    actSynchronization = AddAction("actSynchronization", QString(),
                                   Command(Glyph::Synchronization));
    actPreview = AddAction("actPreview", QString(), Command(Glyph::Preview));
    actPrint = AddAction("actPrint", QString(), Command(Glyph::Print));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actExit = AddAction("actExit", QString(), Command(Glyph::Exit));

    actUndo = AddAction("actUndo", QString(), Command(Glyph::Undo));
    actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actUndo->setVisible(false);  // no command is bound
    actRedo = AddAction("actRedo", QString(), Command(Glyph::Redo));
    actRedo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    actRedo->setVisible(false);
    actCut = AddAction("actCut", QString(), Command(Glyph::Cut));
    actCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    actCopy = AddAction("actCopy", QString(), Command(Glyph::Copy));
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actPaste = AddAction("actPaste", QString(), Command(Glyph::Paste));
    actPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    actDelete = AddAction("actDelete", QString(), Command(Glyph::Delete));
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    actSelectAll = AddAction("actSelectAll", QString(), Command(Glyph::SelectAll));
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    actFind = AddAction("actFind", QString(), Command(Glyph::Find));
    actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    actToolBar = AddAction("actToolBar", QString());
    actStatusBar = AddAction("actStatusBar", QString());
    actFolders = AddAction("actFolders", QString(), Command(Glyph::Folders));
    // These three start checked, matching the toolbar, status bar and folder panel being visible.
    for (QAction* a : {actToolBar, actStatusBar, actFolders}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    viewGroup_ = new QActionGroup(this);
    // In an exclusive group, checking one view unchecks the others; actIcon is the view at start.
    viewGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    actIcon = AddAction("actIcon", QString(), Command(Glyph::ViewIcon));
    actSmallIcon = AddAction("actSmallIcon", QString(), Command(Glyph::ViewSmallIcon));
    actList = AddAction("actList", QString(), Command(Glyph::ViewList));
    actTable = AddAction("actTable", QString(), Command(Glyph::ViewTable));
    actCards = AddAction("actCards", QString(), Command(Glyph::ViewCards));
    for (QAction* a : {actIcon, actSmallIcon, actList, actTable, actCards}) {
        a->setCheckable(true);
        viewGroup_->addAction(a);
    }
    actIcon->setChecked(true);
    // Cards stay reachable only through the remembered settings.
    actCards->setVisible(false);

    actUpdate = AddAction("actUpdate", QString(), Command(Glyph::Update));
    actUpdate->setShortcut(QKeySequence(Qt::Key_F5));
    actFieldsList = AddAction("actFieldsList", QString(), Command(Glyph::FieldsList));

    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    actTitle = AddAction("actTitle", QString());
    actCompleted = AddAction("actCompleted", QString());
    actPriority = AddAction("actPriority", QString());
    actColor = AddAction("actColor", QString());
    actDate = AddAction("actDate", QString());
    actTime = AddAction("actTime", QString());
    sortActions_ = {actTitle, actCompleted, actPriority, actColor, actDate, actTime};
    for (QAction* a : sortActions_) {
        a->setCheckable(true);
        sortGroup_->addAction(a);
    }
    actTitle->setChecked(true);
    // Sort key and direction are separate exclusive groups, so exactly one key and one direction
    // are checked; the start is title, ascending.
    directionGroup_ = new QActionGroup(this);
    directionGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    actIncrease = AddAction("actIncrease", QString(), Command(Glyph::SortIncrease));
    actDecrease = AddAction("actDecrease", QString(), Command(Glyph::SortDecrease));
    for (QAction* a : {actIncrease, actDecrease}) {
        a->setCheckable(true);
        directionGroup_->addAction(a);
    }
    actIncrease->setChecked(true);

    actShowComplete =
        AddAction("actShowComplete", QString(), Command(Glyph::ShowComplete));
    actShowComplete->setCheckable(true);
    actShowComplete->setChecked(true);
    actShowSchedule =
        AddAction("actShowSchedule", QString(), Command(Glyph::ShowSchedule));
    actOptions = AddAction("actOptions", QString(), Command(Glyph::Options));
    actOpenMainWindow = AddAction("actOpenMainWindow", QString());

    colorGroup_ = new QActionGroup(this);
    colorGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const char* colorNames[] = {"actRed",  "actOrange", "actYellow", "actGreen",
                                "actBlue", "actViolet", "actWhite"};
    // Seven colour actions: index 0..6 picks both TMainIcons::Note(i) and, in ApplyLanguage,
    // GetColorText(i). The named pointers below are aliases of the array.
    for (int i = 0; i < 7; ++i) {
        QAction* a = AddAction(colorNames[i], QString(), TMainIcons::Note(i));
        a->setCheckable(true);
        colorGroup_->addAction(a);
        colorActions_[size_t(i)] = a;
    }
    actRed = colorActions_[0];
    actOrange = colorActions_[1];
    actYellow = colorActions_[2];
    actGreen = colorActions_[3];
    actBlue = colorActions_[4];
    actViolet = colorActions_[5];
    actWhite = colorActions_[6];

    actDeleteFolder = AddAction("actDeleteFolder", QString(), Command(Glyph::Delete));
    actRenameFolder = AddAction("actRenameFolder", QString());
    actOpenFolder = AddAction("actOpenFolder", QString());
    actFindAsFolder = AddAction("actFindAsFolder", QString());
    actProperties_toolbar = AddAction("actProperties_toolbar", QString());
    actFind_toolbar = AddAction("actFind_toolbar", QString(), Command(Glyph::Find));

    actHelp = AddAction("actHelp", QString(), Command(Glyph::Help));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actZentrikSoftwareCompanySite =
        AddAction("actZentrikSoftwareCompanySite", QString(),
                  Command(Glyph::Site));
    actNorvoAddressBookSite =
        AddAction("actNorvoAddressBookSite", QString(), Command(Glyph::Site));
    actSupport = AddAction("actSupport", QString(), Command(Glyph::Support));
    actAbout = AddAction("actAbout", QString(), Command(Glyph::About));
}

void TfmMainNorvoABook::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("tbMain"));
    // Each menu made by this helper refreshes action enabling just before it opens, so its entries
    // match the current focus and selection.
    const auto menu = [this](QMenu* parent, const char* name) {
        QMenu* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
        m->setObjectName(QLatin1String(name));
        connect(m, &QMenu::aboutToShow, this, &TfmMainNorvoABook::UpdateActions);
        return m;
    };

    tbFile_ = menu(nullptr, "tbFile");
    tbFile_->addActions({actCreateBase, actOpenBase});
    tbFile_->addSeparator();
    tbFile_->addAction(actSaveAsBase);
    tbFile_->addSeparator();
    tbFile_->addActions({actCreateNote, actCreateFolder});
    tbFile_->addSeparator();
    tbFile_->addAction(actOpen);
    tbFile_->addSeparator();
    tbFile_->addActions({actImport, actExport, actSynchronization});
    tbFile_->addSeparator();
    tbFile_->addActions({actPreview, actPrint});
    tbFile_->addSeparator();
    tbFile_->addAction(actExit);

    tbEdit_ = menu(nullptr, "tbEdit");
    tbEdit_->addActions({actUndo, actRedo});
    tbEdit_->addSeparator();
    tbEdit_->addActions({actCut, actCopy, actPaste, actDelete});
    tbEdit_->addSeparator();
    tbEdit_->addAction(actSelectAll);

    tbView_ = menu(nullptr, "tbView");
    tbView_->addActions({actToolBar, actStatusBar, actFolders});
    tbView_->addSeparator();
    tbView_->addActions({actIcon, actSmallIcon, actList, actTable, actCards});
    tbView_->addSeparator();
    tbiSort_ = menu(tbView_, "tbiSort");
    tbiSort_->addAction(actTitle);
    tbiSort_->addSeparator();
    tbiSort_->addActions({actCompleted, actPriority, actColor, actDate, actTime});
    tbiSort_->addSeparator();
    tbiSort_->addActions({actIncrease, actDecrease});
    tbView_->addSeparator();
    tbView_->addActions({actFieldsList, actUpdate});

    tbxService_ = menu(nullptr, "tbxService");
    tbxService_->addActions({actPackBase, actOptions});
    tbxService_->addSeparator();
    tbxLanguage_ = menu(tbxService_, "tbxLanguage");
    tbxLanguage_->setIcon(TMainIcons::Command(Glyph::Language));

    // The Window menu shows the application form's list of open windows.
    bar->addMenu(applicationForm_.WindowsListMenu());

    tbHelp_ = menu(nullptr, "tbHelp");
    tbHelp_->addAction(actHelp);
    tbHelp_->addSeparator();
    tbHelp_->addActions({actZentrikSoftwareCompanySite, actNorvoAddressBookSite, actSupport});
    tbHelp_->addSeparator();
    tbHelp_->addAction(actAbout);

    tbxColor_ = new QMenu(this);
    tbxColor_->setObjectName(QStringLiteral("tbxColor"));
    for (QAction* a : colorActions_)
        tbxColor_->addAction(a);

    // The context and tray menus are not in the menu bar. The actions they share with it, such as
    // actOpen, actCreateNote and actExit, are the same objects, so enabling one action changes it
    // everywhere.
    pmContact_ = new QMenu(this);
    pmContact_->setObjectName(QStringLiteral("pmContact"));
    pmContact_->addAction(actOpen);
    pmContact_->setDefaultAction(actOpen);
    pmContact_->addSeparator();
    pmContact_->addAction(actCreateNote);
    pmContact_->addSeparator();
    pmContact_->addActions({actPreview, actPrint});
    pmContact_->addSeparator();
    pmContact_->addMenu(tbxColor_);
    pmContact_->addSeparator();
    pmContact_->addActions({actCut, actCopy, actPaste, actDelete});
    // pmContact_ is not built by the helper, so it connects the refresh itself; pmFolder_ and
    // pmTrey_ get no such refresh.
    connect(pmContact_, &QMenu::aboutToShow, this, &TfmMainNorvoABook::UpdateActions);

    pmFolder_ = new QMenu(this);
    pmFolder_->setObjectName(QStringLiteral("pmFolder"));
    pmFolder_->addAction(actCreateFolder);
    pmFolder_->addSeparator();
    pmFolder_->addActions({actRenameFolder, actDeleteFolder});

    pmTrey_ = new QMenu(this);
    pmTrey_->setObjectName(QStringLiteral("pmTrey"));
    pmTrey_->addAction(actOpenMainWindow);
    // Opening the main window is the default entry, and it is the same action CreateTray triggers
    // on a click or a double click of the icon.
    pmTrey_->setDefaultAction(actOpenMainWindow);
    pmTrey_->addAction(actShowSchedule);
    pmTrey_->addSeparator();
    pmTrey_->addAction(actCreateNote);
    pmTrey_->addSeparator();
    pmTrey_->addAction(actExit);
}

void TfmMainNorvoABook::CreateToolBar() {
    tbToolPanel_ = new QToolBar(this);
    tbToolPanel_->setObjectName(QStringLiteral("tbToolPanel"));
    tbToolPanel_->setIconSize(QSize(24, 24));
    tbToolPanel_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, tbToolPanel_);

    tbiCreate_ = new QMenu(this);
    tbiCreate_->setObjectName(QStringLiteral("tbiCreate"));
    tbiCreate_->addActions({actCreateNote, actCreateFolder});
    // A split button: a click runs actCreateNote, and its arrow drops down the note and folder
    // choices.
    auto* create = new QToolButton(tbToolPanel_);
    create->setObjectName(QStringLiteral("tbiCreateButton"));
    create->setMenu(tbiCreate_);
    create->setDefaultAction(actCreateNote);
    create->setPopupMode(QToolButton::MenuButtonPopup);
    create->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    create->setIconSize(QSize(24, 24));
    tbToolPanel_->addWidget(create);
    tbToolPanel_->addActions({actOpen, actDelete});
    tbToolPanel_->addSeparator();
    tbToolPanel_->addAction(actShowComplete);
    tbToolPanel_->addSeparator();
    tbToolPanel_->addAction(actShowSchedule);
    // The schedule button is a small one, as in the menus.
    if (auto* b = qobject_cast<QToolButton*>(tbToolPanel_->widgetForAction(actShowSchedule)))
        b->setIconSize(QSize(16, 16));
}

void TfmMainNorvoABook::CreateTray() {
    ctiMain_ = new QSystemTrayIcon(windowIcon(), this);
    ctiMain_->setObjectName(QStringLiteral("ctiMain"));
    ctiMain_->setToolTip(TfmNorvoABook::ApplicationTitle());
    ctiMain_->setContextMenu(pmTrey_);
    // Both single and double clicks reopen the window; the context menu is left to Qt.
    connect(ctiMain_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            actOpenMainWindow->trigger();
    });
}

void TfmMainNorvoABook::FillLanguageMenu() {
    tbxLanguage_->clear();
    // clear() has already removed the old menu items, and the old group goes with them, so
    // repeated fills do not pile up entries or groups.
    delete languageGroup_;
    languageGroup_ = new QActionGroup(this);
    // No entry is checked while the language in use is none of the files listed.
    languageGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const TProgramPaths& paths = applicationForm_.Paths();
    // Language files are searched for in the configured folder and in lng/ under the program
    // folder.
    const QList<RLanguageEntry> languages =
        TLanguageList::Find({paths.LanguageFolder, paths.ProgramFolder + QStringLiteral("lng/")});
    for (const RLanguageEntry& language : languages) {
        QAction* item = tbxLanguage_->addAction(language.Name);
        item->setCheckable(true);
        item->setData(language.Path);
        item->setToolTip(language.Path);
        item->setStatusTip(language.Path);
        languageGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { SetNewLanguageMenuItemClick(item); });
    }
    CheckLanguageMenuItem();
    // When no language file is found, the submenu is disabled.
    tbxLanguage_->setEnabled(!tbxLanguage_->isEmpty());
}

void TfmMainNorvoABook::SetNewLanguageMenuItemClick(QAction* item) {
    const QString path = item->data().toString();
    // A click on the language already in use, or on a file that has since vanished, does not
    // reload anything.
    if (QFileInfo(path).isFile() && path.trimmed() != applicationForm_.LanguageFile)
        applicationForm_.SetLanguage(path);
    // The check follows the language in use, also when the click changed nothing.
    CheckLanguageMenuItem();
}

void TfmMainNorvoABook::CheckLanguageMenuItem() {
    // The paths are compared as exact strings, so the same file named by a different path leaves
    // no item checked, which ExclusiveOptional allows.
    for (QAction* item : languageGroup_->actions())
        item->setChecked(item->data().toString() == applicationForm_.LanguageFile);
}

void TfmMainNorvoABook::ConnectWindowActions() {
    // Wraps a member slot so that any exception it throws goes through RunGuarded.
    const auto guarded = [this](QAction* a, void (TfmMainNorvoABook::*slot)()) {
        connect(a, &QAction::triggered, this,
                [this, slot] { RunGuarded([this, slot] { (this->*slot)(); }); });
    };
    // The note-book commands connect directly, because each of them calls RunBaseCommand itself.
    connect(actCreateBase, &QAction::triggered, this, &TfmMainNorvoABook::CreateBase);
    connect(actOpenBase, &QAction::triggered, this, &TfmMainNorvoABook::OpenBase);
    connect(actSaveAsBase, &QAction::triggered, this, &TfmMainNorvoABook::SaveAsBase);
    connect(actPackBase, &QAction::triggered, this, &TfmMainNorvoABook::PackBase);
    // Exit goes through close(), so closeEvent decides between hiding in the tray and really
    // closing.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actOpenMainWindow, &QAction::triggered, this, &TfmMainNorvoABook::OpenMainWindow);

    connect(actToolBar, &QAction::toggled, this, [this](bool on) { tbToolPanel_->setVisible(on); });
    // isHidden() reflects an explicit hide of the toolbar, not the window being hidden, so only
    // the toolbar's own closing changes the check.
    connect(tbToolPanel_, &QToolBar::visibilityChanged, this, [this](bool) {
        // The toolbar can also be closed from its own context menu.
        if (!tbToolPanel_->isHidden() != actToolBar->isChecked() && isVisible())
            actToolBar->setChecked(!tbToolPanel_->isHidden());
    });
    connect(actStatusBar, &QAction::toggled, this, [this](bool on) {
        sbMain_->setVisible(on);
        if (on)
            LayoutStatusBar();
    });
    // Connected to triggered rather than toggled, so the setChecked calls inside SetFoldersOpen do
    // not call back into it.
    connect(actFolders, &QAction::triggered, this, [this](bool on) { SetFoldersOpen(on); });

    for (QAction* a : viewGroup_->actions())
        guarded(a, &TfmMainNorvoABook::ApplyView);
    // A change of either the sort key or the direction re-sorts the view.
    for (QAction* a : sortGroup_->actions())
        guarded(a, &TfmMainNorvoABook::ApplySort);
    for (QAction* a : directionGroup_->actions())
        guarded(a, &TfmMainNorvoABook::ApplySort);
    guarded(actShowComplete, &TfmMainNorvoABook::ReloadViews);
    // F5 reloads the views and the schedule together in one guarded run.
    connect(actUpdate, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            ReloadViews();
            applicationForm_.RefreshSchedule();
        });
    });
    connect(actShowSchedule, &QAction::triggered, this, [this] {
        // From the tray menu too, where no window is active.
        if (QApplication::activeWindow() == this ||
            applicationForm_.MainWindowState == TfmNorvoABook::MainWindowInTray ||
            QApplication::activeWindow() == nullptr)
            RunGuarded([this] { applicationForm_.ShowSchedule(); });
    });
    connect(actFind, &QAction::triggered, this, [this] {
        if (QApplication::activeWindow() != this)
            return;
        edName_->setFocus(Qt::ShortcutFocusReason);
        edName_->lineEdit()->selectAll();
    });
    connect(actHelp, &QAction::triggered, this, [this] { applicationForm_.OpenHelp(2100); });
    connect(actZentrikSoftwareCompanySite, &QAction::triggered, this,
            [this] { applicationForm_.OpenUrl(TfmNorvoABook::MakerSiteUrl()); });
    connect(actNorvoAddressBookSite, &QAction::triggered, this,
            [this] { applicationForm_.OpenUrl(TfmNorvoABook::ProductSiteUrl()); });
    connect(actSupport, &QAction::triggered, this, [this] {
        applicationForm_.OpenUrl(QStringLiteral("mailto:") + TfmNorvoABook::SupportAddress());
    });
    // Fields list is enabled only while a note book is open and the list page is not showing; this
    // is checked each time the View menu opens.
    connect(tbView_, &QMenu::aboutToShow, this,
            [this] { actFieldsList->setEnabled(BaseOpen() && page_ != Page::ListView); });
}

void TfmMainNorvoABook::ApplyLanguage() {
    programTexts_.Read(applicationForm_.Texts());
    for (const MainWindowTexts::TCaption& m : MainWindowTexts::kMenus) {
        const QString section = m.Section.toString();
        // The Window menu belongs to the application form, not to this window, so findChild would
        // miss it.
        QMenu* menu = section == QLatin1String("tbWindow") ? applicationForm_.WindowsListMenu()
                                                           : findChild<QMenu*>(section);
        // Menus that are listed in the texts but not found here are skipped.
        if (menu != nullptr)
            menu->setTitle(Text(section, m.Builtin.toString()));
    }
    tbxColor_->setIcon(TMainIcons::Note(2));

    priorityTexts_.clear();
    colorTexts_.clear();
    // Rebuilt from scratch on every language change; list index i is the code value.
    for (int i = 0; i < NoteCodeTexts::kCodeCount; ++i) {
        priorityTexts_.append(NoteCodeTexts::GetPriorityText(&applicationForm_.Texts(), i));
        colorTexts_.append(NoteCodeTexts::GetColorText(&applicationForm_.Texts(), i));
    }
    columnCaptions_.clear();
    // Each column caption is keyed by the column's section name, and its text is looked up under
    // the entry with the same index in kColumnSections. The two arrays are read by one index, so
    // they must stay in step.
    for (size_t i = 0; i < std::size(MainWindowTexts::kColumns); ++i)
        columnCaptions_.insert(MainWindowTexts::kColumns[i].Section.toString(),
                               Text(MainWindowTexts::kColumnSections[i].Builtin.toString(),
                                    MainWindowTexts::kColumns[i].Builtin.toString()));

    // Only actions owned directly by this window are renamed; the language items belong to their
    // menu and are left alone.
    for (const MainWindowTexts::TCaption& c : MainWindowTexts::kActions)
        if (QAction* a = findChild<QAction*>(c.Section.toString(), Qt::FindDirectChildrenOnly))
            a->setText(Text(c.Section.toString(), c.Builtin.toString()));
    // The toolbar action's caption is read from a section of its own, and it is set after the loop
    // so that this text is the one kept.
    actToolBar->setText(Text(MainWindowTexts::actToolsPanelSection.toString(),
                             MainWindowTexts::actToolsPanel.toString()));
    for (int i = 0; i < 7; ++i)
        colorActions_[size_t(i)]->setText(GetColorText(i));
    // Toolbar buttons show the caption without the trailing dots.
    for (QAction* a : {actOpen, actDelete, actShowComplete, actShowSchedule})
        a->setIconText(WithoutEllipsis(a->text()));
    // The create button shows the new-note caption too, because that action is the split button's
    // default.
    actCreateNote->setIconText(WithoutEllipsis(actCreateNote->text()));

    lbName_->setText(Text(QStringLiteral("lbName"), MainWindowTexts::lbName.toString()));
    btnFind_->setText(Text(QStringLiteral("btnFind"), MainWindowTexts::btnFind.toString()));
    btnClearFindResult_->setText(
        Text(QStringLiteral("btnClearFindResult"), MainWindowTexts::btnClearFindResult.toString()));

    // Column and card-row captions, and the names of priorities and colours.
    for (TNoteTableModel* model :
         std::initializer_list<TNoteTableModel*>{tableSource_.get(), cardSource_.get()}) {
        if (model != nullptr)
            AttachSource(*model);
    }
    if (listSource_)
        listSource_->SetTextSource(&applicationForm_.Texts());
    if (treeSource_)
        SetSpecialFolderCaptions(tvFolder_, *treeSource_);
    LayoutFindBar();
    // The window-list entry is renamed only once RegisterWindow has given an ID; during
    // construction, ApplyLanguage runs before registration.
    if (!mainWindowID_.isEmpty())
        applicationForm_.UpdateWindowCaption(mainWindowID_, windowTitle());
}

// The title, a space and the short version, followed by ' - [path]' only when a note book is
// named.
void TfmMainNorvoABook::SetMainCaption(const QString& path) {
    QString caption =
        TfmNorvoABook::ApplicationTitle() + QLatin1Char(' ') + QStringLiteral(NORVO_VERSION_SHORT);
    if (!path.isEmpty())
        caption += QStringLiteral(" - [") + path + QLatin1Char(']');
    setWindowTitle(caption);
}

// Switches the actions that need an open note book; Paste, the folder actions and the actions that
// depend on the focused note are left to UpdateActions.
void TfmMainNorvoABook::EnableBaseActions(bool flag) {
    for (QAction* a : {actSelectAll,    actFind,
                       actCreateNote,   actImport,
                       actExport,       actSynchronization,
                       actUpdate,       actTitle,
                       actCompleted,    actPriority,
                       actColor,        actDate,
                       actTime,         actIncrease,
                       actDecrease,     actProperties_toolbar,
                       actFind_toolbar, actFieldsList,
                       actPackBase,     actSaveAsBase})
        a->setEnabled(flag);
}

void TfmMainNorvoABook::ScheduleActionUpdate() {
    // An active timer is not restarted, so a burst of calls still ends in one UpdateActions run.
    if (!idleTimer_->isActive())
        idleTimer_->start();
}

void TfmMainNorvoABook::UpdateActions() {
    const bool open = BaseOpen();
    // With no note book open, everything that needs one is disabled; with one open, the states set
    // by EnableBaseActions are kept.
    if (!open) {
        for (QAction* a :
             {actPaste,        actUndo,         actRedo,         actSelectAll,    actFind,
              actCreateNote,   actCreateFolder, actImport,       actExport,       actSynchronization,
              actUpdate,       actTitle,        actCompleted,    actPriority,     actColor,
              actDate,         actTime,         actIncrease,     actDecrease,     actProperties_toolbar,
              actFind_toolbar, actOpenFolder,   actDeleteFolder, actFindAsFolder, actRenameFolder,
              actFieldsList,   actPackBase,     actSaveAsBase})
            a->setEnabled(false);
    }
    // The selection set follows the focused note.
    const bool focused = open && FocusedNoteKey() != -1;
    // The note commands need a focused note, meaning that FocusedNoteKey returns anything but -1.
    for (QAction* a : {actDelete, actOpen, actCopy, actCut, actPrint, actPreview})
        a->setEnabled(focused);
    for (QAction* a : colorActions_)
        a->setEnabled(focused);
    tbxColor_->setEnabled(focused);
    // Paste depends only on the clipboard mode: modes 0 and 1 enable it, and mode 2 is the empty
    // clipboard.
    actPaste->setEnabled(ClipboardMode == 0 || ClipboardMode == 1);
    // Folder actions are recomputed only while the tree has focus; at other times they keep their
    // last state.
    if (tvFolder_->hasFocus()) {
        const qint64 key = SelectedFolderKey();
        const bool selected = key != -1;
        // The fixed folders are neither renamed nor deleted, and nothing is created in the bin.
        const bool special = selected && (key == RecycleBinKey() || key == AllNotesKey());
        actOpenFolder->setEnabled(selected);
        actCreateFolder->setEnabled(selected && key != RecycleBinKey());
        actRenameFolder->setEnabled(selected && !special);
        actDeleteFolder->setEnabled(selected && !special);
    }
}

bool TfmMainNorvoABook::HasTray() const {
    // TrayAvailable, when set, replaces the query to the system.
    return TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TfmMainNorvoABook::HideToTray() {
    if (!HasTray()) {
        // Without a tray area nothing could bring the window back: it goes to the task bar instead.
        showMinimized();
        return;
    }
    hide();
    // The state is set after hide(), because the hideEvent that hide() sends sets it to hidden.
    applicationForm_.MainWindowState = TfmNorvoABook::MainWindowInTray;
    ctiMain_->show();
}

void TfmMainNorvoABook::OpenMainWindow() {
    ctiMain_->hide();
    show();
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfmMainNorvoABook::SetFoldersOpen(bool open) {
    // When the panel is already in the requested state, only the check mark is brought in line.
    if (open == !pnTree_->isHidden()) {
        actFolders->setChecked(open);
        return;
    }
    if (!open) {
        // The width is kept for the next opening, also across runs.
        TOptions::WriteTreePanelWidth(pnTree_->width());
        actFolders->setChecked(false);
        pnTree_->hide();
    } else {
        actFolders->setChecked(true);
        pnTree_->show();
        const int width = TOptions::ReadTreePanelWidth();
        // The tree gets the stored width and the notes get the rest, at least 1 pixel. For
        // example, a splitter of 800 with a 5-pixel handle and a stored width of 200 gives sizes
        // 200 and 595.
        spMain_->setSizes({width, std::max(1, spMain_->width() - width - spMain_->handleWidth())});
    }
}

// ---- window events ----

void TfmMainNorvoABook::closeEvent(QCloseEvent* event) {
    // A close while the window is shown, with the close-to-tray option on and a tray present, only
    // hides the window. Exit chosen from the tray finds the state set to tray and really closes.
    if (applicationForm_.MainWindowState == TfmNorvoABook::MainWindowShown &&
        applicationForm_.TrayOptions.CloseHideProgramInTrey && HasTray()) {
        event->ignore();
        HideToTray();
        return;
    }
    // Settings are written before MainWindowClosed is emitted.
    SaveSettings();
    ctiMain_->hide();
    event->accept();
    Q_EMIT MainWindowClosed();
}

void TfmMainNorvoABook::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show or hide asked for by the program changes the state; spontaneous ones come from
    // the window system, for example when minimizing.
    if (!event->spontaneous())
        applicationForm_.MainWindowState = TfmNorvoABook::MainWindowShown;
}

void TfmMainNorvoABook::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        applicationForm_.MainWindowState = TfmNorvoABook::MainWindowHidden;
}

void TfmMainNorvoABook::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    switch (event->type()) {
        // Activating this window marks it as the active one in the form's window list.
        case QEvent::ActivationChange:
            if (isActiveWindow())
                applicationForm_.MarkActiveWindow(mainWindowID_);
            break;
        case QEvent::WindowStateChange:
            // Minimizing may mean hiding in the tray instead; done after the state change ends.
            if (isMinimized() && applicationForm_.TrayOptions.MinimizeHideWindowToTrey && HasTray())
                QTimer::singleShot(0, this, [this] {
                    if (isMinimized()) {
                        setWindowState(windowState() & ~Qt::WindowMinimized);
                        HideToTray();
                    }
                });
            break;
        default:
            break;
    }
}

// ---- note-book commands ----

QString TfmMainNorvoABook::BaseFolder() const {
    // The folder of the open note book, or the home folder when none is named:
    // '/home/u/notes/book' gives '/home/u/notes'.
    const QString current = dataModule_ ? dataModule_->CurrentBaseName.trimmed() : QString();
    return current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
}

// Errors are shown after the busy cursors have been popped, so the message box gets the normal
// pointer. The unwind after the catch then finds nothing left to pop.
void TfmMainNorvoABook::RunBaseCommand(const std::function<void()>& command) {
    const int depth = busyDepth_;
    const auto unwind = [this, depth] {
        while (busyDepth_ > depth)
            EndBusy();
    };
    try {
        command();
    } catch (const TDbError& e) {
        unwind();
        ShowError(e.Message());
    } catch (const std::exception& e) {
        unwind();
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        unwind();
        ShowError(QStringLiteral("Unknown error."));
    }
    unwind();
    UpdateActions();
}

// Unlike RunBaseCommand, a failure here is logged and passed to the application form's global
// handler. Actions are refreshed later through the idle timer rather than at once.
void TfmMainNorvoABook::RunGuarded(const std::function<void()>& command) {
    const int depth = busyDepth_;
    const auto unwind = [this, depth] {
        while (busyDepth_ > depth)
            EndBusy();
    };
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
    unwind();
    if (!failure.isNull()) {
        qCWarning(lcMainWindow).noquote() << "command failed:" << failure;
        applicationForm_.GlobalException(failure);
    }
    ScheduleActionUpdate();
}

void TfmMainNorvoABook::CreateBase() {
    if (!dataModule_)
        return;
    const QString name = ChooseSaveName(WithoutEllipsis(actCreateBase->text()),
                                        QDir(BaseFolder()).filePath(TdmMainBase::NewBaseFileName()));
    // The dialog comes first, and the editors are closed only once a name has been chosen; if an
    // editor is kept open, the open note book stays as it is.
    if (name.isEmpty() || !CloseNoteWindows())
        return;
    // name is captured by reference, which holds because the lambda runs inside this call.
    RunBaseCommand([this, &name] { dataModule_->CreateBase(name); });
}

void TfmMainNorvoABook::OpenBase() {
    if (!dataModule_)
        return;
    // The open dialog starts in the folder of the current note book.
    const QString name = ChooseOpenName(WithoutEllipsis(actOpenBase->text()), BaseFolder());
    if (name.isEmpty() || !CloseNoteWindows())
        return;
    RunBaseCommand([this, &name] { dataModule_->OpenBaseFile(name); });
}

bool TfmMainNorvoABook::CloseNoteWindows() {
    // Editors and pop-ups hold keys of the open note book: left open, they would write into the
    // next one. Each editor asks about its changes; one that is kept open stops the switch.
    if (!applicationForm_.CloseAllNoteEditors())
        return false;
    // Pop-ups are collected first and closed afterwards through QPointer, so a window deleted in
    // the meantime is skipped rather than touched.
    QList<QPointer<QWidget>> popups;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* note = dynamic_cast<INoteWindow*>(w);
        if (note != nullptr && note->NoteWindowKind() == INoteWindow::Kind::ReminderPopup)
            popups << w;
    }
    for (const QPointer<QWidget>& w : popups)
        if (w)
            w->close();
    return true;
}

void TfmMainNorvoABook::SaveAsBase() {
    if (!dataModule_ || !dataModule_->BaseOpen())
        return;
    const QString name = ChooseSaveName(WithoutEllipsis(actSaveAsBase->text()), dataModule_->CurrentBaseName);
    if (name.isEmpty())
        return;
    // The copy holds the same notes under the same keys: what was copied or cut can be pasted
    // into it.
    clipboardCopyBook_ = name.trimmed();
    RunBaseCommand([this, &name] { dataModule_->SaveBaseAs(name); });
    // Cleared on every path, because RunBaseCommand catches all exceptions; if BaseOpened runs
    // during the command, it reads the name first.
    clipboardCopyBook_.clear();
}

// Empty names never match. When both files exist, their canonical paths, with links and '..'
// resolved, are compared; otherwise the absolute paths are, so 'a/../b' and 'b' match only if the
// file exists.
bool TfmMainNorvoABook::SameBook(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

void TfmMainNorvoABook::PackBase() {
    if (!dataModule_ || !dataModule_->BaseOpen())
        return;
    RunBaseCommand([this] { dataModule_->PackBase(); });
}

// ---- IBaseHost ----

QMessageBox::StandardButton TfmMainNorvoABook::Box(QMessageBox::Icon icon, const QString& text,
                                                   QMessageBox::StandardButtons buttons) {
    // A question under the hourglass still gets the normal pointer.
    const bool busy = busyDepth_ > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    // ShowBox runs while the arrow cursor is pushed, and only that arrow is popped afterwards,
    // which leaves the wait cursor underneath in place.
    const QMessageBox::StandardButton answer = ShowBox(icon, text, buttons);
    if (busy)
        QApplication::restoreOverrideCursor();
    return answer;
}

void TfmMainNorvoABook::ShowError(const QString& text) {
    Box(QMessageBox::Critical, text, QMessageBox::Ok);
}

void TfmMainNorvoABook::ShowInformation(const QString& text) {
    Box(QMessageBox::Information, text, QMessageBox::Ok);
}

bool TfmMainNorvoABook::AskYesNo(const QString& text) {
    return Box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Each call pushes one wait cursor onto Qt's override stack and counts it, so EndBusy pops exactly
// as many as were pushed.
void TfmMainNorvoABook::BeginBusy() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
}

void TfmMainNorvoABook::EndBusy() {
    // An extra EndBusy is ignored, so it never pops a cursor that this window did not push.
    if (busyDepth_ == 0)
        return;
    --busyDepth_;
    QApplication::restoreOverrideCursor();
}

void TfmMainNorvoABook::BaseOpened(const QString& path) {
    // Keys cut or copied in another note book would paste whatever notes of this one happen to
    // carry them.
    if (ClipboardMode != 2 || !ClipboardKeys.isEmpty()) {
        // A Save As copy keeps the clipboard and becomes its book, and reopening the clipboard's
        // own book keeps it too; opening any other book clears it.
        if (SameBook(path, clipboardCopyBook_))
            clipboardBook_ = path;
        else if (!SameBook(path, clipboardBook_))
            SetClipboard(QStringList(), 2);
    }
    // The source of the active page first, then the tree whose start folder loads it.
    ApplyView();
    BuildFolderTree();
    SetMainCaption(path.trimmed());
    EnableBaseActions(true);
    // StartAlarmEngine does nothing while an engine already exists.
    StartAlarmEngine();
    UpdateActions();
}

void TfmMainNorvoABook::BaseClosing() {
    StopAlarmEngine();
    ReleaseViewSources();
    // buildingTree_ is raised only for the duration of clear(), as it is during a tree build.
    buildingTree_ = true;
    tvFolder_->clear();
    buildingTree_ = false;
    treeSource_.reset();
    folderTree_.Clear();
}

// Does what BaseClosing does, and also disables the note-book actions and clears the caption and
// the status text, since no note book remains open.
void TfmMainNorvoABook::BaseFailed() {
    StopAlarmEngine();
    ReleaseViewSources();
    buildingTree_ = true;
    tvFolder_->clear();
    buildingTree_ = false;
    treeSource_.reset();
    folderTree_.Clear();
    EnableBaseActions(false);
    // No note book is open: the caption must not name the one that was closed.
    SetMainCaption(QString());
    SetStatusText(QString());
    UpdateActions();
}

// ---- INoteListHost ----

bool TfmMainNorvoABook::FindNoteEditor(qint64 key) {
    return applicationForm_.FindNoteEditor(key, true);
}

void TfmMainNorvoABook::RefreshSchedule() {
    applicationForm_.RefreshSchedule();
}

// ---- reminders ----

void TfmMainNorvoABook::StartAlarmEngine() {
    // Runs once per opened note book; a second call while an engine exists changes nothing.
    if (!BaseOpen() || alarmEngine_)
        return;
    // Without a factory the timer still starts, and each tick returns at once.
    if (applicationForm_.AlarmEngineFactory)
        alarmEngine_ = applicationForm_.AlarmEngineFactory(*Query());
    else
        qCInfo(lcMainWindow) << "no reminder engine: reminders are not checked";
    // The timer ticks every 3 seconds, and one tick runs right away so that reminders already due
    // appear without waiting.
    TimerAlarmNow_->setInterval(3000);
    TimerAlarmNow_->start();
    RunGuarded([this] { AlarmTick(); });
}

void TfmMainNorvoABook::StopAlarmEngine() {
    // The timer keeps running; a tick without an engine does nothing.
    alarmEngine_.reset();
}

void TfmMainNorvoABook::AlarmTick() {
    if (!alarmEngine_ || !BaseOpen())
        return;
    if (!alarmEngine_->Check(*Query(), QDateTime::currentDateTime()))
        return;
    if (!applicationForm_.AlarmWindowFactory) {
        qCDebug(lcMainWindow) << alarmEngine_->DueCount() << "reminders due; no pop-up window to show them";
        return;
    }
    // The count starts from the pop-ups already open, so the cap also covers windows left from
    // earlier ticks.
    int popups = applicationForm_.ReminderPopupCount();
    // The engine may go away while a pop-up is created (a note book closed): look it up each time.
    for (int i = 0; alarmEngine_ && i < alarmEngine_->DueCount(); ++i) {
        const qint64 key = alarmEngine_->DueNoteKey(i);
        // A due note whose window the form already finds gets no second pop-up.
        if (applicationForm_.FindNoteWindow(key, true))
            continue;
        // Due entries beyond the cap wait for later ticks; for example, with 18 pop-ups open and 5
        // due, 2 are opened.
        if (alarmEngine_->DueShowsWindow(i) && popups < kMaxReminderPopups) {
            applicationForm_.AlarmWindowFactory(applicationForm_, *alarmEngine_, i);
            ++popups;
        }
    }
}
