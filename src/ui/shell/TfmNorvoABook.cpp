/*
 * Acts as the hub between the program and its windows. The constructor reads the tray options and
 * sets callback members that other code calls to build note editors, the schedule, alarm pop-ups
 * and dialogs. It also picks the language file, starts a single-shot retry timer and finally
 * creates the main window. Each registered window gets a GUID record in windowList_ and a matching
 * action in the tbWindowsList_ menu. The data module is made only on demand, after the main window
 * exists. A note book handed over by another instance is opened only when no modal dialog is up
 * and every editor has closed. The destructor takes everything down in a fixed order: data module,
 * note and schedule windows, main window, then the menu.
 */
#include "TfmNorvoABook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "CoreUtils.h"
#include "ExchangeMasters.h"
#include "INoteWindow.h"
#include "IScheduleWindow.h"
#include "MainWindowTexts.h"
#include "TBuiltinTexts.h"
#include "TDesktopNotifier.h"
#include "TInstanceChecker.h"
#include "TMainAlarmEngine.h"
#include "TMainIcons.h"
#include "TNorvoApplication.h"
#include "TOptions.h"
#include "TShellOpen.h"
#include "TdmMainBase.h"
#include "TfmAlarmTrey.h"
#include "TfmContact.h"
#include "TfmGlobalException.h"
#include "TfmMainNorvoABook.h"
#include "TfmPreview.h"
#include "TfmSchedule.h"

namespace {

// The windows of the screen, last created last.
QList<QWidget*> ScreenForms() {
    QList<QWidget*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        // A window that closed for good is only waiting to be deleted.
        if (w->isVisible() || !w->testAttribute(Qt::WA_DeleteOnClose))
            forms.append(w);
    return forms;
}

// Doubles each ampersand so the caption shows literally instead of making a mnemonic, e.g. "A&B"
// becomes "A&&B".
QString MenuText(QString caption) {
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

// Each of the three flags falls back to false when the option was never stored.
TTrayOptions TTrayOptions::Read() {
    TTrayOptions t;
    t.AsOpenHideWindowToTrey = TOptions::ReadOptionBool(QStringLiteral("cbAsOpenHideWindowToTrey"), false);
    t.MinimizeHideWindowToTrey =
        TOptions::ReadOptionBool(QStringLiteral("cbMinimizeHideWindowToTrey"), false);
    t.CloseHideProgramInTrey = TOptions::ReadOptionBool(QStringLiteral("cbCloseHideProgramInTrey"), false);
    return t;
}

TfmNorvoABook::TfmNorvoABook(const TProgramPaths& paths, QObject* parent) : QObject(parent), paths_(paths) {
    setObjectName(QStringLiteral("fmNorvoABook"));
    StartTime = QDateTime::currentDateTime();
    TrayOptions = TTrayOptions::Read();

    // If OpenNote throws, the half-built editor is deleted and the exception passed on, so no
    // stray window is left; StartEditing runs only after a successful open.
    NoteEditorFactory = [](TfmNorvoABook& form, qint64 key) -> QWidget* {
        auto* editor = new TfmContact(form);
        try {
            editor->OpenNote(key);
        } catch (...) {
            delete editor;
            throw;
        }
        editor->StartEditing();
        return editor;
    };
    // The error dialog is parented to the main window only while that window is visible; with the
    // window hidden in the tray it gets no parent.
    ShowErrorDialog = [this](const QString& message) {
        TfmGlobalException::Execute(message, DialogEnvironment(),
                                    mainWindow_ && mainWindow_->isVisible() ? mainWindow_.get() : nullptr);
    };
    Beep = [] { QApplication::beep(); };
    ImportMaster = [this](QWidget* parent) { ExchangeMasters::RunImportMaster(*this, parent); };
    ExportDialog = [this](QWidget* parent) { ExchangeMasters::RunExportMaster(*this, parent); };
    SynchronizationMaster = [this](QWidget* parent) {
        ExchangeMasters::RunSynchronizationMaster(*this, parent);
    };
    ScheduleWindowFactory = [](TfmNorvoABook& form) -> QWidget* { return new TfmSchedule(form); };
    // The preview's print action goes through the main window's RunGuarded, so mainWindow_ must
    // still exist whenever the user prints.
    PreviewWindow = [this](QTextDocument& document, QWidget* parent) {
        TfmPreview::Execute(document, DialogEnvironment(),
                            [this] { mainWindow_->RunGuarded([this] { mainWindow_->PrintDocument(); }); }, parent);
    };
    AlarmEngineFactory = [this](TQuery& query) -> std::unique_ptr<IAlarmEngine> {
        return std::make_unique<TMainAlarmEngine>(query, StartTime);
    };
    // The pop-up goes to the desktop's notification service too when the options say so.
    AlarmWindowFactory = [notifier = QPointer<TDesktopNotifier>(new TDesktopNotifier(this))](
                             TfmNorvoABook& form, IAlarmEngine& engine, int dueIndex) {
        auto* popup = new TfmAlarmTrey(form);
        popup->Setup(engine.DueEntry(dueIndex));
        popup->show();
        // The notifier is a QObject child of this object; the QPointer turns null once it is
        // destroyed, and then only the pop-up is shown.
        if (notifier)
            notifier->NotifyFor(*popup);
    };
    // Routes application-wide errors to GlobalException; the destructor clears this handler before
    // anything else so it never calls a dead object.
    TNorvoApplication::SetExceptionHandler([this](const QString& message) { GlobalException(message); });

    QDir().mkpath(paths_.LanguageFolder);
    QDir().mkpath(paths_.SoundFolder);
    CurrentBaseName = TOptions::ReadCurrentBaseName();

    // The remembered language file counts only while it still exists. Without a user copy of
    // English the shipped one is the default, so its reminder sentences are there.
    LanguageFile = paths_.LanguageFolder + QStringLiteral("English.lng");
    // Order of choice: the user copy of English.lng, else the shipped copy if the user copy is
    // missing, and finally the remembered file whenever it still exists on disk.
    const QString shippedEnglish = paths_.ProgramFolder + QStringLiteral("lng/English.lng");
    if (!QFileInfo(LanguageFile).isFile() && QFileInfo(shippedEnglish).isFile())
        LanguageFile = shippedEnglish;
    const QString remembered = TOptions::ReadLanguageFile(LanguageFile);
    if (QFileInfo(remembered).isFile())
        LanguageFile = remembered;
    EditionText = QStringLiteral("English edition.");
    // Texts and Qt translations are loaded before the menu title and the main window are made, so
    // both start out in the chosen language.
    texts_.SetFile(LanguageFile);
    qtTranslations_.Apply(LanguageFile);

    // OpenPendingHandOver restarts this timer while it is blocked, so a pending file is retried
    // every 250 ms until it can be opened.
    handOverTimer_ = new QTimer(this);
    handOverTimer_->setSingleShot(true);
    handOverTimer_->setInterval(250);
    connect(handOverTimer_, &QTimer::timeout, this, &TfmNorvoABook::OpenPendingHandOver);

    // The menu has no QObject parent; the destructor deletes it by hand, after the last window is
    // gone.
    tbWindowsList_ = new QMenu();
    tbWindowsList_->setObjectName(QStringLiteral("tbWindowsList"));
    tbWindowsList_->setTitle(
        Texts().Message(QStringLiteral("tbWindow"), MainWindowTexts::tbWindow.toString()));

    // mainWindow_ is still null here, so only Caption is set; the main window reads it when built.
    SetTitles();
    mainWindow_ = std::make_unique<TfmMainNorvoABook>(*this);
    if (TrayOptions.AsOpenHideWindowToTrey)
        mainWindow_->HideToTray();
    else
        mainWindow_->show();
}

TfmNorvoABook::~TfmNorvoABook() {
    TNorvoApplication::SetExceptionHandler(nullptr);
    // The data module stores the note-book path as it closes; its host window must still exist.
    dataModule_.reset();
    // Note windows and pop-ups go before the main window whose note book they show.
    QList<QPointer<QWidget>> windows;
    // Windows are gathered into QPointers first, because deleting one may delete another; a
    // pointer that has turned null is skipped by the null-safe delete.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<INoteWindow*>(w) != nullptr || dynamic_cast<IScheduleWindow*>(w) != nullptr)
            windows.append(w);
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    mainWindow_.reset();
    windowList_.clear();
    delete tbWindowsList_;
}

bool TfmNorvoABook::BaseOpen() const {
    // False until CreateDataModule has run and the data module reports an open base.
    return dataModule_ && dataModule_->BaseOpen();
}

TQuery* TfmNorvoABook::Query() const {
    // Returns nullptr whenever no base is open, so every caller must check the result.
    return BaseOpen() ? &dataModule_->adoQuery() : nullptr;
}

// Runs only once: later calls return at once. mainWindow_ must already exist, because it hosts the
// data module and runs the open.
void TfmNorvoABook::CreateDataModule() {
    if (dataModule_)
        return;
    dataModule_ = std::make_unique<TdmMainBase>(paths_, *mainWindow_, Texts());
    mainWindow_->SetDataModule(dataModule_.get());
    dataModule_->CurrentBaseName = CurrentBaseName;
    mainWindow_->RunBaseCommand([this] { dataModule_->OpenBase(); });
}

// ---- window list ----

QString TfmNorvoABook::RegisterWindow(QWidget* form) {
    // Returns an empty id for a null form or on any exception; each call makes a fresh GUID, so
    // registering the same window twice gives two entries.
    if (form == nullptr)
        return QString();
    try {
        RFormID record;
        record.Form = form;
        record.Caption = form->windowTitle();
        record.Handle = form->internalWinId();
        record.ClassName = QString::fromLatin1(form->metaObject()->className());
        record.ID = CoreUtils::NewGuidString();
        windowList_.append(record);

        auto* item = new QAction(MenuText(record.Caption), tbWindowsList_);
        item->setData(record.ID);
        item->setIconVisibleInMenu(true);
        const QString id = record.ID;
        // The handler looks up the id on every trigger instead of holding the pointer, so a window
        // that has unregistered is simply not found.
        connect(item, &QAction::triggered, this, [this, id] {
            for (const RFormID& r : windowList_)
                if (r.ID == id) {
                    ShowForm(r.Form);
                    return;
                }
        });
        const QList<QAction*> items = tbWindowsList_->actions();
        // value(0) is nullptr on an empty menu, which appends. The first window, the main one,
        // gives [separator, main]; later ones go before the first action, e.g. [w3, w2, separator,
        // main], newest at the top.
        tbWindowsList_->insertAction(items.value(0), item);
        // The main window registers while it is being created, before mainWindow_ holds it.
        if (MainWindowID.isEmpty() && qobject_cast<TfmMainNorvoABook*>(form) != nullptr) {
            MainWindowID = record.ID;
            tbWindowsList_->insertSeparator(item);
        }
        UpdateWindowCaption(record.ID, record.Caption);
        return record.ID;
    } catch (...) {
        return QString();
    }
}

void TfmNorvoABook::UnregisterWindow(QWidget* form, const QString& id) {
    try {
        // A record is removed only when form pointer, id and class name all match; a null form
        // matches only a record with an empty class name.
        const QString className = form ? QString::fromLatin1(form->metaObject()->className()) : QString();
        for (qsizetype i = 0; i < windowList_.size(); ++i) {
            const RFormID& r = windowList_.at(i);
            if (r.Form == form && r.ID == id && r.ClassName == className) {
                windowList_.removeAt(i);
                if (QAction* item = WindowItem(id))
                    delete item;
                break;
            }
        }
        // Once the hidden main window is the only registered window left, the run is asked to end.
        if (windowList_.size() == 1 && MainWindowState == MainWindowHidden &&
            windowList_.first().ID == MainWindowID && windowList_.first().Form == mainWindow_.get())
            Q_EMIT ProgramEndRequested();
    } catch (...) {
    }
}

// Separators are skipped so their empty data can never match a lookup.
QAction* TfmNorvoABook::WindowItem(const QString& id) const {
    for (QAction* a : tbWindowsList_->actions())
        if (!a->isSeparator() && a->data().toString() == id)
            return a;
    return nullptr;
}

void TfmNorvoABook::UpdateWindowCaption(const QString& id, const QString& caption) {
    QAction* item = WindowItem(id);
    if (item == nullptr)
        return;
    // The main window's item ignores the caption passed in and is rebuilt from the program title
    // plus the trimmed base-name suffix; SetLanguage relies on this by passing an empty caption.
    if (id == MainWindowID) {
        const QString suffix = Texts().Message(QStringLiteral("AddNameMainForm_BaseName"),
                                               TBuiltinTexts::AddNameMainForm_BaseName.toString());
        item->setText(MenuText(ApplicationTitle() + QLatin1Char(' ') + suffix.trimmed()));
    } else {
        item->setText(MenuText(caption));
    }
}

void TfmNorvoABook::MarkActiveWindow(const QString& id) {
    for (QAction* a : tbWindowsList_->actions()) {
        if (a->isSeparator())
            continue;
        // Ticks only the item with this id; an empty id clears every tick.
        a->setIcon(!id.isEmpty() && a->data().toString() == id ? TMainIcons::Check() : QIcon());
    }
}

void TfmNorvoABook::ShowForm(QWidget* form) {
    if (form == nullptr)
        return;
    // Clears the minimized bit and marks the window active before show, so a minimized window
    // comes back at its normal size.
    if (form->isMinimized())
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    form->show();
    form->raise();
    form->activateWindow();
}

// ---- note windows ----

void TfmNorvoABook::OpenNoteEditor(qint64 key) {
    // Key -1 always opens a new editor without a search; any other key first brings forward an
    // editor already open on that note.
    if (key != -1 && FindNoteEditor(key, true))
        return;
    if (!NoteEditorFactory)
        return;
    QWidget* editor = NoteEditorFactory(*this, key);
    if (editor != nullptr)
        ShowForm(editor);
}

bool TfmNorvoABook::FindNoteEditor(qint64 key, bool show) {
    bool found = false;
    // Every matching editor is shown, not only the first one.
    for (QWidget* w : ScreenForms()) {
        const auto* note = dynamic_cast<INoteWindow*>(w);
        if (note == nullptr || note->NoteWindowKind() != INoteWindow::Kind::Editor || note->NoteKey() != key)
            continue;
        found = true;
        if (show)
            ShowForm(w);
    }
    return found;
}

bool TfmNorvoABook::FindNoteWindow(qint64 key, bool show) {
    bool found = false;
    for (QWidget* w : ScreenForms()) {
        const auto* note = dynamic_cast<INoteWindow*>(w);
        // Unlike FindNoteEditor, this matches a note window of any kind with the key.
        if (note == nullptr || note->NoteKey() != key)
            continue;
        found = true;
        if (show)
            ShowForm(w);
    }
    return found;
}

int TfmNorvoABook::ReminderPopupCount() const {
    int count = 0;
    for (QWidget* w : ScreenForms()) {
        const auto* note = dynamic_cast<INoteWindow*>(w);
        if (note != nullptr && note->NoteWindowKind() == INoteWindow::Kind::ReminderPopup)
            ++count;
    }
    return count;
}

bool TfmNorvoABook::CloseAllNoteEditors() {
    EditorsClosedFlag = true;
    bool refused = false;
    const QList<QWidget*> forms = ScreenForms();
    // Runs from the last window to the first. The QPointer turns null if closing an earlier editor
    // deleted this window, and the failed cast then skips it.
    for (qsizetype i = forms.size() - 1; i >= 0; --i) {
        QPointer<QWidget> w = forms.at(i);
        const auto* note = dynamic_cast<INoteWindow*>(w.data());
        if (note == nullptr || note->NoteWindowKind() != INoteWindow::Kind::Editor)
            continue;
        // An editor that keeps its window open refused (it may also clear the flag itself). The
        // refusal is remembered here: an editor closing later in the loop sets the flag again.
        if (!w->close() || !EditorsClosedFlag)
            refused = true;
    }
    // Reset so the next caller starts from true; a refusal is reported only through the return
    // value.
    EditorsClosedFlag = true;
    return !refused;
}

// ---- notes for today ----

void TfmNorvoABook::ShowSchedule() {
    // The first schedule window found is reused, so a second one is made only when none exists.
    for (QWidget* w : ScreenForms())
        if (dynamic_cast<IScheduleWindow*>(w) != nullptr) {
            ShowForm(w);
            return;
        }
    if (ScheduleWindowFactory)
        if (QWidget* w = ScheduleWindowFactory(*this))
            ShowForm(w);
}

void TfmNorvoABook::RefreshSchedule() {
    for (QWidget* w : ScreenForms())
        if (auto* schedule = dynamic_cast<IScheduleWindow*>(w)) {
            try {
                // Only the first schedule window is refreshed, and a failure inside it is ignored.
                schedule->RefreshSchedule();
            } catch (...) {
            }
            return;
        }
}

// ---- shared entry points ----

void TfmNorvoABook::SetTitles() {
    Caption = ApplicationTitle();
    if (mainWindow_)
        mainWindow_->setWindowTitle(ApplicationTitle());
}

void TfmNorvoABook::OpenUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return;
    try {
        // fromUserInput adds a scheme to bare input, e.g. "example.org" becomes an http URL; any
        // failure to open it is ignored.
        TShellOpen::OpenUrl(QUrl::fromUserInput(trimmed));
    } catch (...) {
    }
}

void TfmNorvoABook::OpenHelp(int context) {
    try {
        TShellOpen::OpenHelp(paths_.HelpFile, context);
    } catch (...) {
    }
}

TDialogEnvironment TfmNorvoABook::DialogEnvironment() const {
    TDialogEnvironment environment;
    environment.Texts = &Texts();
    environment.HelpFile = paths_.HelpFile;
    environment.LanguageFile = LanguageFile;
    environment.SoundFolder = paths_.SoundFolder;
    environment.DefaultSoundFile = paths_.DefaultSoundFile;
    environment.ProgramStart = StartTime;
    // OpenNoteBook stays empty unless a base is actually open.
    if (dataModule_ && dataModule_->BaseOpen())
        environment.OpenNoteBook = dataModule_->CurrentBaseName;
    return environment;
}

void TfmNorvoABook::SetLanguage(const QString& path) {
    LanguageFile = path;
    texts_.SetFile(path);
    qtTranslations_.Apply(path);
    TOptions::WriteLanguageFile(path);
    tbWindowsList_->setTitle(
        Texts().Message(QStringLiteral("tbWindow"), MainWindowTexts::tbWindow.toString()));
    for (QWidget* w : ScreenForms()) {
        try {
            // ApplyLanguage is called only on windows whose meta-object declares it; the direct
            // connection runs it before the loop goes on.
            if (w->metaObject()->indexOfMethod("ApplyLanguage()") >= 0)
                QMetaObject::invokeMethod(w, "ApplyLanguage", Qt::DirectConnection);
        } catch (...) {
        }
    }
    // Rebuilds the main window's menu text with the suffix in the new language.
    if (!MainWindowID.isEmpty())
        UpdateWindowCaption(MainWindowID, QString());
}

void TfmNorvoABook::GlobalException(const QString& message) {
    // An error raised while the dialog is up (its own event loop runs) must not stack a second one.
    if (showingException_)
        return;
    showingException_ = true;
    try {
        if (Beep)
            Beep();
        if (ShowErrorDialog)
            ShowErrorDialog(message);
    } catch (...) {
    }
    // Reached even when the dialog throws, so later errors can show a dialog again.
    showingException_ = false;
}

// ---- hand-over ----

void TfmNorvoABook::HandOverReceived(const QString& text) {
    // Only the exact hand-over text raises the main window; any other text is ignored.
    if (text != HandOverText())
        return;
    qCInfo(lcInstance) << "hand-over received";
    BringMainWindowToFront();
}

void TfmNorvoABook::OpenHandedOverFile(const QString& file) {
    if (file.isEmpty())
        return;
    // A newer file replaces one still pending, so only the last file handed over is opened.
    pendingHandOver_ = file;
    OpenPendingHandOver();
}

void TfmNorvoABook::OpenPendingHandOver() {
    if (pendingHandOver_.isEmpty())
        return;
    // The text arrives through the event loop of whatever dialog is open: a master importing into
    // the note book, a question about to save into it. Swapping the book under it would let the
    // dialog carry on in the other one.
    if (!dataModule_ || QApplication::activeModalWidget() != nullptr) {
        handOverTimer_->start();
        return;
    }
    // The pending file is cleared before editors are asked to close; if one refuses, this file is
    // dropped and not retried.
    const QString file = std::exchange(pendingHandOver_, QString());
    // An editor left open would save into the new note book.
    if (!CloseAllNoteEditors())
        return;
    qCInfo(lcInstance) << "opening a note book handed over";
    mainWindow_->RunBaseCommand([this, &file] { dataModule_->OpenBaseFile(file); });
}

void TfmNorvoABook::EndProgram() {
    if (!mainWindow_)
        return;
    // Hiding to the tray answers the user's close; a session that ends still has to end the run.
    TrayOptions.CloseHideProgramInTrey = false;
    // Closing the main window ends the run, now that tray hiding on close is switched off.
    mainWindow_->close();
}

void TfmNorvoABook::BringMainWindowToFront() {
    TfmMainNorvoABook* w = mainWindow_.get();
    // Does nothing while the window is in the tray or hidden. Unlike ShowForm it never calls show,
    // so it only restores and raises a window that is already visible.
    if (!w || MainWindowState == MainWindowInTray || w->isHidden())
        return;
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->raise();
    w->activateWindow();
}
