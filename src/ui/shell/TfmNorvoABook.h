#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

#include "TLanguageTextSource.h"
#include "TProgramPaths.h"

class TdmMainBase;
class TfmMainNorvoABook;

// The three tray choices of the options dialog, read once at start-up.
struct TTrayOptions {
    bool AsOpenHideWindowToTrey = false;    // start hidden in the tray
    bool MinimizeHideWindowToTrey = false;  // minimizing hides to the tray
    bool CloseHideProgramInTrey = false;    // closing hides to the tray
    static TTrayOptions Read();
};

// The application form: never shown. It holds the program-wide values of the run, receives the
// hand-over from a second start, and owns the main window and the data module. Creating it runs
// the start-up up to a shown (or tray-hidden) main window; CreateDataModule then opens the note
// book into that window.
class TfmNorvoABook : public QObject {
    Q_OBJECT
  public:
    static QString ApplicationTitle() { return QStringLiteral("Norvo Note Manager"); }
    static QString InstanceName() {
        return QStringLiteral("{5C1E8A42-3B7D-4F90-A6E2-71D9C0B4E853-NorvoNoteManager}");
    }
    static QString HandOverText() { return QStringLiteral("RestartOfAppendixNorvoNoteManager"); }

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
    bool BaseOpen() const;
    int MainWindowState = MainWindowShown;

    const ITextSource& Texts() const { return texts_; }
    TfmMainNorvoABook* MainWindow() const { return mainWindow_.get(); }
    TdmMainBase* DataModule() const { return dataModule_.get(); }

    // Creates the data module on the main window and opens the remembered note book (or the
    // default one). Once only.
    void CreateDataModule();

  public Q_SLOTS:
    // A text from a second start: the agreed one brings the main window forward, others are
    // ignored.
    void HandOverReceived(const QString& text);
    // Restores a minimized main window and activates it; a window hidden (to the tray or
    // otherwise) stays hidden.
    void BringMainWindowToFront();

  private:
    TProgramPaths paths_;
    TLanguageTextSource texts_;
    // Declared in creation order: the data module goes first, while its host window still exists.
    std::unique_ptr<TfmMainNorvoABook> mainWindow_;
    std::unique_ptr<TdmMainBase> dataModule_;
};
