#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "INoteListHost.h"
#include "TDataSource_Card.h"
#include "TDataSource_Table.h"
#include "TFolderTree.h"
#include "TProgramTexts.h"
#include "TdmMainBase.h"

class IAlarmEngine;
class QAbstractItemView;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPrinter;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QSystemTrayIcon;
class QTableView;
class QTextBrowser;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TCardDelegate;
class TDataSource_ListView;
class TDataSource_Tree;
class TNoteIconView;
class TNoteListSource;
class TNoteSortProxy;
class TQuery;
class TfmNorvoABook;

// The main window: the folder tree on the left, the notes of the selected folder on the right
// in one of three views (icon list, table, cards), the find bar above them, menus, two toolbars,
// the status bar with its progress gauge, and the tray icon. It owns the view source of the
// active page, the folder tree source and the reminder engine, and it is the host of the data
// module and of the view sources.
//
// The window is split over several files: this class's construction, menus, tray and note-book
// commands (TfmMainNorvoABook.cpp), the views and the folder tree (_Views), the find bar and the
// status bar (_FindStatus), the settings (_Settings) and the commands on notes and folders
// (_Commands).
class TfmMainNorvoABook : public QMainWindow, public IBaseHost, public INoteListHost {
    Q_OBJECT
  public:
    enum class Page { ListView, Table, Cards };

    explicit TfmMainNorvoABook(TfmNorvoABook& applicationForm);
    ~TfmMainNorvoABook() override;

    // Where the window asks the user. Tests replace them to drive the actions without dialogs.
    // An empty name means the dialog was cancelled.
    std::function<QString(const QString& caption, const QString& preset)> ChooseSaveName;
    std::function<QString(const QString& caption, const QString& folder)> ChooseOpenName;
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        ShowBox;
    // Whether a tray area exists to hide into (tests pretend one does).
    std::function<bool()> TrayAvailable;
    // The print dialog for a document of pageCount pages: true when the user chose to print; the
    // printer then holds the choice (range, copies). Null: the platform's print dialog.
    std::function<bool(QPrinter& printer, int pageCount)> ChoosePrinter;

    TfmNorvoABook& ApplicationForm() const { return applicationForm_; }
    void SetDataModule(TdmMainBase* dataModule) { dataModule_ = dataModule; }
    TdmMainBase* DataModule() const { return dataModule_; }
    bool BaseOpen() const;
    // The shared query of the open note book; null while none is open.
    TQuery* Query() const;
    QString MainWindowID() const { return mainWindowID_; }

    // "Norvo Note Manager 1.1 - [path]", or without the bracket for no path.
    void SetMainCaption(const QString& path);
    // The actions that need an open note book.
    void EnableBaseActions(bool flag);
    // Hides the window and shows the tray icon; without a tray the window is minimized.
    void HideToTray();
    void RestoreSettings();
    void SaveSettings();
    // The captions of this window from the current language file.
    Q_INVOKABLE void ApplyLanguage();

    // Runs a note-book command: an error that escapes it is shown, and the hourglass is taken
    // down whatever happens.
    void RunBaseCommand(const std::function<void()>& command);
    // Runs a command of the window: an error that escapes it goes to the error dialog and the
    // window stays usable.
    void RunGuarded(const std::function<void()>& command);

    // ---- views ----
    Page ActivePage() const { return page_; }
    // "tsListView", "tsTable" or "tsCards".
    QString ActivePageName() const;
    // Shows the page and list style the view actions choose and creates that page's source.
    void ApplyView();
    // Loads the selected folder into the active view again; ends a find.
    void ReloadViews();
    // Frees the three view sources and empties the list view.
    void ReleaseViewSources() override;
    // Orders the active view by the sort actions.
    void ApplySort();
    // Gives the title column of the table what the other columns leave (at least 60 pixels).
    void FitTitleColumn();
    // Rebuilds the folder tree from the note book and selects the start folder.
    void BuildFolderTree();
    // Captions the two fixed folders of a tree view in the current language.
    void SetSpecialFolderCaptions(QTreeWidget* tree, const TDataSource_Tree& treeSource) const;

    TDataSource_Table* TableSource() const { return tableSource_.get(); }
    TDataSource_Card* CardSource() const { return cardSource_.get(); }
    TDataSource_ListView* ListSource() const { return listSource_.get(); }
    // The source of the active page; null when it has none.
    TNoteListSource* ActiveSource() const;
    // The view of the active page (lvData, the table or the cards).
    QAbstractItemView* ActiveView() const;
    // Number of notes the active view shows.
    int RecordCount() const;

    TDataSource_Tree* TreeSource() const { return treeSource_.get(); }
    TFolderTree& FolderTree() { return folderTree_; }
    QTreeWidget* FolderTreeWidget() const { return tvFolder_; }
    QTreeWidgetItem* SelectedFolderItem() const;
    // Key of the selected folder; -1 when none is selected.
    qint64 SelectedFolderKey() const;
    qint64 RecycleBinKey() const;
    qint64 AllNotesKey() const;
    // The tree item of a folder key; null when the tree has none.
    QTreeWidgetItem* FolderItem(qint64 key) const;
    // Adds a folder created in the note book to the tree (under All notes when the parent is
    // not found) and to the folder tree store's mirror; answers the new item.
    QTreeWidgetItem* AddFolderNode(qint64 parentKey, qint64 key, const QString& name);

    // The focused note of the active view and its row in the source; -1 when there is none.
    qint64 FocusedNoteKey() const;
    int FocusedSourceRow() const;
    // Keys of the selected notes of the active view, in decimal.
    QStringList SelectedNoteKeys() const;
    void ClearViewSelection();

    QString GetPriorityText(int index) const;
    QString GetColorText(int index) const;

    // Columns of the table and rows of the cards by their names ("cxDate_T", "cxDate"); the
    // title can be neither hidden nor shown.
    static QStringList TableColumnNames();
    static QStringList CardRowNames();
    void SetTableColumnVisible(const QString& name, bool visible);
    void SetCardRowVisible(const QString& name, bool visible);
    bool TableColumnVisible(const QString& name) const;
    bool CardRowVisible(const QString& name) const;
    int CardWidth() const;

    // ---- note clipboard ----
    QStringList ClipboardKeys;
    int ClipboardMode = 2;  // 1 copy, 0 cut, 2 nothing to paste
    // Sets both and redraws the cut look of the list view. Keys copied or cut belong to the note
    // book open at that moment.
    void SetClipboard(const QStringList& keys, int mode);

    // ---- find bar and status bar ----
    bool FindActive() const { return findActive_; }
    void Find();
    void ClearFindResult();
    void UpdateFindButtons();
    void LayoutFindBar();
    void ShowLoadProgress(int current, int total, bool finished) override;
    void ShowTotalRecords();
    void SetStatusText(const QString& text);
    QString StatusText() const;
    int GaugeValue() const;
    void ShowPasteProgress(bool finished, int current, int mode, int total);
    void ShowPrintProgress(bool finished, int current, int total);
    void LayoutStatusBar();

    // ---- enabling ----
    // The idle rules: what can run now.
    void UpdateActions();

    // ---- reminders ----
    void StartAlarmEngine();
    void StopAlarmEngine();
    IAlarmEngine* AlarmEngine() const { return alarmEngine_.get(); }
    // One check of the reminders: pop-ups for the due notes without a window.
    void AlarmTick();

    // ---- commands on notes and folders (TfmMainNorvoABook_Commands.cpp) ----
    // Connects the actions of these commands; called once at creation.
    void ConnectCommands();
    void MoveOrDeleteSelection(qint64 target, bool deleteNotes);
    void MoveNoteToRecycleBin(qint64 key);
    void DeleteNoteOfReminder(int recordType, qint64 key);
    void NotifyAlarmsForNotes(const QStringList& keys, bool toRecycleBin);
    void NotifyAlarmsForNote(qint64 key, qint64 folder);
    // Closes the note editors (each asks about its changes) and the reminder pop-ups before
    // another note book replaces the open one; false when an editor stays open.
    bool CloseNoteWindows();
    void PrintDocument();
    void PreviewDocument();

    // IBaseHost
    void ShowError(const QString& text) override;  // also INoteListHost's
    void ShowInformation(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void BaseOpened(const QString& path) override;
    void BaseClosing() override;
    void BaseFailed() override;

    // INoteListHost
    bool FindNoteEditor(qint64 key) override;
    void RefreshSchedule() override;

  Q_SIGNALS:
    // The window closed for real: the program ends.
    void MainWindowClosed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // construction (TfmMainNorvoABook.cpp)
    QAction* AddAction(const char* name, const QString& caption, const QIcon& icon = QIcon());
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateTray();
    void CreateCentralArea();  // _Views
    void CreateFindBar();      // _FindStatus
    void CreateStatusBar();    // _FindStatus
    // The Language menu: every language file of the user's and the shipped language folder.
    void FillLanguageMenu();
    // A Language entry was clicked: its file becomes the language unless it already is.
    void SetNewLanguageMenuItemClick(QAction* item);
    // Checks the entry of the language in use (none when it is not listed).
    void CheckLanguageMenuItem();
    void ConnectWindowActions();
    QString BaseFolder() const;
    QMessageBox::StandardButton Box(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons);
    bool HasTray() const;
    void ScheduleActionUpdate();
    QString Text(const QString& section, const QString& builtin) const;
    // A program-wide message of the current language formatted with the arguments.
    QString FormatMessage(const char* name, const QStringList& args) const;

    void CreateBase();
    void OpenBase();
    void SaveAsBase();
    void PackBase();
    void OpenMainWindow();
    void SetFoldersOpen(bool open);

    // views (_Views)
    void CreateViewSource();
    void AttachSource(TNoteListSource& source);
    void LoadActiveSource();
    void FolderChanged();
    void HeaderSortChanged(int column, Qt::SortOrder order);
    void SortColumnOf(const TNoteTableModel& model, int& column, Qt::SortOrder& order) const;
    void ApplyColumnStates();
    void ShowViewPopup(QAbstractItemView* view, const QPoint& pos);
    int ColumnWidthFor(int column) const;

    // Whether two names are the same note-book file.
    static bool SameBook(const QString& a, const QString& b);

    // find bar (_FindStatus)
    // Paints at once (from inside long work) unless paintNow is false: then with the next paint.
    void SetGauge(int value, bool paintNow = true);
    void AddFindHistory(const QString& text);

    TfmNorvoABook& applicationForm_;
    TdmMainBase* dataModule_ = nullptr;
    QString mainWindowID_;
    int busyDepth_ = 0;
    Page page_ = Page::ListView;

    // sources
    std::unique_ptr<TDataSource_Table> tableSource_;
    std::unique_ptr<TDataSource_Card> cardSource_;
    std::unique_ptr<TDataSource_ListView> listSource_;
    TFolderTree folderTree_;
    std::unique_ptr<TDataSource_Tree> treeSource_;
    std::unique_ptr<IAlarmEngine> alarmEngine_;

    // view state
    std::array<bool, TDataSource_Table::ColumnCount> tableColumnVisible_{true,  true, true, true,
                                                                         false, true, false};
    // The note book the clipboard's keys were taken from; the keys mean other notes in any
    // other book. A "save as" copy keeps the keys, so its target is accepted too while it runs.
    QString clipboardBook_;
    QString clipboardCopyBook_;
    bool findActive_ = false;
    bool fittingTitle_ = false;
    bool buildingTree_ = false;
    int lastLoadPercent_ = -1;
    // Runs while a list loads; a load that ends quickly never paints its progress at once.
    QElapsedTimer loadClock_;
    int lastPastePercent_ = -1;
    int lastPrintPercent_ = -1;

    // widgets
    QSplitter* spMain_ = nullptr;
    QWidget* pnTree_ = nullptr;
    QTreeWidget* tvFolder_ = nullptr;
    QWidget* pnData_ = nullptr;
    QWidget* pnFindName_ = nullptr;
    QLabel* lbName_ = nullptr;
    QComboBox* edName_ = nullptr;
    QPushButton* btnFind_ = nullptr;
    QPushButton* btnClearFindResult_ = nullptr;
    QStackedWidget* pcContact_ = nullptr;
    QWidget* tsListView_ = nullptr;
    QWidget* tsTable_ = nullptr;
    QWidget* tsCards_ = nullptr;
    TNoteIconView* lvData_ = nullptr;
    QTableView* cxGridTableView_ = nullptr;
    TNoteSortProxy* tableProxy_ = nullptr;
    QAbstractItemView* cxGridPersonalContactCardView_ = nullptr;
    TNoteSortProxy* cardProxy_ = nullptr;
    TCardDelegate* cardDelegate_ = nullptr;
    QTextBrowser* rvPrint_ = nullptr;
    QTextBrowser* rvPrint_Temp_ = nullptr;
    QStatusBar* sbMain_ = nullptr;
    QLabel* sbPanel0_ = nullptr;
    QWidget* sbPanel1_ = nullptr;
    QWidget* sbPanel2_ = nullptr;
    QProgressBar* Gauge_ = nullptr;
    QSystemTrayIcon* ctiMain_ = nullptr;
    QTimer* TimerAlarmNow_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    QToolBar* tbToolPanel_ = nullptr;

    // menus
    QMenu* tbFile_ = nullptr;
    QMenu* tbEdit_ = nullptr;
    QMenu* tbView_ = nullptr;
    QMenu* tbiSort_ = nullptr;
    QMenu* tbxService_ = nullptr;
    QMenu* tbxLanguage_ = nullptr;
    QMenu* tbHelp_ = nullptr;
    QMenu* tbiCreate_ = nullptr;
    QMenu* tbxColor_ = nullptr;
    QMenu* pmContact_ = nullptr;
    QMenu* pmFolder_ = nullptr;
    QMenu* pmTrey_ = nullptr;
    QActionGroup* viewGroup_ = nullptr;
    QActionGroup* sortGroup_ = nullptr;
    QActionGroup* directionGroup_ = nullptr;
    QActionGroup* colorGroup_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    // What the language routine stores for later use: the program-wide messages, the column
    // captions by column name, and the names of the priority and colour codes.
    TProgramTexts programTexts_;
    QHash<QString, QString> columnCaptions_;
    QStringList priorityTexts_;
    QStringList colorTexts_;

    // actions, by their component names
    QAction* actCreateBase = nullptr;
    QAction* actOpenBase = nullptr;
    QAction* actSaveAsBase = nullptr;
    QAction* actPackBase = nullptr;
    QAction* actCreateNote = nullptr;
    QAction* actCreateFolder = nullptr;
    QAction* actOpen = nullptr;
    QAction* actImport = nullptr;
    QAction* actExport = nullptr;
    QAction* actSynchronization = nullptr;
    QAction* actPreview = nullptr;
    QAction* actPrint = nullptr;
    QAction* actExit = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actCut = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actFind = nullptr;
    QAction* actToolBar = nullptr;
    QAction* actStatusBar = nullptr;
    QAction* actFolders = nullptr;
    QAction* actIcon = nullptr;
    QAction* actSmallIcon = nullptr;
    QAction* actList = nullptr;
    QAction* actTable = nullptr;
    QAction* actCards = nullptr;
    QAction* actUpdate = nullptr;
    QAction* actFieldsList = nullptr;
    QAction* actTitle = nullptr;
    QAction* actCompleted = nullptr;
    QAction* actPriority = nullptr;
    QAction* actColor = nullptr;
    QAction* actDate = nullptr;
    QAction* actTime = nullptr;
    QAction* actIncrease = nullptr;
    QAction* actDecrease = nullptr;
    QAction* actShowComplete = nullptr;
    QAction* actShowSchedule = nullptr;
    QAction* actOptions = nullptr;
    QAction* actOpenMainWindow = nullptr;
    QAction* actRed = nullptr;
    QAction* actOrange = nullptr;
    QAction* actYellow = nullptr;
    QAction* actGreen = nullptr;
    QAction* actBlue = nullptr;
    QAction* actViolet = nullptr;
    QAction* actWhite = nullptr;
    QAction* actDeleteFolder = nullptr;
    QAction* actRenameFolder = nullptr;
    QAction* actOpenFolder = nullptr;
    QAction* actFindAsFolder = nullptr;
    QAction* actProperties_toolbar = nullptr;
    QAction* actFind_toolbar = nullptr;
    QAction* actHelp = nullptr;
    QAction* actZentrikSoftwareCompanySite = nullptr;
    QAction* actNorvoAddressBookSite = nullptr;
    QAction* actSupport = nullptr;
    QAction* actAbout = nullptr;
    std::array<QAction*, 7> colorActions_{};
    std::array<QAction*, 6> sortActions_{};  // title, completed, priority, colour, date, time
};
