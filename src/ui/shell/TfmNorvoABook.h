#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "TLanguageTextSource.h"
#include "TNorvoDialog.h"
#include "TProgramPaths.h"
#include "TQtTranslations.h"

class IAlarmEngine;
class QMenu;
class QTextDocument;
class QTimer;
class TQuery;
class TdmMainBase;
class TfmMainNorvoABook;

// The three tray choices of the options dialog, read once at start-up.
struct TTrayOptions {
    bool AsOpenHideWindowToTrey = false;    // start hidden in the tray
    bool MinimizeHideWindowToTrey = false;  // minimizing hides to the tray
    bool CloseHideProgramInTrey = false;    // closing hides to the tray
    static TTrayOptions Read();
};

// One entry of the window list behind the Window menu.
struct RFormID {
    QPointer<QWidget> Form;
    QString Caption;    // at registration
    WId Handle = 0;     // the native window, when it had one at registration
    QString ClassName;  // the window's class
    QString ID;         // a new GUID in registry form
};

// The application form: never shown. It holds the program-wide values of the run, the list of
// open windows behind the Window menu, the entry points other windows use to open note editors
// and the notes-for-today window, and the global exception handler; it receives the hand-over
// from a second start and owns the main window and the data module.
class TfmNorvoABook : public QObject {
    Q_OBJECT
  public:
    static QString ApplicationTitle() { return QStringLiteral("Norvo Note Manager"); }
    static QString InstanceName() {
        return QStringLiteral("{5C1E8A42-3B7D-4F90-A6E2-71D9C0B4E853-NorvoNoteManager}");
    }
    static QString HandOverText() { return QStringLiteral("RestartOfAppendixNorvoNoteManager"); }
    // Where the shell sends the user: the maker's site, the product page, the support address.
    static QString MakerSiteUrl() { return QStringLiteral("https://www.zentrik-software.example/"); }
    static QString ProductSiteUrl() {
        return QStringLiteral("https://www.zentrik-software.example/norvo-note/");
    }
    static QString SupportAddress() { return QStringLiteral("support@zentrik-software.example"); }

    enum MainWindowStates { MainWindowShown = 0, MainWindowHidden = 1, MainWindowInTray = 2 };

    explicit TfmNorvoABook(const TProgramPaths& paths, QObject* parent = nullptr);
    ~TfmNorvoABook() override;

    // Program-wide values of the run.
    const TProgramPaths& Paths() const { return paths_; }
    QDateTime StartTime;
    TTrayOptions TrayOptions;
    QString LanguageFile;
    QString EditionText;
    QString CurrentBaseName;  // as remembered in the settings; the data module carries it on
    QString Caption;          // this form's caption (SetTitles)
    bool BaseOpen() const;
    int MainWindowState = MainWindowShown;
    // Cleared by a note editor that refuses to close during CloseAllNoteEditors.
    bool EditorsClosedFlag = true;

    const ITextSource& Texts() const { return textsOverride_ != nullptr ? *textsOverride_ : texts_; }
    // Reads every text of the windows through another source (a check records what they read);
    // null: the current language file again.
    void SetTextSource(const ITextSource* source) { textsOverride_ = source; }
    TfmMainNorvoABook* MainWindow() const { return mainWindow_.get(); }
    TdmMainBase* DataModule() const { return dataModule_.get(); }
    // The shared query of the open note book; null while none is open.
    TQuery* Query() const;

    // Creates the data module on the main window and opens the remembered note book (or the
    // default one). Once only.
    void CreateDataModule();

    // ---- window list and Window menu ----
    // The items of every Window menu: registered windows newest first, then a separator and the
    // main window's item.
    QMenu* WindowsListMenu() const { return tbWindowsList_; }
    const QList<RFormID>& WindowList() const { return windowList_; }
    QString MainWindowID;
    // Appends the window and puts its item on top of the Window menu; answers its ID (empty
    // when nothing was registered).
    QString RegisterWindow(QWidget* form);
    void UnregisterWindow(QWidget* form, const QString& id);
    void UpdateWindowCaption(const QString& id, const QString& caption);
    // The check image moves to the item of the window with this ID.
    void MarkActiveWindow(const QString& id);

    // ---- note windows ----
    // Brings an open editor of the note forward, or opens a new one (always for key -1).
    void OpenNoteEditor(qint64 key);
    // Whether an editor (FindNoteEditor) or an editor or reminder pop-up (FindNoteWindow) of the
    // note is open; every one found is brought forward when show is set.
    bool FindNoteEditor(qint64 key, bool show);
    bool FindNoteWindow(qint64 key, bool show);
    // How many reminder pop-ups are on the screen.
    int ReminderPopupCount() const;
    // Asks every note editor to close, the last opened first. False when one refused: the
    // calling command stops.
    bool CloseAllNoteEditors();

    // ---- notes for today ----
    void ShowSchedule();
    void RefreshSchedule();

    // ---- the rest of the shared entry points ----
    void SetTitles();
    // Opens the trimmed URL with the desktop; nothing for a blank one.
    void OpenUrl(const QString& url);
    // Opens the help pages at a window's context number when they exist.
    void OpenHelp(int context);
    // Makes the file the current language, remembers it, and applies it to every open window
    // that offers an invokable ApplyLanguage().
    void SetLanguage(const QString& path);
    // The error dialog for an exception that escaped an event handler: once, with a beep.
    void GlobalException(const QString& message);

    // ---- what later windows plug in ----
    // Creates the note editor for a key (-1: a new note), loaded and prepared, not yet shown.
    std::function<QWidget*(TfmNorvoABook& form, qint64 key)> NoteEditorFactory;
    // Creates the notes-for-today window (it implements IScheduleWindow), not yet shown.
    std::function<QWidget*(TfmNorvoABook& form)> ScheduleWindowFactory;
    // Creates the reminder engine on the open note book; null: no reminders are checked.
    std::function<std::unique_ptr<IAlarmEngine>(TQuery& query)> AlarmEngineFactory;
    // Creates and shows the reminder pop-up for a due entry of the engine.
    std::function<void(TfmNorvoABook& form, IAlarmEngine& engine, int dueIndex)> AlarmWindowFactory;
    // The exchange windows, run modally over the open note book once the note editors are closed;
    // null: the command ends there.
    std::function<void(QWidget* parent)> ImportMaster;
    std::function<void(QWidget* parent)> ExportDialog;
    std::function<void(QWidget* parent)> SynchronizationMaster;
    // The preview window of a print document, shown modally; null: the platform's print preview.
    std::function<void(QTextDocument& document, QWidget* parent)> PreviewWindow;
    // Shows the error dialog with the message, modally.
    std::function<void(const QString& message)> ShowErrorDialog;
    std::function<void()> Beep;

    // What the program's dialogs need: the current texts and the help file.
    TDialogEnvironment DialogEnvironment() const;

  Q_SIGNALS:
    // The last other window went away while the main window was hidden: the program ends.
    void ProgramEndRequested();

  public Q_SLOTS:
    // A text from a second start: the agreed one brings the main window forward, others are
    // ignored.
    void HandOverReceived(const QString& text);
    // A note book named by a later start: opened as the Open command opens one, once the note
    // editors of the open one have closed. While a dialog of this copy is up (a master may be at
    // work on the open note book) it waits for the dialog to go; a later name replaces it.
    void OpenHandedOverFile(const QString& file);
    // Ends the run as closing the main window does, also where a close would only hide it to the
    // tray: the session ends or the process was asked to stop.
    void EndProgram();
    // Restores a minimized main window and activates it; a window hidden (to the tray or
    // otherwise) stays hidden.
    void BringMainWindowToFront();

  private:
    static void ShowForm(QWidget* form);
    QAction* WindowItem(const QString& id) const;
    void OpenPendingHandOver();

    TProgramPaths paths_;
    TLanguageTextSource texts_;
    const ITextSource* textsOverride_ = nullptr;
    TQtTranslations qtTranslations_;
    QMenu* tbWindowsList_ = nullptr;
    QList<RFormID> windowList_;
    bool showingException_ = false;
    QString pendingHandOver_;  // a note book handed over, waiting for a dialog to close
    QTimer* handOverTimer_ = nullptr;
    // Declared in creation order: the data module goes first, while its host window still exists.
    std::unique_ptr<TfmMainNorvoABook> mainWindow_;
    std::unique_ptr<TdmMainBase> dataModule_;
};
