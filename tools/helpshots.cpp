// Takes the pictures of the help pages: opens each window of the program on a small sample note
// book, offscreen, and saves what it shows as a PNG no wider than 640 pixels.
//
//   norvo-helpshots <folder of the built program> <folder for the pictures>
//
// Run by scripts/help-screenshots.sh. The user's own settings and note books are never touched:
// the configuration and data folders point into a temporary folder first.

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "DayNumbers.h"
#include "IAlarmEngine.h"
#include "IScheduleWindow.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TAlarmTransfer.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TdmMainBase.h"
#include "TfmAlarmSetting.h"
#include "TfmAlarmTrey.h"
#include "TfmContact.h"
#include "TfmCreateFolder.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

// Pictures wider than this are scaled down to it with their aspect ratio kept, so the 760 by 470
// main window is saved at about 640 by 396.
constexpr int kMaxWidth = 640;

// Set once in main from the second argument before Run starts; Save writes each picture as
// name.png inside it.
QString outFolder;
// Counts every picture that could not be taken or written; the remaining pictures are still taken,
// and Run turns any non-zero count into exit code 1.
int failures = 0;

// Lets layouts, resizes and queued slots take effect before a grab or after a window closes, then
// delivers pending deleteLater requests.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletions outside a running event loop, so they are
    // sent explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves the window as it is drawn; wider windows are scaled down. Few colours are kept as a palette
// image, which is a fraction of the size.
void Save(QWidget* window, const QString& name) {
    // A missing window is reported by name and counted, so callers may pass a lookup result that
    // can be null.
    if (window == nullptr) {
        std::fprintf(stderr, "no window for %s\n", qPrintable(name));
        ++failures;
        return;
    }
    Settle();
    // RGB32 gives one known format for the scaling and palette steps that follow.
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Only shrinks: a narrower window keeps its own size.
    if (image.width() > kMaxWidth)
        image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
    // Mapping to at most 256 colours without dithering keeps flat areas flat, which compresses
    // well.
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QImageWriter writer(QDir(outFolder).filePath(name + QStringLiteral(".png")), "png");
    writer.setQuality(0);  // PNG: the strongest compression
    // On a write error the path and reason go to stderr and no success line is printed.
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(writer.fileName()), qPrintable(writer.errorString()));
        ++failures;
        return;
    }
    // One line per picture with its final size, for example "main-window.png 640x396" in the
    // output folder.
    std::printf("%s %dx%d\n", qPrintable(writer.fileName()), image.width(), image.height());
}

// Triggers an action that opens a modal window, takes its picture and closes it again. The action
// may let the event loop run before its window opens (progress), so the window is waited for.
void SaveModal(QAction* action, const QString& name, const std::function<void(QWidget*)>& prepare = {}) {
    // A missing action is reported and counted like a missing window.
    if (action == nullptr) {
        std::fprintf(stderr, "no action for %s\n", qPrintable(name));
        ++failures;
        return;
    }
    // trigger() blocks inside the modal window's own event loop, so the picture has to be taken
    // from a timer that fires inside that loop.
    QTimer poll;
    // Ticks spent without a modal window; 100 ticks of 50 ms allow about five seconds.
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // After the last try the lookup result is still null, so Save records the failure under
        // this name.
        if (modal == nullptr && ++tries < 100)
            return;
        // Stopped first, so the handler cannot run again while Save and close process events.
        poll.stop();
        Settle();
        if (modal != nullptr && prepare)
            prepare(modal);
        Save(modal, name);
        // Rejecting a dialog ends its exec so trigger() returns; any other modal widget is just
        // closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else if (modal != nullptr)
            modal->close();
    });
    poll.start(50);
    action->trigger();
    // Stopped again in case trigger() returned without opening a modal window, so no later tick
    // can capture some other window under this name.
    poll.stop();
    Settle();
}

// Finds the first visible top-level widget of type W. dynamic_cast also works for a W that is not
// a QObject, as with IScheduleWindow below. Hidden windows, such as ones closed earlier, are
// skipped.
template <class W>
W* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<W*>(w); found != nullptr && w->isVisible())
            return found;
    return nullptr;
}

// The sample note book: three folders and a few notes a user might keep.
class TSampleBook {
  public:
    // Keeps references only: the form must outlive this object, and its data module must be
    // created and the base opened before Fill.
    TSampleBook(TfmNorvoABook& form, TfmMainNorvoABook& main) : form_(form), main_(main) {}

    // Folder keys, -1 until Fill has run.
    qint64 work = -1, home = -1, travel = -1;
    // The note that the editor, reminder settings and pop-up pictures all show.
    qint64 report = -1;

    // Must run before BuildFolderTree, or the tree would not list the new folders.
    void Fill() {
        TQuery q(Db());
        // All three folders are added under the key returned by AllNotesKey.
        const qint64 all = main_.AllNotesKey();
        work = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Work"));
        home = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Home"));
        travel = TDataSource_Tree::AddFolderRow(q, all, false, false, true, QStringLiteral("Travel"));
        const QDate today = QDate::currentDate();
        // Dates are relative to the current day, so the pictures always hold notes due today, soon
        // and overdue.
        report =
            Note(work, QStringLiteral("Quarterly report"), 1, 0, today.addDays(2), QTime(10, 0), false, true,
                 QStringLiteral("<p><b>Figures to collect</b></p><ul><li>Sales by region</li>"
                                "<li>Support tickets closed</li><li>Hiring plan</li></ul>"
                                "<p>Send the draft to Anna before the meeting.</p>"));
        Note(work, QStringLiteral("Team meeting"), 2, 4, today, QTime(14, 30), false, true,
             QStringLiteral("<p>Room 3. Agenda: release dates, holidays.</p>"));
        Note(work, QStringLiteral("Renew the software licence"), 0, 0, today.addDays(12), QTime(), false,
             false, QString());
        Note(work, QStringLiteral("Book the conference room"), 3, 3, today.addDays(-1), QTime(9, 0), true,
             false, QString());
        Note(home, QStringLiteral("Call the plumber"), 2, 2, today.addDays(1), QTime(8, 15), false, true,
             QStringLiteral("<p>Kitchen tap drips. Number on the fridge.</p>"));
        Note(home, QStringLiteral("Birthday present for Tom"), 1, 5, today.addDays(20), QTime(), false, false,
             QStringLiteral("<p>Ideas: a board game, a kite.</p>"));
        // An invalid date and time go in as empty, with DATEEMPTY and TIMEEMPTY set.
        Note(travel, QStringLiteral("Passport photos"), 2, 6, QDate(), QTime(), false, false, QString());
        Note(travel, QStringLiteral("Train tickets to the coast"), 1, 3, today.addDays(5), QTime(), false,
             false, QString());
    }

  private:
    // Every statement goes through the connection of the form's data module.
    TDbConnection& Db() { return form_.DataModule()->ADOConnection(); }

    // Inserts one note, with its body and its reminder if asked for, and returns the new key.
    qint64 Note(qint64 folder, const QString& title, int priority, int color, const QDate& date,
                const QTime& time, bool completed, bool remind, const QString& body) {
        // When the date or time is missing, 0 is passed together with the empty flag.
        const double day = date.isValid() ? DayNumbers::FromDate(date) : 0;
        const double moment = time.isValid() ? DayNumbers::FromTime(time) : 0;
        // The folder key goes into CATEGORY, and GUID_ID is built from the title, so each sample
        // title gives a distinct value.
        Db().Execute(
            QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATE_,DATEEMPTY,TIME_,"
                           "TIMEEMPTY,DELETERECORD,ALLCOMPLETE,REMIND,GUID_ID) VALUES (") +
            SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(folder) + QLatin1Char(',') +
            SqlLiterals::Integer(color) + QLatin1Char(',') + SqlLiterals::Integer(priority) +
            QLatin1Char(',') + SqlLiterals::DateOrNull(day, !date.isValid()) + QLatin1Char(',') +
            SqlLiterals::BoolToText(!date.isValid()) + QLatin1Char(',') +
            SqlLiterals::TimeOrNull(moment, !time.isValid()) + QLatin1Char(',') +
            SqlLiterals::BoolToText(!time.isValid()) + QStringLiteral(",FALSE,") +
            SqlLiterals::BoolToText(completed) + QLatin1Char(',') + SqlLiterals::BoolToText(remind) +
            QLatin1Char(',') + SqlLiterals::Text(QStringLiteral("{help-") + title + QLatin1Char('}')) +
            QStringLiteral(");"));
        // Read straight after the insert, before any other statement runs on the connection.
        const qint64 key = Db().LastInsertKey();
        // The body is wrapped in html and body tags and stored as UTF-8 in the NOTE column; an
        // empty body stores nothing.
        if (!body.isEmpty())
            Db().WriteBlob(
                QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key,
                (QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>")).toUtf8());
        // The reminder row is tied to the note by key and record type, and copies the note's date,
        // time and empty flags.
        if (remind) {
            RAlarm a;
            // Starts from ResetAlarm with the current time; only the fields set below differ.
            ResetAlarm(a, QDateTime::currentDateTime());
            a.KEYRECORD = qint32(key);
            a.TYPERECORD = kRecordTypeNote;
            a.Remind.REMIND = true;
            a.Remind.REMINDCOUNT = 15;
            a.DATEBEGIN = day;
            a.DATEBEGINEMPTY = !date.isValid();
            a.TIMEBEGIN = moment;
            a.TIMEBEGINEMPTY = !time.isValid();
            TQuery q(Db());
            TAlarmTransfer::SaveAlarm(q, a);
        }
        return key;
    }

    TfmNorvoABook& form_;
    TfmMainNorvoABook& main_;
};

// Returns 0 when all pictures were saved, 1 when some failed, and 2 when the sample book could not
// be set up.
int Run(const QString& binFolder) {
    // The sample book lives in this folder and is removed with it when Run returns.
    QTemporaryDir work;
    if (!work.isValid())
        return 2;
    const QString templateBase = work.filePath(QStringLiteral("Data.~nnm"));
    // Works on a copy of the program's empty note book, so the copy in the program folder is never
    // written.
    if (!QFile::copy(QDir(binFolder).filePath(QStringLiteral("Data.~nnm")), templateBase)) {
        std::fprintf(stderr, "no template note book in %s\n", qPrintable(binFolder));
        return 2;
    }
    // Owner read and write, so the copy can be filled even when the source file was read-only.
    QFile::setPermissions(templateBase, QFile::ReadOwner | QFile::WriteOwner);
    TfmNorvoABook form(TProgramPaths::InFolder(work.path(), templateBase));
    // No reminder may pop up while the pictures are taken.
    form.AlarmEngineFactory = [](TQuery&) { return std::unique_ptr<IAlarmEngine>(); };
    // The data module has to exist before BaseOpen.
    form.CreateDataModule();
    if (!form.BaseOpen()) {
        std::fprintf(stderr, "the sample note book did not open\n");
        return 2;
    }
    // The main window is only used after BaseOpen has succeeded.
    TfmMainNorvoABook& main = *form.MainWindow();
    TSampleBook book(form, main);
    book.Fill();
    main.BuildFolderTree();
    main.resize(760, 470);
    main.show();
    // Looks up actions by object name; an unknown name gives null, which SaveModal reports.
    const auto act = [&main](const char* name) { return main.findChild<QAction*>(QLatin1String(name)); };
    // The table view supplies the QTableView that the print preview works from.
    if (QAction* table = act("actTable"))
        table->trigger();
    // Selecting the Work folder lists its four notes.
    if (QTreeWidgetItem* item = main.FolderItem(book.work))
        main.FolderTreeWidget()->setCurrentItem(item);
    Settle();
    Save(&main, QStringLiteral("main-window"));

    // Context 0 and the shell's dialogs.
    SaveModal(act("actOptions"), QStringLiteral("options"));
    SaveModal(act("actAbout"), QStringLiteral("about"));
    SaveModal(act("actFieldsList"), QStringLiteral("fields-list"));

    // The print preview of the folder's notes.
    for (QTableView* table : main.findChildren<QTableView*>())
        if (table->isVisible() && table->model() != nullptr) {
            // Gives each visible table a current cell in its first row and a full selection, so
            // the preview has notes to print.
            table->setFocus();
            table->setCurrentIndex(table->model()->index(0, 2));
            table->selectAll();
        }
    // The window's commands follow the focus, which an offscreen window never gets.
    if (QAction* preview = act("actPreview")) {
        // Enabled by hand because the window never gains focus.
        preview->setEnabled(true);
        SaveModal(preview, QStringLiteral("preview"), [](QWidget* window) {
            // The preview may open maximised; a normal state and a fixed size keep the picture
            // small.
            window->setWindowState(Qt::WindowNoState);
            window->resize(600, 560);
        });
    }

    // The exchange masters, on their first page.
    SaveModal(act("actExport"), QStringLiteral("export"));
    SaveModal(act("actImport"), QStringLiteral("import"));
    SaveModal(act("actSynchronization"), QStringLiteral("synchronization"));

    // The note editor, both pages.
    form.OpenNoteEditor(book.report);
    // Lets the editor window appear before TopLevel looks for it.
    Settle();
    if (auto* editor = TopLevel<TfmContact>()) {
        Save(editor, QStringLiteral("note-editor"));
        if (auto* pages = editor->findChild<QTabWidget*>()) {
            // The second page holds the note's text.
            pages->setCurrentIndex(1);
            Save(editor, QStringLiteral("note-editor-text"));
        }
        // Closed, so later TopLevel lookups cannot find it.
        editor->close();
    } else {
        // Records the missing editor as a failure.
        Save(nullptr, QStringLiteral("note-editor"));
    }
    Settle();

    // The reminder settings of that note: the reminder and the repetition pages.
    {
        // Shown with show rather than exec, so the picture can be taken directly without
        // SaveModal.
        TfmAlarmSetting settings(form.DialogEnvironment());
        RAlarm alarm;
        TQuery q(form.DataModule()->ADOConnection());
        // Loads the reminder that Note saved for the report.
        TAlarmTransfer::LoadAlarm(q, book.report, kRecordTypeNote, alarm);
        // A weekly meeting with a program to start, so the pages show what they can do.
        alarm.NOTREPETITION = false;
        alarm.REPETITIONWEEKLY = true;
        alarm.REPETITIONWEEKLYTYPEDAY_1 = true;
        alarm.REPETITIONWEEKLYTYPEDAY_4 = true;
        settings.ShowRecord(alarm);
        settings.AddOrSetActionRow(QStringLiteral("Open the report folder"),
                                   QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("~/Documents/Reports"),
                                   QStringLiteral("~"), 0, -1);
        settings.show();
        // Pages are chosen by object name before each picture.
        settings.ShowPage(QStringLiteral("tsRemindSetting"));
        Save(&settings, QStringLiteral("alarm-settings"));
        settings.ShowPage(QStringLiteral("tsRepetitionSetting"));
        Save(&settings, QStringLiteral("alarm-repetition"));
        settings.ShowPage(QStringLiteral("tsExpiration"));
        Save(&settings, QStringLiteral("alarm-expiration"));
        settings.ShowPage(QStringLiteral("tsActionSetting"));
        Save(&settings, QStringLiteral("alarm-actions"));
    }

    // The pop-up of a due reminder.
    {
        auto* popup = new TfmAlarmTrey(form);
        RAlarmNow entry;
        entry.NoteKey = qint32(book.report);
        entry.RecordType = kRecordTypeNote;
        // Muted, so no sound plays while the pop-up is shown.
        entry.Mute = true;
        entry.RemindAgain = true;
        entry.RemindAgainCount = 10;
        popup->Setup(entry);
        popup->show();
        Save(popup, QStringLiteral("popup"));
        popup->close();
        Settle();
    }

    // Notes for today.
    form.ShowSchedule();
    Settle();
    // The schedule window is found through its interface, then cast to QWidget to be resized and
    // grabbed.
    if (auto* schedule = dynamic_cast<QWidget*>(TopLevel<IScheduleWindow>())) {
        schedule->resize(560, 320);
        Save(schedule, QStringLiteral("schedule"));
        schedule->close();
    } else {
        Save(nullptr, QStringLiteral("schedule"));
    }

    // A folder dialog.
    {
        TQuery q(form.DataModule()->ADOConnection());
        TfmCreateFolder create(q, main.RecycleBinKey(), form.DialogEnvironment());
        create.show();
        Save(&create, QStringLiteral("create-folder"));
    }
    Settle();
    // Any failed picture makes the run end with 1.
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, like the setup failures in Run.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder of the built program> <folder for the pictures>\n", argv[0]);
        return 2;
    }
    // Settings and data of this run only.
    static QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // Separate folders for configuration, data, cache and runtime files inside one temporary home.
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(home.path()).mkpath(QLatin1String(sub));
    // The XDG runtime folder must be accessible by its owner only.
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before QApplication exists, so Qt and the program resolve their settings and data inside
    // the temporary home.
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8().constData(), 1);
    // Offscreen unless the caller chose a platform.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    // A fixed style makes the pictures look the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Must be set before Run, since Save reads it.
    outFolder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outFolder);
    return Run(QString::fromLocal8Bit(argv[1]));
}
