#pragma once

#include <QDateTime>
#include <QMessageBox>
#include <QWidget>
#include <functional>

#include "INoteWindow.h"
#include "RAlarm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QTimeEdit;
class QToolBar;
class QToolButton;
class TNoteRichEdit;
class TfmNorvoABook;

// The note editor: one note's title, folder, priority, colour, date and time, completion, its
// reminder and its rich-text body, on the pages "Main" and "Note text". Modeless, one per note;
// it lists itself in the Window menu and frees itself once closed.
class TfmContact : public QWidget, public INoteWindow {
    Q_OBJECT
  public:
    explicit TfmContact(TfmNorvoABook& form);
    ~TfmContact() override;

    Kind NoteWindowKind() const override { return Kind::Editor; }
    qint64 NoteKey() const override { return key_; }
    QString WindowID() const { return id_; }
    QString Title() const;
    // The folder the note goes to.
    qint64 FolderKey() const { return folderKey_; }
    // The window's copy of the note's reminder.
    const RAlarm& Reminder() const { return reminder_; }

    // Loads the note of key (nothing for -1). A note that cannot be read raises; the window is
    // then left unmodified.
    void OpenNote(qint64 key);
    // The Main page with the focus in the title.
    void StartEditing();
    bool IsModified() const;
    void ResetModified();
    // Writes the note and its reminder and tells the reminder engine, the main window and the
    // schedule. A failure is reported; the window keeps its changes and answers false.
    bool SaveNote();
    // Shows the folder of key in the folder box; -1 or a folder the main window lacks: the
    // folder selected there, or All notes instead of the recycle bin.
    void ShowFolder(qint64 key);
    // The caption as the language has it, without the title.
    void ResetCaption();
    Q_INVOKABLE void ApplyLanguage();
    // The idle rules: Apply is enabled exactly while something changed.
    void UpdateActions();

    // The clock new editors start with; null: the system clock. Tests set it to decide "today".
    static std::function<QDateTime()> DefaultNow;

    // What the window asks of the platform; tests replace them.
    std::function<QDateTime()> Now;
    // The reminder settings on a copy of the reminder; true after OK.
    std::function<bool(RAlarm& alarm)> EditAlarm;
    // The folder choice starting at the current folder; -1 when cancelled.
    std::function<qint64(qint64 current)> ChooseFolder;
    std::function<QMessageBox::StandardButton(const QString& text)> AskSaveChanges;
    std::function<void(const QString& text)> ShowError;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateMainPage(QWidget* page);
    void CreateTextPage(QWidget* page);
    void CreateQuickMenus();
    QAction* AddFormatAction(QToolBar* bar, const QString& name, const QIcon& icon, bool checkable);
    QString Text(const QString& section, QStringView builtin) const;
    QString CaptionWord() const;
    void Beep() const;
    void UpdateCaption();
    void ApplyDateRule();
    void ApplyTimeRule();
    void ShowReminderState();
    void SetFolder(qint64 key, const QString& name, const QIcon& icon);
    void PageChanged(int index);
    void OnOK();
    void OnApply();
    void OnCancel();
    void OnRemind();
    void OnChooseFolder();

    // Formatting of the Note text page.
    QTextEdit* FormatTarget() const;
    void MergeFormat(const QTextCharFormat& format);
    void CaretFormatChanged(const QTextCharFormat& format);
    void FillSizes(const QString& family);
    void FontChosen();
    void SizeChosen();
    void ChooseColor(bool background);
    void SetAlignment(Qt::Alignment alignment);
    void SetList(bool numbered);
    void Indent(int delta);
    void UpdateFormatActions();

    TfmNorvoABook& form_;
    qint64 key_ = -1;
    QString id_;
    RAlarm reminder_;
    qint64 folderKey_ = -1;
    bool closeAccepted_ = false;  // OK and Cancel close without the question
    bool loading_ = false;        // changes made by the window itself set no marks
    bool updatingFont_ = false;   // the font boxes follow the caret without applying themselves
    bool choiceTaken_ = false;    // a font box choice of the current event was handled
    int textPageIndex_ = 1;
    int lastPage_ = 0;

    // Modified marks beside the edits' own flags.
    bool folderChanged_ = false;
    bool dateMark_ = false;  // the date field was edited
    bool timeMark_ = false;
    bool priorityMark_ = false;
    bool colorMark_ = false;
    bool dateBoxMark_ = false;
    bool timeBoxMark_ = false;
    bool remindMark_ = false;
    bool completeMark_ = false;

    QTabWidget* pcMain_ = nullptr;
    QWidget* tsNote_ = nullptr;
    QWidget* tsText_ = nullptr;
    QLabel* lbTitleNote_ = nullptr;
    QLineEdit* edTitleNote_ = nullptr;
    QLabel* lbCategory_1_ = nullptr;
    QLineEdit* edCategoryContact_ = nullptr;
    QAction* categoryIcon_ = nullptr;
    QToolButton* btnCategory_ = nullptr;
    QLabel* lbPriorityNote_ = nullptr;
    QComboBox* edPriorityNote_ = nullptr;
    QLabel* lbColorNote_ = nullptr;
    QComboBox* cbColorNote_ = nullptr;
    QCheckBox* lbDateNote_ = nullptr;
    QDateEdit* edDateNote_ = nullptr;
    QToolButton* btnDateNote_ = nullptr;
    QCheckBox* lbTimeNote_ = nullptr;
    QTimeEdit* edTimeNote_ = nullptr;
    QToolButton* btnTimeNote_ = nullptr;
    QToolButton* btnComplete_ = nullptr;
    QToolButton* btnRemind_ = nullptr;
    TNoteRichEdit* rvNote_ = nullptr;
    TNoteRichEdit* rvTextNote_ = nullptr;
    QToolBar* tbtFormatText_ = nullptr;
    QFontComboBox* cmbFont_ = nullptr;
    QComboBox* cmbFontSize_ = nullptr;
    QMenu* pmDate_ = nullptr;
    QMenu* pmTime_ = nullptr;
    QMenu* pmDateIn_ = nullptr;
    QMenu* pmDateNext_ = nullptr;
    QMenu* pmTimeAt_ = nullptr;
    QMenu* pmTimeIn_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnApply_ = nullptr;
    QAction* actBold_ = nullptr;
    QAction* actItalic_ = nullptr;
    QAction* actUnderline_ = nullptr;
    QAction* actTextColor_ = nullptr;
    QAction* actBackColor_ = nullptr;
    QAction* actAlign_[4] = {};
};
