/*
 * A top-level window for editing one note. The Main page holds the title, folder, priority,
 * colour, date and time, reminder and completion fields and a body editor. A second page holds a
 * formatting toolbar over another rich-text copy of the body, and the two documents are copied
 * across when the user switches pages and before a save. Mark flags record user changes, while
 * loading_ keeps the window's own changes unmarked. OpenNote fills the fields, and SaveNote writes
 * the note and its alarm in one transaction, then refreshes the alarm engine and the views. The
 * clock and every dialog go through replaceable function members, and the window registers itself
 * with form_ for its whole lifetime.
 */
#include "TfmContact.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextList>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <stdexcept>

#include "DayNumbers.h"
#include "EditorTexts.h"
#include "FolderTreeItems.h"
#include "IAlarmEngine.h"
#include "SqlLiterals.h"
#include "TAlarmTransfer.h"
#include "TDbError.h"
#include "TEditorIcons.h"
#include "TMainIcons.h"
#include "TNoteBodyDocument.h"
#include "TNoteRichEdit.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TQuickDateTime.h"
#include "TTransaction.h"
#include "TfmAlarmSetting.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmSelectFolder.h"

namespace {

// The help context passed to form_.OpenHelp when F1 reaches the window.
constexpr int kHelpContext = 2002;

// The hourglass while the window works; taken down however the work ends.
class TBusyCursor {
  public:
    // Each instance pushes one override cursor and its destructor pops exactly one, so nested
    // instances stack and unwind in order.
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is deleted because a copy would restore the cursor a second time.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// An UPDATE of a row that is gone changes nothing and reports nothing: look first.
bool NoteRowExists(TQuery& query, qint64 key) {
    // Closes whatever the shared query had open before reusing it. The query is closed again
    // before returning, so the caller can set new SQL straight away.
    query.Close();
    query.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE KEY=") + SqlLiterals::Integer(key) +
                 QStringLiteral(";"));
    query.Open();
    // Eof right after Open means the SELECT found no row with that key.
    const bool exists = !query.Eof();
    query.Close();
    return exists;
}

// What the folder dialog shows: the texts, the help file and the main tree's folder pictures.
TDialogEnvironment FolderDialogEnvironment(const TfmNorvoABook& form) {
    // Starts from the form's environment and replaces only the first three folder pictures. Index
    // 1 takes the folder's 16-pixel Selected-mode pixmap.
    TDialogEnvironment env = form.DialogEnvironment();
    QList<QIcon> images = FolderTreeItems::DefaultImages();
    images[0] = TMainIcons::RecycleBin();
    images[1] = QIcon(TMainIcons::Folder().pixmap(16, QIcon::Selected));
    images[2] = TMainIcons::Folder();
    env.FolderImages = images;
    return env;
}

// The text is taken by value, so removing the mnemonic ampersands changes only the copy; "&Copy"
// becomes "Copy".
QString StripAmpersands(QString text) {
    return text.remove(QLatin1Char('&'));
}

}  // namespace

// When set before a window is built, that window reads its clock from here instead of the system
// clock.
std::function<QDateTime()> TfmContact::DefaultNow;

// There is no parent, so this is a top-level window. WA_DeleteOnClose deletes it once a close is
// accepted, and the destructor then unregisters it from form_.
TfmContact::TfmContact(TfmNorvoABook& form) : QWidget(nullptr), form_(form) {
    setObjectName(QStringLiteral("fmContact"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(TMainIcons::ProgramIcon());

    // Now is copied from DefaultNow here, so later changes to DefaultNow do not reach this window.
    Now = DefaultNow ? DefaultNow : [] { return QDateTime::currentDateTime(); };
    // Writes into alarm only when the dialog is accepted. On cancel it returns false and leaves
    // alarm untouched, which is what OnRemind relies on.
    EditAlarm = [this](RAlarm& alarm) {
        TfmAlarmSetting dialog(form_.DialogEnvironment(), this);
        dialog.ShowPage(QStringLiteral("tsRemindSetting"));
        dialog.ShowRecord(alarm);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        CopyAlarm(dialog.Alarm(), alarm);
        return true;
    };
    // Returns -1 when there is no query or main window, or when the dialog is cancelled.
    // OnChooseFolder treats -1 as no change.
    ChooseFolder = [this](qint64 current) -> qint64 {
        TQuery* query = form_.Query();
        TfmMainNorvoABook* main = form_.MainWindow();
        if (query == nullptr || main == nullptr)
            return -1;
        TfmSelectFolder dialog(*query, main->RecycleBinKey(), FolderDialogEnvironment(form_), this);
        dialog.Preselect(current);
        if (dialog.exec() != QDialog::Accepted)
            return -1;
        return dialog.FolderKey();
    };
    // Yes is the default button; closeEvent compares the answer against Yes, Cancel and Escape.
    AskSaveChanges = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                     QMessageBox::Yes);
    };
    ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };

    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName(QStringLiteral("pcMain"));
    tsNote_ = new QWidget;
    tsNote_->setObjectName(QStringLiteral("tsNote"));
    tsText_ = new QWidget;
    tsText_->setObjectName(QStringLiteral("tsText"));
    pcMain_->addTab(tsNote_, QString());
    // The index is kept because every page test compares against textPageIndex_ rather than a
    // fixed number.
    textPageIndex_ = pcMain_->addTab(tsText_, QString());
    // The Main page must exist before CreateQuickMenus, which hangs its menus on btnDateNote_ and
    // btnTimeNote_ created there.
    CreateMainPage(tsNote_);
    CreateTextPage(tsText_);
    CreateQuickMenus();

    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnApply_ = new QPushButton(this);
    btnApply_->setObjectName(QStringLiteral("btnApply"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnApply_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain_, 1);
    layout->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, &TfmContact::OnOK);
    connect(btnCancel_, &QPushButton::clicked, this, &TfmContact::OnCancel);
    connect(btnApply_, &QPushButton::clicked, this, &TfmContact::OnApply);
    connect(pcMain_, &QTabWidget::currentChanged, this, &TfmContact::PageChanged);

    // The state of a new note: nothing is marked until the user changes something.
    loading_ = true;
    // id_ is still empty at this point, so UpdateCaption only sets the title and does not yet
    // report it to form_.
    UpdateCaption();
    // The id returned here is needed later for caption updates, for activation and for
    // UnregisterWindow.
    id_ = form_.RegisterWindow(this);
    // Runs after the menus exist, because it sets menu texts through the actions' "entry"
    // property.
    ApplyLanguage();
    const QDateTime now = Now();
    // With key -1 no folder lookup happens, so the main window's selected folder is used, or the
    // all-notes folder when none is selected or the recycle bin is.
    ShowFolder(-1);
    ResetAlarm(reminder_, now);
    // These starting positions are set while loading_ is true, so they raise no marks.
    cbColorNote_->setCurrentIndex(2);
    edPriorityNote_->setCurrentIndex(3);
    edDateNote_->setDate(now.date());
    edTimeNote_->setTime(now.time());
    // The date box starts unticked, so this disables the date and time controls and the time box.
    ApplyDateRule();
    // Ticks the date box if the freshly reset reminder is on.
    ShowReminderState();
    loading_ = false;
    // Clears folderChanged_, which SetFolder set above, along with the title and document flags
    // that loading_ does not cover, so a new window starts unmodified.
    ResetModified();

    // The document and line-edit modified flags are not connected to any signal here, so Apply's
    // state is polled every 200 ms.
    auto* idle = new QTimer(this);
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, &TfmContact::UpdateActions);
    idle->start();
    UpdateActions();
    resize(700, 520);
}

TfmContact::~TfmContact() {
    form_.UnregisterWindow(this, id_);
}

// ---- construction ----

void TfmContact::CreateMainPage(QWidget* page) {
    // Builds the Main page's controls and grid, then connects the mark signals. It must run before
    // CreateQuickMenus and ApplyLanguage, which use the buttons and labels made here.
    lbTitleNote_ = new QLabel(page);
    lbTitleNote_->setObjectName(QStringLiteral("lbTitleNote"));
    edTitleNote_ = new QLineEdit(page);
    edTitleNote_->setObjectName(QStringLiteral("edTitleNote"));
    // The limit also cuts pasted text.
    edTitleNote_->setMaxLength(200);
    lbTitleNote_->setBuddy(edTitleNote_);

    lbCategory_1_ = new QLabel(page);
    lbCategory_1_->setObjectName(QStringLiteral("lbCategory_1"));
    edCategoryContact_ = new QLineEdit(page);
    edCategoryContact_->setObjectName(QStringLiteral("edCategoryContact"));
    edCategoryContact_->setReadOnly(true);
    // The folder picture shown inside the read-only field; SetFolder replaces its icon.
    categoryIcon_ = edCategoryContact_->addAction(QIcon(), QLineEdit::LeadingPosition);
    btnCategory_ = new QToolButton(page);
    btnCategory_->setObjectName(QStringLiteral("edCategoryContactButton"));
    btnCategory_->setText(QStringLiteral("..."));
    connect(btnCategory_, &QToolButton::clicked, this, &TfmContact::OnChooseFolder);
    auto* category = new QHBoxLayout;
    category->setSpacing(2);
    category->addWidget(edCategoryContact_, 1);
    category->addWidget(btnCategory_);

    lbPriorityNote_ = new QLabel(page);
    lbPriorityNote_->setObjectName(QStringLiteral("lbPriorityNote"));
    edPriorityNote_ = new QComboBox(page);
    edPriorityNote_->setObjectName(QStringLiteral("edPriorityNote"));
    // Each entry's index is the stored priority code: SaveNote saves currentIndex and OpenNote
    // selects the code directly.
    for (int i = 0; i < int(EditorTexts::cbPriority_T.size()); ++i)
        edPriorityNote_->addItem(TMainIcons::Priority(i), EditorTexts::cbPriority_T[size_t(i)].toString(),
                                 QString::number(i));
    lbColorNote_ = new QLabel(page);
    lbColorNote_->setObjectName(QStringLiteral("lbColorNote"));
    cbColorNote_ = new QComboBox(page);
    cbColorNote_->setObjectName(QStringLiteral("cbColorNote"));
    // One value per colour entry. The loop runs to ColorEx_T's size, so this array needs at least
    // that many entries.
    const char* colorValues[] = {"RED", "ORANGE", "YELLOW", "GREEN", "BLUE", "VIOLET", "WHITE"};
    for (int i = 0; i < int(EditorTexts::ColorEx_T.size()); ++i)
        cbColorNote_->addItem(TMainIcons::Note(i), EditorTexts::ColorEx_T[size_t(i)].toString(),
                              QString::fromLatin1(colorValues[i]));
    lbPriorityNote_->setBuddy(edPriorityNote_);
    lbColorNote_->setBuddy(cbColorNote_);

    // A check box used as the date label; ticking it is what gives the note a date.
    lbDateNote_ = new QCheckBox(page);
    lbDateNote_->setObjectName(QStringLiteral("lbDateNote"));
    edDateNote_ = new QDateEdit(page);
    edDateNote_->setObjectName(QStringLiteral("edDateNote"));
    edDateNote_->setCalendarPopup(true);
    btnDateNote_ = new QToolButton(page);
    btnDateNote_->setObjectName(QStringLiteral("btnDateNote"));
    // InstantPopup opens the quick menu on the first click instead of waiting for a
    // press-and-hold.
    btnDateNote_->setPopupMode(QToolButton::InstantPopup);
    btnDateNote_->setIcon(TMainIcons::Command(TMainIcons::Glyph::ShowSchedule));
    lbTimeNote_ = new QCheckBox(page);
    lbTimeNote_->setObjectName(QStringLiteral("lbTimeNote"));
    edTimeNote_ = new QTimeEdit(page);
    edTimeNote_->setObjectName(QStringLiteral("edTimeNote"));
    edTimeNote_->setDisplayFormat(QStringLiteral("HH:mm"));
    btnTimeNote_ = new QToolButton(page);
    btnTimeNote_->setObjectName(QStringLiteral("btnTimeNote"));
    btnTimeNote_->setPopupMode(QToolButton::InstantPopup);
    btnTimeNote_->setIcon(TMainIcons::Alarm());
    auto* date = new QHBoxLayout;
    date->setSpacing(2);
    date->addWidget(edDateNote_, 1);
    date->addWidget(btnDateNote_);
    auto* time = new QHBoxLayout;
    time->setSpacing(2);
    time->addWidget(edTimeNote_, 1);
    time->addWidget(btnTimeNote_);

    btnComplete_ = new QToolButton(page);
    btnComplete_->setObjectName(QStringLiteral("btnComplete"));
    btnComplete_->setCheckable(true);
    btnComplete_->setIcon(TMainIcons::Check());
    btnComplete_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnRemind_ = new QToolButton(page);
    btnRemind_->setObjectName(QStringLiteral("btnRemind"));
    btnRemind_->setIcon(TMainIcons::Alarm());
    btnRemind_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnComplete_);
    commands->addWidget(btnRemind_);
    commands->addStretch(1);

    rvNote_ = new TNoteRichEdit(page);
    rvNote_->setObjectName(QStringLiteral("rvNote"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(lbTitleNote_, 0, 0);
    grid->addWidget(edTitleNote_, 0, 1, 1, 3);
    grid->addWidget(lbCategory_1_, 1, 0);
    grid->addLayout(category, 1, 1, 1, 3);
    grid->addWidget(lbPriorityNote_, 2, 0);
    grid->addWidget(edPriorityNote_, 2, 1);
    grid->addWidget(lbColorNote_, 2, 2);
    grid->addWidget(cbColorNote_, 2, 3);
    grid->addWidget(lbDateNote_, 3, 0);
    grid->addLayout(date, 3, 1);
    grid->addWidget(lbTimeNote_, 3, 2);
    grid->addLayout(time, 3, 3);
    grid->addLayout(commands, 4, 0, 1, 4);
    grid->addWidget(rvNote_, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);

    // Marks: changes by the window itself (loading, rules) set none.
    connect(edDateNote_, &QDateEdit::dateChanged, this, [this] { dateMark_ = dateMark_ || !loading_; });
    connect(edTimeNote_, &QTimeEdit::timeChanged, this, [this] { timeMark_ = timeMark_ || !loading_; });
    connect(edPriorityNote_, &QComboBox::currentIndexChanged, this,
            [this] { priorityMark_ = priorityMark_ || !loading_; });
    connect(cbColorNote_, &QComboBox::currentIndexChanged, this,
            [this] { colorMark_ = colorMark_ || !loading_; });
    // clicked is raised only by the user or click(), not by setChecked. Ticks made by
    // ShowReminderState or OpenNote therefore set no mark.
    connect(lbDateNote_, &QCheckBox::clicked, this, [this] {
        dateBoxMark_ = true;
        ApplyDateRule();
    });
    connect(lbTimeNote_, &QCheckBox::clicked, this, [this] {
        timeBoxMark_ = true;
        ApplyTimeRule();
    });
    // completeMark_ also decides whether SaveNote passes the completion state to the alarm engine.
    connect(btnComplete_, &QToolButton::clicked, this, [this] { completeMark_ = true; });
    connect(btnRemind_, &QToolButton::clicked, this, &TfmContact::OnRemind);
    // The caption follows the title as it is typed.
    connect(edTitleNote_, &QLineEdit::textChanged, this, &TfmContact::UpdateCaption);
    // The Main page's editor feeds the same slot, so the font boxes on the text page also follow
    // its caret.
    connect(rvNote_, &QTextEdit::currentCharFormatChanged, this, &TfmContact::CaretFormatChanged);
}

QAction* TfmContact::AddFormatAction(QToolBar* bar, const QString& name, const QIcon& icon, bool checkable) {
    // The action is owned by the window, which lets ApplyLanguage find it with findChild by object
    // name.
    auto* action = new QAction(icon, QString(), this);
    action->setObjectName(name);
    action->setCheckable(checkable);
    bar->addAction(action);
    // Also on the window, so its keys work from either page.
    addAction(action);
    return action;
}

void TfmContact::CreateTextPage(QWidget* page) {
    using TEditorIcons::Format;
    // Builds the formatting toolbar and the second body editor, then connects each action to the
    // editor of the visible page.
    tbtFormatText_ = new QToolBar(page);
    tbtFormatText_->setObjectName(QStringLiteral("tbtFormatText"));
    tbtFormatText_->setIconSize(QSize(16, 16));
    cmbFont_ = new QFontComboBox(tbtFormatText_);
    cmbFont_->setObjectName(QStringLiteral("cmbFont"));
    // Without a completer, typing a partial name does not jump to a font; FontChosen looks up the
    // typed name instead.
    cmbFont_->setCompleter(nullptr);
    cmbFont_->setMinimumContentsLength(9);
    cmbFontSize_ = new QComboBox(tbtFormatText_);
    cmbFontSize_->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize_->setEditable(true);
    cmbFontSize_->setCompleter(nullptr);
    // Typed sizes are not added as entries; FillSizes rebuilds the list on each caret move anyway.
    cmbFontSize_->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize_->setMinimumContentsLength(3);
    tbtFormatText_->addWidget(cmbFont_);
    tbtFormatText_->addWidget(cmbFontSize_);
    tbtFormatText_->addSeparator();

    rvTextNote_ = new TNoteRichEdit(page);
    rvTextNote_->setObjectName(QStringLiteral("rvTextNote"));

    const auto edit = [this](const QString& name, TMainIcons::Glyph glyph, QKeySequence::StandardKey key,
                             void (QTextEdit::*slot)()) {
        QAction* a = AddFormatAction(tbtFormatText_, name, TMainIcons::Command(glyph), false);
        a->setShortcut(key);
        // The editors take their own keys; the window's action only answers for other controls.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [this, slot] {
            // On the text page the text editor is always the target, even when the focus sits in a
            // toolbar box.
            if (pcMain_->currentIndex() == textPageIndex_) {
                (rvTextNote_->*slot)();
                return;
            }
            // On the Main page the focused control does the work.
            if (QWidget* focus = QApplication::focusWidget()) {
                // The slot pointer is mapped to a slot name, and any pointer other than the first
                // four maps to "redo".
                const char* method = slot == &QTextEdit::cut     ? "cut"
                                     : slot == &QTextEdit::copy  ? "copy"
                                     : slot == &QTextEdit::paste ? "paste"
                                     : slot == &QTextEdit::undo  ? "undo"
                                                                 : "redo";
                // The call is made by name, so it reaches any focused widget with a slot of that
                // name, such as a QLineEdit.
                QMetaObject::invokeMethod(focus, method);
            }
        });
    };
    edit(QStringLiteral("actEditCut"), TMainIcons::Glyph::Cut, QKeySequence::Cut, &QTextEdit::cut);
    edit(QStringLiteral("actEditCopy"), TMainIcons::Glyph::Copy, QKeySequence::Copy, &QTextEdit::copy);
    edit(QStringLiteral("actEditPaste"), TMainIcons::Glyph::Paste, QKeySequence::Paste, &QTextEdit::paste);
    edit(QStringLiteral("actEditUndo"), TMainIcons::Glyph::Undo, QKeySequence::Undo, &QTextEdit::undo);
    edit(QStringLiteral("actEditRedo"), TMainIcons::Glyph::Redo, QKeySequence::Redo, &QTextEdit::redo);
    tbtFormatText_->addSeparator();

    // Its checked state is set by CaretFormatChanged, and a trigger merges the weight into the
    // visible page's editor.
    actBold_ = AddFormatAction(tbtFormatText_, QStringLiteral("actFontBold"), FormatIcon(Format::Bold), true);
    actBold_->setShortcut(QKeySequence::Bold);
    connect(actBold_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeFormat(f);
    });
    actItalic_ =
        AddFormatAction(tbtFormatText_, QStringLiteral("actFontItalic"), FormatIcon(Format::Italic), true);
    actItalic_->setShortcut(QKeySequence::Italic);
    connect(actItalic_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        MergeFormat(f);
    });
    actUnderline_ = AddFormatAction(tbtFormatText_, QStringLiteral("actFontUnderline"),
                                    FormatIcon(Format::Underline), true);
    actUnderline_->setShortcut(QKeySequence::Underline);
    connect(actUnderline_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        MergeFormat(f);
    });
    actTextColor_ =
        AddFormatAction(tbtFormatText_, QStringLiteral("actFontColor"), FormatIcon(Format::TextColor), false);
    connect(actTextColor_, &QAction::triggered, this, [this] { ChooseColor(false); });
    actBackColor_ = AddFormatAction(tbtFormatText_, QStringLiteral("actFontBackColor"),
                                    FormatIcon(Format::BackColor), false);
    connect(actBackColor_, &QAction::triggered, this, [this] { ChooseColor(true); });
    tbtFormatText_->addSeparator();

    // An action group is exclusive by default, so only one alignment action is checked at a time.
    auto* alignGroup = new QActionGroup(this);
    const struct {
        const char* name;
        Format icon;
        Qt::Alignment alignment;
    } aligns[] = {{"actAlignLeft", Format::AlignLeft, Qt::AlignLeft | Qt::AlignAbsolute},
                  {"actAlignCenter", Format::AlignCenter, Qt::AlignHCenter},
                  {"actAlignRight", Format::AlignRight, Qt::AlignRight | Qt::AlignAbsolute},
                  {"actAlignJustify", Format::AlignJustify, Qt::AlignJustify}};
    for (int i = 0; i < 4; ++i) {
        QAction* a = AddFormatAction(tbtFormatText_, QString::fromLatin1(aligns[i].name),
                                     FormatIcon(aligns[i].icon), true);
        alignGroup->addAction(a);
        const Qt::Alignment alignment = aligns[i].alignment;
        connect(a, &QAction::triggered, this, [this, alignment] { SetAlignment(alignment); });
        // actAlign_ keeps this order, left to justify as 0 to 3, which UpdateFormatActions depends
        // on.
        actAlign_[i] = a;
    }
    tbtFormatText_->addSeparator();
    connect(AddFormatAction(tbtFormatText_, QStringLiteral("actBullets"), FormatIcon(Format::Bullets), false),
            &QAction::triggered, this, [this] { SetList(false); });
    connect(
        AddFormatAction(tbtFormatText_, QStringLiteral("actNumbering"), FormatIcon(Format::Numbering), false),
        &QAction::triggered, this, [this] { SetList(true); });
    connect(
        AddFormatAction(tbtFormatText_, QStringLiteral("actIndentDec"), FormatIcon(Format::IndentDec), false),
        &QAction::triggered, this, [this] { Indent(-1); });
    connect(
        AddFormatAction(tbtFormatText_, QStringLiteral("actIndentInc"), FormatIcon(Format::IndentInc), false),
        &QAction::triggered, this, [this] { Indent(1); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tbtFormatText_);
    layout->addWidget(rvTextNote_, 1);

    connect(rvTextNote_, &QTextEdit::currentCharFormatChanged, this, &TfmContact::CaretFormatChanged);
    // Alignment is a paragraph property, so the alignment buttons are refreshed on every caret
    // move rather than on format changes.
    connect(rvTextNote_, &QTextEdit::cursorPositionChanged, this, &TfmContact::UpdateFormatActions);
    // A choice is a click in the list, Enter, or leaving the box. One Enter raises several of
    // these signals at once: the first one of an event counts.
    for (QComboBox* box : {static_cast<QComboBox*>(cmbFont_), cmbFontSize_}) {
        const auto choose = [this, box] {
            if (choiceTaken_)
                return;
            // choiceTaken_ is shared by both boxes, so any later choice signal in the same event
            // is dropped until the zero timer clears the flag once control returns to the event
            // loop.
            choiceTaken_ = true;
            QTimer::singleShot(0, this, [this] { choiceTaken_ = false; });
            box == cmbFontSize_ ? SizeChosen() : FontChosen();
        };
        connect(box, &QComboBox::activated, this, choose);
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, choose);
    }
    // Makes the boxes and buttons show the empty editor's starting format.
    CaretFormatChanged(rvTextNote_->currentCharFormat());
}

void TfmContact::CreateQuickMenus() {
    // Builds both quick menus from the TQuickDateTime lists. Each item lands at the top level, in
    // the "Next" submenu, or in the other submenu by its Group, and any group other than "" or
    // "Next" goes to pmDateIn_.
    pmDate_ = new QMenu(this);
    pmDate_->setObjectName(QStringLiteral("pmDate"));
    pmDateIn_ = new QMenu(pmDate_);
    pmDateIn_->setObjectName(QStringLiteral("pmDateIn"));
    pmDateNext_ = new QMenu(pmDate_);
    pmDateNext_->setObjectName(QStringLiteral("pmDateNext"));
    for (const TQuickDateTime::RDateItem& item : TQuickDateTime::DateItems()) {
        QMenu* menu = item.Group.isEmpty()                  ? pmDate_
                      : item.Group == QLatin1String("Next") ? pmDateNext_
                                                            : pmDateIn_;
        // Separators inside pmDateIn_ split the day items from the week items and the week items
        // from the month items.
        if (menu == pmDateIn_ &&
            (item.Entry == QLatin1String("OneWeek") || item.Entry == QLatin1String("NOnemonth")))
            menu->addSeparator();
        QAction* a = menu->addAction(QString());
        a->setObjectName(QStringLiteral("mi") + item.Entry);
        // ApplyLanguage reads this property to set the caption; actions without it keep their
        // text.
        a->setProperty("entry", item.Entry);
        connect(a, &QAction::triggered, this,
                [this, item] { edDateNote_->setDate(TQuickDateTime::Apply(item, Now().date())); });
        // The submenus are inserted right after Tomorrow, giving Today, Tomorrow, a separator and
        // the two submenus; the weekday items then fill pmDateNext_.
        if (item.Entry == QLatin1String("Tomorrow")) {
            pmDate_->addSeparator();
            pmDate_->addMenu(pmDateIn_);
            pmDate_->addMenu(pmDateNext_);
        }
    }
    // findChild searches recursively among the menu's child actions; if no action had this name it
    // would return nullptr and set no default.
    pmDate_->setDefaultAction(pmDate_->findChild<QAction*>(QStringLiteral("miToday")));
    btnDateNote_->setMenu(pmDate_);

    pmTime_ = new QMenu(this);
    pmTime_->setObjectName(QStringLiteral("pmTime"));
    pmTimeAt_ = new QMenu(pmTime_);
    pmTimeAt_->setObjectName(QStringLiteral("pmTimeAt"));
    pmTimeIn_ = new QMenu(pmTime_);
    pmTimeIn_->setObjectName(QStringLiteral("pmTimeIn"));
    for (const TQuickDateTime::RTimeItem& item : TQuickDateTime::TimeItems()) {
        QMenu* menu = item.Group.isEmpty()                ? pmTime_
                      : item.Group == QLatin1String("At") ? pmTimeAt_
                                                          : pmTimeIn_;
        if (item.SeparatorBefore)
            menu->addSeparator();
        QAction* a = menu->addAction(QString());
        // Hour items have no entry: hour 7 gets the name miAt7 and the fixed caption "7:00", and
        // ApplyLanguage leaves them alone.
        if (item.Entry.isEmpty()) {
            a->setObjectName(QStringLiteral("miAt%1").arg(item.Value));
            a->setText(QStringLiteral("%1:00").arg(item.Value));
        } else {
            a->setObjectName(QStringLiteral("mi") + item.Entry);
            a->setProperty("entry", item.Entry);
        }
        connect(a, &QAction::triggered, this,
                [this, item] { edTimeNote_->setTime(TQuickDateTime::Apply(item, Now().time())); });
        // Midday is the last top-level item, so the two submenus follow it.
        if (item.Entry == QLatin1String("Midday")) {
            pmTime_->addSeparator();
            pmTime_->addMenu(pmTimeAt_);
            pmTime_->addMenu(pmTimeIn_);
        }
    }
    pmTime_->setDefaultAction(pmTime_->findChild<QAction*>(QStringLiteral("miCurentTime")));
    btnTimeNote_->setMenu(pmTime_);
}

// ---- texts and caption ----

QString TfmContact::Text(const QString& section, QStringView builtin) const {
    // Looks the section up in the form's texts, with builtin as the fallback.
    return form_.Texts().Message(section, builtin.toString());
}

QString TfmContact::CaptionWord() const {
    // The leading space is trimmed off by ResetCaption but kept by UpdateCaption. With a caption
    // word W, the title "Call" gives "Call - [ W]".
    return QLatin1Char(' ') + Text(QStringLiteral("CAPTION_CONST"), EditorTexts::CAPTION_CONST);
}

void TfmContact::ResetCaption() {
    setWindowTitle(CaptionWord().trimmed());
    // id_ is empty until the constructor registers the window, so no report is made before then.
    if (!id_.isEmpty())
        form_.UpdateWindowCaption(id_, windowTitle());
}

void TfmContact::UpdateCaption() {
    const QString title = edTitleNote_->text();
    // A title that is empty or only blanks leaves just the caption word.
    if (title.trimmed().isEmpty()) {
        ResetCaption();
        return;
    }
    setWindowTitle(title + QStringLiteral(" - [") + CaptionWord() + QLatin1Char(']'));
    if (!id_.isEmpty())
        form_.UpdateWindowCaption(id_, windowTitle());
}

void TfmContact::ApplyLanguage() {
    pcMain_->setTabText(0, Text(QStringLiteral("tsNote"), EditorTexts::tsNote));
    pcMain_->setTabText(textPageIndex_, Text(QStringLiteral("tsText"), EditorTexts::tsText));
    lbTitleNote_->setText(Text(QStringLiteral("lbTitleNote"), EditorTexts::lbTitleNote));
    lbCategory_1_->setText(Text(QStringLiteral("lbCategory_1"), EditorTexts::lbCategory_1));
    lbPriorityNote_->setText(Text(QStringLiteral("lbPriorityNote"), EditorTexts::lbPriorityNote));
    lbColorNote_->setText(Text(QStringLiteral("lbColorNote"), EditorTexts::lbColorNote));
    lbDateNote_->setText(Text(QStringLiteral("lbDateNote"), EditorTexts::lbDateNote));
    lbTimeNote_->setText(Text(QStringLiteral("lbTimeNote"), EditorTexts::lbTimeNote));
    btnComplete_->setText(Text(QStringLiteral("btnComplete"), EditorTexts::btnComplete));
    btnRemind_->setText(Text(QStringLiteral("btnRemind"), EditorTexts::btnRemind));
    // The OK button always uses its built-in text and does no lookup.
    btnOK_->setText(EditorTexts::btnOK.toString());
    btnCancel_->setText(Text(QStringLiteral("btnCancel"), EditorTexts::btnCancel));
    btnApply_->setText(Text(QStringLiteral("btnApply"), EditorTexts::btnApply));

    const QString group = EditorTexts::DateTimeMenu.toString();
    const auto menuText = [&](const QString& entry) {
        return form_.Texts().Text(group, entry, EditorTexts::DateTimeMenuBuiltin(entry).toString());
    };
    // Submenu actions carry no "entry" property and are skipped; the submenu titles are set just
    // below.
    for (QMenu* menu : {pmDate_, pmTime_, pmDateIn_, pmDateNext_, pmTimeAt_, pmTimeIn_})
        for (QAction* a : menu->actions()) {
            const QString entry = a->property("entry").toString();
            if (!entry.isEmpty())
                a->setText(menuText(entry));
        }
    pmDateIn_->setTitle(menuText(QStringLiteral("Indate")));
    pmDateNext_->setTitle(menuText(QStringLiteral("Next")));
    pmTimeAt_->setTitle(menuText(QStringLiteral("At")));
    pmTimeIn_->setTitle(menuText(QStringLiteral("In")));

    // Lists keep their selected entry.
    const auto fill = [this](QComboBox* box, const QString& section, const auto& builtins) {
        // Entries are looked up under the keys "1T", "2T" and so on. A box whose entry count
        // differs from the built-in list is left as it is.
        if (box->count() != int(builtins.size()))
            return;
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, form_.Texts().Text(section, QStringLiteral("%1T").arg(i + 1),
                                                   builtins[size_t(i)].toString()));
    };
    fill(cbColorNote_, QStringLiteral("ColorEx_T"), EditorTexts::ColorEx_T);
    fill(edPriorityNote_, QStringLiteral("cbPriority_T"), EditorTexts::cbPriority_T);

    // The editing actions speak the editing component's own languages.
    const bool russian = QFileInfo(form_.LanguageFile).fileName() == QLatin1String("Russian.lng");
    for (const EditorTexts::RActionText& t : EditorTexts::RichEditActions)
        if (auto* a = findChild<QAction*>(t.Name.toString())) {
            a->setText((russian ? t.Russian : t.English).toString());
            // Tooltips show the caption without its mnemonic ampersand.
            a->setToolTip(StripAmpersands(a->text()));
        }
    // Rebuilds the caption, since the caption word may have changed with the language.
    UpdateCaption();
}

QString TfmContact::Title() const {
    return edTitleNote_->text();
}

// ---- folder ----

void TfmContact::SetFolder(qint64 key, const QString& name, const QIcon& icon) {
    // folderChanged_ is set on every call, including the calls from the constructor and OpenNote.
    // Those callers clear it afterwards with ResetModified.
    folderKey_ = key;
    edCategoryContact_->setText(name);
    edCategoryContact_->setProperty("FolderKey", key);
    categoryIcon_->setIcon(icon);
    folderChanged_ = true;
}

void TfmContact::ShowFolder(qint64 key) {
    TfmMainNorvoABook* main = form_.MainWindow();
    QTreeWidgetItem* item = nullptr;
    if (main != nullptr) {
        // A key of -1 skips the lookup and goes straight to the fallback below.
        if (key != -1)
            item = main->FolderItem(key);
        if (item == nullptr) {
            item = main->SelectedFolderItem();
            // The recycle bin is never offered as the default folder; the all-notes folder
            // replaces it.
            if (item == nullptr || FolderTreeItems::KeyOf(item) == main->RecycleBinKey())
                item = main->FolderItem(main->AllNotesKey());
        }
    }
    if (item != nullptr)
        SetFolder(FolderTreeItems::KeyOf(item), item->text(0), item->icon(0));
    else
        SetFolder(key, QString(), TMainIcons::Folder());
}

void TfmContact::OnChooseFolder() {
    if (!ChooseFolder)
        return;
    const qint64 key = ChooseFolder(folderKey_);
    // Choosing the folder already shown changes nothing and sets no mark.
    if (key != -1 && key != folderKey_)
        ShowFolder(key);
}

// ---- date, time, reminder ----

void TfmContact::ApplyDateRule() {
    // The time controls need both ticks. An unticked date also disables the time box itself, while
    // leaving its tick as it was.
    const bool ticked = lbDateNote_->isChecked();
    edDateNote_->setEnabled(ticked);
    lbTimeNote_->setEnabled(ticked);
    btnDateNote_->setEnabled(ticked);
    const bool time = ticked && lbTimeNote_->isChecked();
    edTimeNote_->setEnabled(time);
    btnTimeNote_->setEnabled(time);
}

void TfmContact::ApplyTimeRule() {
    // Ignores the date tick. OpenNote calls ApplyDateRule after this so that an unticked date
    // still disables the time controls.
    const bool ticked = lbTimeNote_->isChecked();
    edTimeNote_->setEnabled(ticked);
    btnTimeNote_->setEnabled(ticked);
}

void TfmContact::ShowReminderState() {
    QFont font = btnRemind_->font();
    // A bold Remind button shows that the reminder is on.
    font.setBold(reminder_.Remind.REMIND);
    btnRemind_->setFont(font);
    // A reminder always comes with a date.
    if (reminder_.Remind.REMIND) {
        lbDateNote_->setChecked(true);
        ApplyDateRule();
    }
}

// The dialog edits a copy, so a cancelled dialog leaves reminder_ and the marks untouched.
void TfmContact::OnRemind() {
    if (!EditAlarm)
        return;
    RAlarm copy;
    CopyAlarm(reminder_, copy);
    if (!EditAlarm(copy))
        return;
    CopyAlarm(copy, reminder_);
    remindMark_ = true;
    ShowReminderState();
}

// ---- loading ----

void TfmContact::OpenNote(qint64 key) {
    TBusyCursor busy;
    key_ = key;
    // A new note has nothing to load. key_ is -1, so SaveNote will insert a new row.
    if (key == -1)
        return;
    // While loading_ is true the change signals raise no marks.
    loading_ = true;
    try {
        TQuery* query = form_.Query();
        if (query == nullptr)
            throw std::runtime_error(EditorTexts::NoBaseOpen.toString().toStdString());
        TNoteTransfer note;
        if (!note.Load(key, *query))
            throw std::runtime_error(EditorTexts::NoteVanished.toString().toStdString());
        const QDateTime now = Now();
        edTitleNote_->setText(note.Title());
        for (QComboBox* box : {edPriorityNote_, cbColorNote_}) {
            // The stored code is used directly as the list index.
            const int code = box == edPriorityNote_ ? note.Priority() : note.Color();
            // -1 empties the field; a code past the last entry leaves it as it was.
            if (code >= -1 && code < box->count())
                box->setCurrentIndex(code);
        }
        lbDateNote_->setChecked(!note.DateEmpty());
        // An empty date shows today in the field but leaves the box unticked, so it is saved as
        // empty again.
        edDateNote_->setDate(note.DateEmpty() ? now.date() : DayNumbers::ToDate(note.Date()));
        reminder_.Remind.REMIND = note.Remind();
        // The note stores repetition, while the alarm stores its negation.
        reminder_.NOTREPETITION = !note.Repetition();
        reminder_.ACTION_ = note.Action();
        reminder_.EXPIRATIONUSE = note.ExpirationUse();
        ShowReminderState();
        lbTimeNote_->setChecked(!note.TimeEmpty());
        edTimeNote_->setTime(note.TimeEmpty() ? now.time() : DayNumbers::ToTime(note.Time()));
        ApplyTimeRule();
        ApplyDateRule();
        ShowFolder(note.Category());
        btnComplete_->setChecked(note.Complete());
        // Only the Main page's editor is filled; the text page gets a copy when it is opened.
        TNoteBodyDocument::LoadBodyInto(note, rvNote_->document());
        // A stored reminder wins over the values seeded from the note.
        if (TAlarmTransfer::LoadAlarm(*query, key, kRecordTypeNote, reminder_))
            ShowReminderState();
    } catch (...) {
        // Marks are cleared before rethrowing, so the partly filled window counts as unmodified,
        // and the caller handles the error.
        loading_ = false;
        ResetModified();
        throw;
    }
    loading_ = false;
    ResetModified();
}

void TfmContact::StartEditing() {
    // Always returns to the Main page with the caret in the title.
    pcMain_->setCurrentIndex(0);
    edTitleNote_->setFocus();
}

// ---- marks ----

bool TfmContact::IsModified() const {
    // The window counts as modified if any mark is set, the title was edited, or either body
    // document was modified.
    return folderChanged_ || dateMark_ || timeMark_ || priorityMark_ || colorMark_ || dateBoxMark_ ||
           timeBoxMark_ || remindMark_ || completeMark_ || edTitleNote_->isModified() ||
           rvNote_->document()->isModified() || rvTextNote_->document()->isModified();
}

void TfmContact::ResetModified() {
    folderChanged_ = dateMark_ = timeMark_ = priorityMark_ = colorMark_ = false;
    dateBoxMark_ = timeBoxMark_ = remindMark_ = completeMark_ = false;
    edTitleNote_->setModified(false);
    rvNote_->document()->setModified(false);
    rvTextNote_->document()->setModified(false);
}

void TfmContact::UpdateActions() {
    // Called by the 200 ms timer, after Apply, and at construction.
    btnApply_->setEnabled(IsModified());
}

// ---- pages ----

void TfmContact::PageChanged(int index) {
    // Opening the text page copies the Main body into it, and leaving it copies the body back. A
    // switch between any other pages copies nothing.
    if (index == textPageIndex_)
        TNoteRichEdit::CopyDocument(rvNote_, rvTextNote_);
    else if (lastPage_ == textPageIndex_)
        TNoteRichEdit::CopyDocument(rvTextNote_, rvNote_);
    lastPage_ = index;
}

// ---- saving ----

bool TfmContact::SaveNote() {
    // Failures are caught here, shown through ShowError and returned as false. The views are
    // refreshed whether or not the save worked.
    TBusyCursor busy;
    QString error;
    try {
        TQuery* query = form_.Query();
        if (query == nullptr)
            throw std::runtime_error(EditorTexts::NoBaseOpen.toString().toStdString());
        const QDateTime now = Now();
        TNoteTransfer note;
        // The date value is stored even when unticked, with the empty flag telling readers to
        // ignore it.
        note.SetDate(DayNumbers::FromDate(edDateNote_->date()), !lbDateNote_->isChecked());
        note.SetKey(key_);
        // PageChanged copies only when the page changes, so the open text page's edits must be
        // copied back here first.
        if (pcMain_->currentIndex() == textPageIndex_)
            TNoteRichEdit::CopyDocument(rvTextNote_, rvNote_);
        // Pictures are embedded before saving, so the stored HTML carries them.
        TNoteRichEdit::EmbedImages(rvNote_->document());
        TNoteBodyDocument::SaveBodyFrom(note, rvNote_->document());
        // Colour and priority are stored as list positions.
        note.SetColor(cbColorNote_->currentIndex());
        note.SetPriority(edPriorityNote_->currentIndex());
        note.SetTime(DayNumbers::FromTime(edTimeNote_->time()), !lbTimeNote_->isChecked());
        note.SetTitle(edTitleNote_->text());
        note.SetCategory(folderKey_);
        note.SetComplete(btnComplete_->isChecked());
        note.SetRemind(reminder_.Remind.REMIND);
        note.SetRepetition(!reminder_.NOTREPETITION);
        note.SetAction(reminder_.ACTION_);
        note.SetExpirationUse(reminder_.EXPIRATIONUSE);

        RAlarm alarm;
        CopyAlarm(reminder_, alarm);
        {
            // The note and its reminder are stored together or not at all.
            TTransaction tx(query->Connection());
            // key_ is -1 only for a note that has never been saved.
            const bool isNew = key_ == -1;
            // This check matters because an UPDATE of a vanished row would report nothing;
            // throwing here leaves the transaction uncommitted.
            if (!isNew && !NoteRowExists(*query, key_))
                throw std::runtime_error(
                    Text(QStringLiteral("NOTEVANISHED_CONST"), EditorTexts::NoteVanished).toStdString());
            note.Save(isNew, *query);
            // The alarm is tied to the note by the key read after Save, which for a new note is
            // the key Save produced.
            alarm.KEYRECORD = qint32(note.Key());
            alarm.TYPERECORD = kRecordTypeNote;
            alarm.DATEBEGIN = DayNumbers::FromDate(edDateNote_->date());
            alarm.DATEBEGINEMPTY = !lbDateNote_->isChecked();
            alarm.TIMEBEGIN = DayNumbers::FromTime(edTimeNote_->time());
            alarm.TIMEBEGINEMPTY = !lbTimeNote_->isChecked();
            // The end date and time take the current values but are flagged empty.
            alarm.DATEEND = DayNumbers::FromDate(now.date());
            alarm.DATEENDEMPTY = true;
            alarm.TIMEEND = DayNumbers::FromTime(now.time());
            alarm.TIMEENDEMPTY = true;
            TAlarmTransfer::SaveAlarm(*query, alarm);
            // Commit is reached only when nothing above threw.
            tx.Commit();
        }
        // key_ changes only after the commit, so a failed first save leaves it at -1 and the next
        // try inserts again.
        key_ = note.Key();
        // reminder_ takes back the saved alarm, including its record key and begin fields.
        CopyAlarm(alarm, reminder_);

        TfmMainNorvoABook* main = form_.MainWindow();
        if (main != nullptr) {
            if (IAlarmEngine* engine = main->AlarmEngine()) {
                // SetComplete runs only if the user clicked the complete button since the last
                // reset.
                engine->Reload(*query, key_, kRecordTypeNote);
                if (completeMark_)
                    engine->SetComplete(*query, key_, kRecordTypeNote, btnComplete_->isChecked());
            }
            main->NotifyAlarmsForNote(key_, folderKey_);
        }
    } catch (const TDbError& e) {
        // TDbError is caught before std::exception, so its own Message is the one shown.
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Failures of ReloadViews are swallowed, so a save error still reaches the user below.
    if (TfmMainNorvoABook* main = form_.MainWindow()) {
        try {
            main->ReloadViews();
        } catch (...) {
        }
    }
    form_.RefreshSchedule();
    if (!error.isNull()) {
        if (ShowError)
            ShowError(error);
        return false;
    }
    return true;
}

void TfmContact::OnOK() {
    // After a failed save the window stays open with its marks intact.
    if (!SaveNote())
        return;
    // Clearing the marks and setting closeAccepted_ make closeEvent accept without asking.
    ResetModified();
    closeAccepted_ = true;
    close();
}

void TfmContact::OnApply() {
    // A failed save keeps the marks, so Apply stays enabled for another try.
    if (SaveNote())
        ResetModified();
    UpdateActions();
}

void TfmContact::OnCancel() {
    // Discards the edits; closeAccepted_ makes closeEvent accept at once.
    ResetModified();
    closeAccepted_ = true;
    close();
}

// ---- closing and activation ----

void TfmContact::closeEvent(QCloseEvent* event) {
    if (closeAccepted_) {
        // A close from OK or Cancel is accepted without touching EditorsClosedFlag.
        event->accept();
        return;
    }
    // A refusal leaves the flag cleared, which stops CloseAllNoteEditors.
    form_.EditorsClosedFlag = false;
    if (IsModified()) {
        const QString question = QLatin1Char(' ') + Text(QStringLiteral("MESSAGEDLG_SAVECHANGE"),
                                                         EditorTexts::MESSAGEDLG_SAVECHANGE);
        const QMessageBox::StandardButton answer =
            AskSaveChanges ? AskSaveChanges(question.trimmed()) : QMessageBox::No;
        // Cancel, Escape, or Yes followed by a failed save all keep the window open.
        if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape ||
            (answer == QMessageBox::Yes && !SaveNote())) {
            event->ignore();
            return;
        }
        ResetModified();
    }
    // Only an accepted close sets the flag back to true.
    form_.EditorsClosedFlag = true;
    event->accept();
}

void TfmContact::keyPressEvent(QKeyEvent* event) {
    // Keys the controls leave alone end up here: Esc is Cancel, F1 the help page.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
        form_.OpenHelp(kHelpContext);
        return;
    }
    // Every other key goes to the base class.
    QWidget::keyPressEvent(event);
}

void TfmContact::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Tells form_ which editor window is active whenever this one gains activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        form_.MarkActiveWindow(id_);
}

// ---- formatting ----

void TfmContact::Beep() const {
    // form_.Beep is used when set; otherwise the platform's beep sounds.
    if (form_.Beep)
        form_.Beep();
    else
        QApplication::beep();
}

QTextEdit* TfmContact::FormatTarget() const {
    // Formatting goes to the editor of the visible page.
    return pcMain_->currentIndex() == textPageIndex_ ? static_cast<QTextEdit*>(rvTextNote_) : rvNote_;
}

// Merges into the selection, or into the caret's format when nothing is selected.
void TfmContact::MergeFormat(const QTextCharFormat& format) {
    QTextEdit* target = FormatTarget();
    target->mergeCurrentCharFormat(format);
}

void TfmContact::FillSizes(const QString& family) {
    // A family with no listed sizes, such as an unknown name, gets the standard sizes instead.
    QList<int> sizes = QFontDatabase::pointSizes(family);
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    // clear() would wipe the edit text, so it is saved here and put back afterwards.
    const QString text = cmbFontSize_->currentText();
    cmbFontSize_->clear();
    for (int size : sizes)
        cmbFontSize_->addItem(QString::number(size));
    cmbFontSize_->setEditText(text);
}

void TfmContact::CaretFormatChanged(const QTextCharFormat& format) {
    // updatingFont_ stays true while the boxes and buttons are set, so FontChosen and SizeChosen
    // ignore any choice signal raised meanwhile.
    updatingFont_ = true;
    const QFont font = format.font();
    const QStringList families = font.families();
    const QString family = families.isEmpty() ? font.family() : families.first();
    const int index = cmbFont_->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        cmbFont_->setCurrentIndex(index);
    cmbFont_->setEditText(family);
    FillSizes(family);
    // A font sized in pixels has no point size, so its pixel size is shown instead. Either value
    // is rounded: 10.5 points shows "11".
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    cmbFontSize_->setEditText(QString::number(qRound(size)));
    actBold_->setChecked(font.bold());
    actItalic_->setChecked(font.italic());
    actUnderline_->setChecked(font.underline());
    updatingFont_ = false;
}

// Always applies to the text page's editor, the page these boxes sit on.
void TfmContact::FontChosen() {
    if (updatingFont_)
        return;
    const QString name = cmbFont_->currentText().trimmed();
    // The size list is refreshed even for an unknown name, which falls back to the standard sizes.
    FillSizes(name);
    const int index = cmbFont_->findText(name, Qt::MatchFixedString);
    // MatchFixedString ignores case, so "arial" finds "Arial". No match means a beep and no
    // change.
    if (index < 0) {
        Beep();
        return;
    }
    updatingFont_ = true;
    cmbFont_->setCurrentIndex(index);
    updatingFont_ = false;
    QTextCharFormat f;
    f.setFontFamilies({cmbFont_->itemText(index)});
    rvTextNote_->mergeCurrentCharFormat(f);
    rvTextNote_->setFocus();
}

void TfmContact::SizeChosen() {
    if (updatingFont_)
        return;
    bool ok = false;
    // Whole numbers only: "12" applies, while "12.5", "0" or an empty box beep.
    const int size = cmbFontSize_->currentText().trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        Beep();
        return;
    }
    QTextCharFormat f;
    f.setFontPointSize(size);
    rvTextNote_->mergeCurrentCharFormat(f);
    rvTextNote_->setFocus();
}

void TfmContact::ChooseColor(bool background) {
    QTextEdit* target = FormatTarget();
    const QTextCharFormat current = target->currentCharFormat();
    const QColor start = background ? current.background().color() : current.foreground().color();
    // An unset colour starts the dialog at black. A cancelled dialog returns an invalid colour,
    // and nothing changes.
    const QColor color = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::black), this);
    if (!color.isValid())
        return;
    QTextCharFormat f;
    if (background)
        f.setBackground(color);
    else
        f.setForeground(color);
    target->mergeCurrentCharFormat(f);
    (background ? actBackColor_ : actTextColor_)
        ->setIcon(TEditorIcons::ColorIcon(
            background ? TEditorIcons::Format::BackColor : TEditorIcons::Format::TextColor, color));
}

void TfmContact::SetAlignment(Qt::Alignment alignment) {
    FormatTarget()->setAlignment(alignment);
    // Refreshes the alignment buttons to match the new alignment.
    UpdateFormatActions();
}

void TfmContact::SetList(bool numbered) {
    QTextCursor cursor = FormatTarget()->textCursor();
    const QTextListFormat::Style style = numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    // The edit block makes the whole change a single undo step.
    cursor.beginEditBlock();
    if (QTextList* list = cursor.currentList()) {
        // Pressing the same list button again takes the paragraph out of the list, while the other
        // button restyles the whole list.
        if (list->format().style() == style) {
            // The same button again ends the list for this paragraph.
            QTextBlockFormat block = cursor.blockFormat();
            list->remove(cursor.block());
            block.setObjectIndex(-1);
            block.setIndent(0);
            cursor.setBlockFormat(block);
        } else {
            QTextListFormat format = list->format();
            format.setStyle(style);
            list->setFormat(format);
        }
    } else {
        QTextListFormat format;
        format.setStyle(style);
        // The list sits one level deeper than the paragraph: a paragraph at indent 1 gets a list
        // at indent 2.
        format.setIndent(cursor.blockFormat().indent() + 1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

void TfmContact::Indent(int delta) {
    QTextCursor cursor = FormatTarget()->textCursor();
    // Covers every paragraph the selection touches; with no selection, start and end are equal and
    // only the caret's paragraph changes.
    const int start = std::min(cursor.position(), cursor.anchor());
    const int end = std::max(cursor.position(), cursor.anchor());
    QTextDocument* document = FormatTarget()->document();
    cursor.beginEditBlock();
    // The <= test includes a block that starts exactly at the selection's end.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        // Indent is never lowered below 0, so decreasing a paragraph at indent 0 leaves it there.
        format.setIndent(std::max(0, format.indent() + delta));
        c.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void TfmContact::UpdateFormatActions() {
    // Only the text editor's alignment is read, and centre is tested before right. Anything else,
    // including left, maps to index 0.
    const Qt::Alignment alignment = rvTextNote_->alignment();
    int index = 0;
    if (alignment & Qt::AlignHCenter)
        index = 1;
    else if (alignment & Qt::AlignRight)
        index = 2;
    else if (alignment & Qt::AlignJustify)
        index = 3;
    // Checking one action in the exclusive group unchecks the others.
    actAlign_[index]->setChecked(true);
}
