#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <functional>

#include "TdmMainBase.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class TfmNorvoABook;

// The main window: menus and the note-book actions around the open note book. It is the host
// of the data module, which reports through it in message boxes and updates its caption and
// actions as note books open and close.
class TfmMainNorvoABook : public QMainWindow, public IBaseHost {
    Q_OBJECT
  public:
    explicit TfmMainNorvoABook(TfmNorvoABook& applicationForm);
    ~TfmMainNorvoABook() override;

    // Where the window asks the user. Tests replace them to drive the actions without dialogs.
    // An empty name means the dialog was cancelled.
    std::function<QString(const QString& caption, const QString& preset)> ChooseSaveName;
    std::function<QString(const QString& caption, const QString& folder)> ChooseOpenName;
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        ShowBox;

    void SetDataModule(TdmMainBase* dataModule) { dataModule_ = dataModule; }
    TdmMainBase* DataModule() const { return dataModule_; }

    // "Norvo Note Manager 1.1 - [path]", or without the bracket for no path.
    void SetMainCaption(const QString& path);
    // The actions that need an open note book.
    void EnableBaseActions(bool flag);
    void HideToTray();
    void RestoreSettings();
    void SaveSettings();

    // Runs a note-book command: an error that escapes it is shown, and the hourglass is taken
    // down whatever happens.
    void RunBaseCommand(const std::function<void()>& command);

    // IBaseHost
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void BaseOpened(const QString& path) override;
    void BaseFailed() override;

  Q_SIGNALS:
    // The window closed for real: the program ends.
    void MainWindowClosed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QAction* AddAction(const char* name, const QString& caption);
    void ApplyLanguage();
    QString BaseFolder() const;
    QMessageBox::StandardButton Box(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons);

    void CreateBase();
    void OpenBase();
    void SaveAsBase();
    void PackBase();
    void OpenMainWindow();

    TfmNorvoABook& applicationForm_;
    TdmMainBase* dataModule_ = nullptr;
    int busyDepth_ = 0;

    QMenu* tbFile_ = nullptr;
    QMenu* tbxService_ = nullptr;
    QAction* actCreateBase_ = nullptr;
    QAction* actOpenBase_ = nullptr;
    QAction* actSaveAsBase_ = nullptr;
    QAction* actPackBase_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actOpenMainWindow_ = nullptr;
    QSystemTrayIcon* ctiMain_ = nullptr;
};
