/*
 * Drives the schedule window, which renders a day's notes and the following days into a text
 * browser, with a fixture note book around a fixed Sunday. Each window gets its clock as a lambda
 * that reads the fixture's `today`, so a test can move the clock after the window is open. One
 * test checks QuickDate's date arithmetic on its own. The others open windows, trigger their
 * actions by object name, and read the rendered plain text, options, placement, opened editors and
 * print output. Settle() runs after each step so that rendering, closing and deferred deletes have
 * finished before anything is checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>

#include "DayNumbers.h"
#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "IScheduleWindow.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmSchedule.h"

namespace {

// Sunday 9 June 2024 is "today" unless a test moves the clock.
const QDate kSunday(2024, 6, 9);

// The application form on a small note book with notes around today:
//   Standup   today 09:05          Quiet     today, no time
//   Finished  today, completed     Binned    today, in the recycle bin
//   Review    today + 2            Beyond    today + 5 (outside the five days)
//   Kickoff   Monday 10 June, no time          Undated  no date
class TfmScheduleTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* main = nullptr;
    QStringList errors;
    // The value every window's clock returns; tests may change it mid-test.
    QDate today = kSunday;
    qint64 standup = -1, quiet = -1, finished = -1, binned = -1, review = -1, kickoff = -1;

    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        const QString templateBase = QDir(dir.path()).filePath(QStringLiteral("Data.~nnm"));
        TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        main = form->MainWindow();
        form->ShowErrorDialog = [this](const QString& message) { errors << message; };
        form->Beep = [] {};
        // The factory returns an empty pointer, so no alarm engine takes part in these tests.
        form->AlarmEngineFactory = [](TQuery&) { return std::unique_ptr<IAlarmEngine>(); };
        form->CreateDataModule();
        ASSERT_TRUE(form->BaseOpen());
        const qint64 all = main->AllNotesKey();
        // The recycle bin must exist, since the Binned note is filed there.
        ASSERT_NE(main->RecycleBinKey(), -1);
        standup = AddNote("Standup", all, today, QTime(9, 5), false);
        quiet = AddNote("Quiet", all, today, QTime(), false);
        finished = AddNote("Finished", all, today, QTime(8, 0), true);
        binned = AddNote("Binned", main->RecycleBinKey(), today, QTime(10, 0), false);
        review = AddNote("Review", all, today.addDays(2), QTime(14, 30), false);
        AddNote("Beyond", all, today.addDays(5), QTime(), false);
        kickoff = AddNote("Kickoff", all, QDate(2024, 6, 10), QTime(), false);
        AddNote("Undated", all, QDate(), QTime(), false);
    }
    void TearDown() override {
        // Menus are top-level widgets too: collect first, as deleting a window deletes its menus.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<IScheduleWindow*>(w) != nullptr)
                windows << w;
        // A QPointer whose window was already deleted along with another window is null, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        form.reset();
        ClearSettings();
    }
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TDbConnection& Db() { return form->DataModule()->ADOConnection(); }
    // A missing date or time is stored as 0, with its EMPTY column set to TRUE. QTime(), for
    // example, gives TIME_ 0 and TIMEEMPTY TRUE. Titles must differ, because the GUID is built
    // from them.
    qint64 AddNote(const char* title, qint64 folder, const QDate& date, const QTime& time, bool complete) {
        Db().Execute(
            QStringLiteral(
                "INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,"
                "ALLCOMPLETE,DELETERECORD,GUID_ID) VALUES (") +
            SqlLiterals::Text(QString::fromUtf8(title)) + QLatin1Char(',') + SqlLiterals::Integer(folder) +
            QStringLiteral(",2,3,") + SqlLiterals::Date(date.isValid() ? DayNumbers::FromDate(date) : 0) +
            QLatin1Char(',') + SqlLiterals::BoolToText(!date.isValid()) + QLatin1Char(',') +
            SqlLiterals::Time(time.isValid() ? DayNumbers::FromTime(time) : 0) + QLatin1Char(',') +
            SqlLiterals::BoolToText(!time.isValid()) + QLatin1Char(',') + SqlLiterals::BoolToText(complete) +
            QStringLiteral(",FALSE,") +
            SqlLiterals::Text(QStringLiteral("{G-") + QString::fromUtf8(title) + "}") + QStringLiteral(");"));
        return Db().LastInsertKey();
    }

    // A schedule window whose clock reads `today`.
    QPointer<TfmSchedule> Open() {
        // The lambda reads `today` on each call instead of copying it, which lets a test move the
        // clock later.
        auto* w = new TfmSchedule(*form, [this] { return today; });
        // Settle after show, so the first render has happened before the caller reads the text.
        w->show();
        Settle();
        return w;
    }
    // The rendered schedule as plain text, which most checks search.
    static QString Text(const TfmSchedule* w) { return w->View()->document()->toPlainText(); }
    // Looks the action up by object name, fails the test when it is missing, and lets the result
    // settle.
    static void Trigger(TfmSchedule* w, const char* name) {
        QAction* a = w->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        Settle();
    }
    // Counts only visible top-level schedule windows, so a closed one still waiting for deletion
    // is not counted.
    static int ScheduleWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<IScheduleWindow*>(w) != nullptr && w->isVisible())
                ++n;
        return n;
    }
};

TEST(TfmScheduleQuickDate, ItemsLeadToTheirDays) {
    const QDate monday(2024, 6, 10), wednesday(2024, 6, 12);
    // Item numbers as the cases use them: 0 is today, 1 to 7 are that many days ahead, and 8 to 14
    // are the next Monday to Sunday. The same weekday as `today` means a week on, so on a
    // Wednesday, item 8 (Monday) gives five days later.
    const struct {
        QDate today;
        int item;
        QDate expected;
    } cases[] = {
        {kSunday, 0, kSunday},                          // Today
        {kSunday, 1, kSunday.addDays(1)},               // Tomorrow
        {kSunday, 2, kSunday.addDays(2)},               // in 2 days
        {kSunday, 6, kSunday.addDays(6)},               // in 6 days
        {kSunday, 7, kSunday.addDays(7)},               // in one week
        {kSunday, 8, monday},                           // next Monday on a Sunday: the day after
        {monday, 8, monday.addDays(7)},                 // next Monday on a Monday: a week on
        {wednesday, 10, wednesday.addDays(7)},          // next Wednesday on a Wednesday
        {wednesday, 8, wednesday.addDays(5)},           // next Monday on a Wednesday
        {kSunday, 14, kSunday.addDays(7)},              // next Sunday on a Sunday
        {QDate(2024, 12, 30), 14, QDate(2025, 1, 12)},  // across the year's end
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmSchedule::QuickDate(c.item, c.today), c.expected)
            << "item " << c.item << " on " << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(TfmScheduleTest, ShowsTheNotesOfTheFiveDaysThatTakePart) {
    QPointer<TfmSchedule> w = Open();
    const QString text = Text(w);
    EXPECT_TRUE(text.startsWith(QLatin1String("Notes\nToday\n"))) << text.toStdString();
    // The time column is padded; "..." is checked alongside the note that has no time.
    for (const char* shown : {"Standup", "  09:05    ", "Quiet", "...", "Finished", "Review", "14:30"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    // Notes in the recycle bin, beyond the five days or without a date are left out.
    for (const char* hidden : {"Binned", "Beyond", "Undated"})
        EXPECT_FALSE(text.contains(QLatin1String(hidden))) << hidden;
    // Monday's note sits under the tomorrow heading.
    const qsizetype tomorrow = text.indexOf(QLatin1String("\nTomorrow\n"));
    // Headings and notes are checked by their order in the text: the tomorrow heading follows
    // today's notes, and Kickoff follows that heading.
    EXPECT_GT(tomorrow, text.indexOf(QLatin1String("Finished")));
    EXPECT_GT(text.indexOf(QLatin1String("Kickoff")), tomorrow);
    EXPECT_GT(text.indexOf(QLatin1String(" ( Tuesday ) ")), text.indexOf(QLatin1String("Kickoff")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Notes for today"));
    EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("cxDateBusinessToday"))->date(), today);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TfmScheduleTest, DayActionsMoveTheDateEditAndRenderThatDay) {
    QPointer<TfmSchedule> w = Open();
    // On the fixture's Sunday, next Monday is the following day, so that day becomes the first one
    // shown.
    Trigger(w, "actWWDNextMonday");  // on a Sunday: tomorrow
    EXPECT_EQ(w->Day(), QDate(2024, 6, 10));
    EXPECT_TRUE(Text(w).contains(QLatin1String("Kickoff")));
    EXPECT_FALSE(Text(w).contains(QLatin1String("Standup")));  // Sunday is no longer shown
    EXPECT_FALSE(Text(w).contains(QLatin1String("Today")));

    Trigger(w, "actPriorDate");
    EXPECT_EQ(w->Day(), today);
    Trigger(w, "actNextDate");
    Trigger(w, "actNextDate");
    EXPECT_EQ(w->Day(), today.addDays(2));
    Trigger(w, "actWWDInOneWeek");
    EXPECT_EQ(w->Day(), today.addDays(7));
    // A week on from the fixture day, no note falls within the days shown.
    EXPECT_TRUE(Text(w).contains(QLatin1String("The nearest days there are no notes")));

    // The window reads the clock again, so on a Monday next Monday is a week on.
    today = QDate(2024, 6, 10);  // the clock moves on to a Monday
    Trigger(w, "actWWDNextMonday");
    EXPECT_EQ(w->Day(), QDate(2024, 6, 17));
}

TEST_F(TfmScheduleTest, TodayWhileTodayIsShownDoesNotRenderAgain) {
    QPointer<TfmSchedule> w = Open();
    int renders = 0;
    // Counts changes to the rendered document, so each render shows up as at least one increment.
    QObject::connect(w->View()->document(), &QTextDocument::contentsChanged, [&renders] { ++renders; });
    Trigger(w, "actWWDToday");
    // Neither the action nor the button renders again while today is already shown.
    EXPECT_EQ(renders, 0);
    w->findChild<QPushButton*>(QStringLiteral("btnToday"))->click();
    Settle();
    EXPECT_EQ(renders, 0);

    Trigger(w, "actNextDate");
    EXPECT_GT(renders, 0);
    renders = 0;
    Trigger(w, "actWWDToday");
    EXPECT_GT(renders, 0);
    EXPECT_EQ(w->Day(), today);
}

TEST_F(TfmScheduleTest, ShowCompletedSwitchesAtOnceAndIsRemembered) {
    QPointer<TfmSchedule> w = Open();
    QAction* show = w->findChild<QAction*>(QStringLiteral("actShowCompletedSchedule"));
    ASSERT_TRUE(show->isChecked());  // the default
    EXPECT_TRUE(Text(w).contains(QLatin1String("Finished")));
    // Triggering toggles the checkable action and renders again at once, without the completed
    // note.
    Trigger(w, "actShowCompletedSchedule");
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(Text(w).contains(QLatin1String("Finished")));
    EXPECT_TRUE(Text(w).contains(QLatin1String("Standup")));

    w->close();
    Settle();
    // Closing deletes the window, and Settle delivers that deletion.
    EXPECT_TRUE(w.isNull());  // frees itself
    // The unchecked state is written to the options on close and read back by the next window.
    EXPECT_FALSE(TOptions::ReadOptionBool(QStringLiteral("actShowCompletedSchedule"), true));

    QPointer<TfmSchedule> again = Open();
    EXPECT_FALSE(again->findChild<QAction*>(QStringLiteral("actShowCompletedSchedule"))->isChecked());
    EXPECT_FALSE(Text(again).contains(QLatin1String("Finished")));
}

TEST_F(TfmScheduleTest, PlacementIsSavedOnCloseAndRestored) {
    QPointer<TfmSchedule> w = Open();
    w->move(30, 40);
    w->resize(410, 320);
    Settle();
    w->close();
    Settle();
    const TOptions::Bounds saved =
        TOptions::ReadBounds(TOptions::ScheduleGroup(QStringLiteral("fmSchedule")));
    EXPECT_EQ(saved.Left, 30);
    EXPECT_EQ(saved.Top, 40);
    EXPECT_EQ(saved.Width, 410);
    EXPECT_EQ(saved.Height, 320);

    QPointer<TfmSchedule> again = Open();
    EXPECT_EQ(again->pos(), QPoint(30, 40));
    EXPECT_EQ(again->size(), QSize(410, 320));
    again->close();
    Settle();

    // Bounds that no longer fit the desktop leave the window at its own size.
    TOptions::WriteBounds(TOptions::ScheduleGroup(QStringLiteral("fmSchedule")), {-5, 40, 410, 320});
    QPointer<TfmSchedule> third = Open();
    EXPECT_NE(third->size(), QSize(410, 320));
}

TEST_F(TfmScheduleTest, ClickedNoteLinkOpensItsEditorAndOtherLinksNothing) {
    QPointer<TfmSchedule> w = Open();
    QTextBrowser* view = w->View();
    // Click the middle of the title "Review".
    const int at = view->document()->toPlainText().indexOf(QLatin1String("Review"));
    ASSERT_GE(at, 0);
    QTextCursor cursor(view->document());
    // Three characters in lands inside the title's link, not on its edge.
    cursor.setPosition(at + 3);
    const QPoint point = view->cursorRect(cursor).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    Settle();
    EXPECT_TRUE(form->FindNoteEditor(review, false));
    EXPECT_FALSE(form->FindNoteEditor(standup, false));

    // A bare scheme, a key that is not a number, and a web link open no editor.
    for (const char* link : {"note:", "note:abc", "https://example.org/"}) {
        Q_EMIT view->anchorClicked(QUrl(QString::fromLatin1(link)));
        Settle();
    }
    EXPECT_FALSE(form->FindNoteEditor(standup, false));
    // The time link of a note without a time opens that note as well.
    Q_EMIT view->anchorClicked(QUrl(QStringLiteral("note:-%1").arg(quiet)));
    Settle();
    EXPECT_TRUE(form->FindNoteEditor(quiet, false));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TfmScheduleTest, PrintAndPreviewTakeExactlyWhatIsShown) {
    QPointer<TfmSchedule> w = Open();
    // Hides completed notes first, so the preview and print can be compared with the changed view
    // rather than with the default.
    Trigger(w, "actShowCompletedSchedule");  // what is shown, not what could be
    QString previewed;
    // Captures the document handed to the preview instead of opening a preview window.
    form->PreviewWindow = [&previewed](QTextDocument& document, QWidget*) { previewed = document.toHtml(); };
    Trigger(w, "actPreviewSchedule");
    EXPECT_EQ(previewed, w->View()->document()->toHtml());
    EXPECT_FALSE(previewed.contains(QLatin1String("Finished")));

    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("schedule.pdf"));
    QString job;
    // Stands in for the printer dialog: it checks the page count, keeps the job name, and sends
    // the output to a PDF file. Returning true lets printing go ahead.
    main->ChoosePrinter = [&](QPrinter& printer, int pages) {
        EXPECT_EQ(pages, 1);
        job = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    Trigger(w, "actPrintSchedule");
    EXPECT_EQ(job, QStringLiteral("Norvo Note Manager"));
    EXPECT_TRUE(TestSupport::ReadAll(pdf).startsWith("%PDF"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TfmScheduleTest, ChosenLanguageRelabelsTheWindowAndRendersAgain) {
    QPointer<TfmSchedule> w = Open();
    Trigger(w, "actShowCompletedSchedule");
    // A language file in INI form: section names follow object names or text groups, and each key
    // replaces one text.
    const QString file = TestSupport::WriteFile(
        dir.path(), QStringLiteral("Deutsch.lng"),
        "[LNG]\nLanguageName=Deutsch\n[fmSchedule]\nCaption=Notizen f\xc3\xbcr heute\n"
        "[actPriorDate]\nCaption=Voriger Tag\n[DateTimeMenu]\nMondey=Montag\nIndate=In\n"
        "[BusinessToday_TEXT]\nOther_const_BusinessToday=Notizen\nToday_const_BusinessToday=Heute\n");
    form->SetLanguage(file);
    Settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Notizen f\u00fcr heute"));
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("actPriorDate"))->text(), QStringLiteral("Voriger Tag"));
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("actPriorDate"))->toolTip(),
              QStringLiteral("Voriger Tag"));
    // The Monday action takes its caption from the Mondey key of the DateTimeMenu section.
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("actWWDNextMonday"))->text(), QStringLiteral("Montag"));
    // Entries the file lacks keep their English texts.
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("actWWDInOneWeek"))->text(), QStringLiteral("OneWeek"));
    // The rendered headings come from the BusinessToday_TEXT section.
    EXPECT_TRUE(Text(w).startsWith(QLatin1String("Notizen\nHeute\n"))) << Text(w).toStdString();
    EXPECT_FALSE(Text(w).contains(QLatin1String("Finished")));  // still without completed notes
}

TEST_F(TfmScheduleTest, OneWindowRefreshedByTheApplicationFormAndClosedByEscape) {
    int created = 0;
    // Counts how often the form builds a schedule window, to prove the second ShowSchedule reuses
    // the first window.
    form->ScheduleWindowFactory = [this, &created](TfmNorvoABook& f) -> QWidget* {
        ++created;
        return new TfmSchedule(f, [this] { return today; });
    };
    form->ShowSchedule();
    form->ShowSchedule();
    Settle();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(ScheduleWindows(), 1);
    TfmSchedule* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TfmSchedule*>(top))
            w = s;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(form->WindowList().size(), 1 + 1);  // the main window's entry and this one

    AddNote("Late addition", main->AllNotesKey(), today, QTime(18, 0), false);
    // The schedule does not notice the insert by itself; RefreshSchedule makes it render again.
    EXPECT_FALSE(Text(w).contains(QLatin1String("Late addition")));
    form->RefreshSchedule();
    EXPECT_TRUE(Text(w).contains(QLatin1String("Late addition")));

    QPointer<TfmSchedule> guard = w;
    // Escape on the view closes the window, which deletes itself and takes its entry off the
    // form's window list.
    QTest::keyClick(w->View(), Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(ScheduleWindows(), 0);
    EXPECT_EQ(form->WindowList().size(), 1);
}

}  // namespace
