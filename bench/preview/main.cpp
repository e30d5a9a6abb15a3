// norvo-bench-preview BOOK WORKDIR [--notes N] [--runs R] [--screenshots DIR]
//
// Opens a copy of BOOK (left unchanged) in the application form, main window shown offscreen,
// and times the preview of N notes (default 500), the way the Preview command runs it:
//   - preparation: the print document of the N notes built into the main window's print view,
//     with the progress reported per note (printed to stderr every 100 notes);
//   - layout: the preview window taking the document (laying it out on pages) and painting its
//     first page.
// Prints one line per figure, tab-separated, for bench/preview.sh:
//   value  NAME  TEXT  NOTE
//   missed                      a figure missed its goal (preparation + layout under 5 s)
//
// With --screenshots DIR it saves pictures instead: the notes-for-today window with notes on
// several days, a preview of it, and preview pages of the N notes (run under xvfb-run with
// QT_QPA_PLATFORM=xcb for real fonts).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../common/BenchReport.h"
#include "../common/BenchWindowMain.h"
#include "CoreUtils.h"
#include "DayNumbers.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TNorvoApplication.h"
#include "TOptions.h"
#include "TPreviewArea.h"
#include "TPrintContacts.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TdmMainBase.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmPreview.h"
#include "TfmSchedule.h"

namespace {

const char kUsage[] = "usage: norvo-bench-preview BOOK WORKDIR [--notes N] [--runs R] [--screenshots DIR]\n";
constexpr double kGoalSeconds = 5;

// Runs three passes of event processing so that events posted while an earlier pass was handled,
// such as show, layout and repaint, are also handled before a window is grabbed.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

using BenchReport::CpuUs;
using BenchReport::Median;
using BenchReport::Value;

// Converts microseconds to seconds with three decimals, e.g. 1234567 us gives "1.235 s".
QString Seconds(qint64 us) {
    return QString::number(us / 1e6, 'f', 3) + QStringLiteral(" s");
}

// Shows the preparation's progress as the status bar would, every 100 notes.
struct ProgressPrinter : IPrintProgress {
    // A finished report prints the total once. Otherwise a line appears only when current is a
    // multiple of 100, which keeps stderr short for 500 notes.
    void ShowPrintProgress(bool finished, int current, int total) override {
        if (finished)
            std::fprintf(stderr, "  prepared %d notes\n", total);
        else if (current % 100 == 0)
            std::fprintf(stderr, "  preparing for printing %d of %d\n", current, total);
    }
};

class Bench {
  public:
    // Sets up a program folder holding the template note book copied from beside the executable.
    // It then opens a copy of BOOK inside WORKDIR, so BOOK itself is never opened.
    Bench(const QString& book, const QString& work) {
        const QString programDir = QDir(work).filePath(QStringLiteral("program"));
        QDir().mkpath(programDir);
        const QString templateBase = QDir(programDir).filePath(QStringLiteral("Data.~nnm"));
        const QString builtTemplate =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data.~nnm"));
        // The stale file is removed first because QFile::copy does not overwrite an existing
        // destination.
        QFile::remove(templateBase);
        if (!QFile::copy(builtTemplate, templateBase))
            throw std::runtime_error("no template note book beside the program");
        copy_ = QDir(work).filePath(QStringLiteral("preview-book.nnm"));
        QFile::remove(copy_);
        if (!QFile::copy(book, copy_))
            throw std::runtime_error("cannot copy the note book");
        // Makes the copy readable and writable by its owner, whatever permissions the source file
        // had.
        QFile::setPermissions(copy_, QFile::ReadOwner | QFile::WriteOwner);

        // The copy's name is recorded before the form is built and the base is opened.
        TOptions::WriteCurrentBaseName(copy_);
        form_ = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(programDir, templateBase));
        form_->AlarmEngineFactory = nullptr;
        // Any error the form would show in a dialog becomes an exception instead, so the bench
        // stops rather than waiting on a modal dialog.
        form_->ShowErrorDialog = [](const QString& message) {
            throw std::runtime_error("error dialog: " + message.toStdString());
        };
        window_ = form_->MainWindow();
        window_->resize(1100, 700);
        window_->show();
        form_->CreateDataModule();
        // A false result from opening the base aborts the bench before any timing.
        if (!form_->BaseOpen())
            throw std::runtime_error("the note book did not open");
        Settle();
    }
    // The form is released before the copy is deleted, so the note book is no longer in use when
    // it is removed.
    ~Bench() {
        form_.reset();
        QFile::remove(copy_);
    }

    TfmNorvoABook& Form() { return *form_; }
    TfmMainNorvoABook& Window() { return *window_; }
    TDbConnection& Db() { return form_->DataModule()->ADOConnection(); }
    // Looks up the child named rvPrint on every call and throws if the main window has none. The
    // preparation writes into this document and the preview takes it from here.
    QTextDocument& PrintView() {
        auto* view = window_->findChild<QTextBrowser*>(QStringLiteral("rvPrint"));
        if (view == nullptr)
            throw std::runtime_error("the main window has no print view");
        return *view->document();
    }

    // Keys of n notes outside the recycle bin, as the selection hands them over.
    QStringList Keys(int n) {
        // Excludes deleted notes and the recycle bin's category, ordered by key and limited to n.
        // It may return fewer than n keys; Measure rejects that case.
        TQuery q(Db());
        q.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE (DELETERECORD=FALSE)AND(CATEGORY<>") +
                 SqlLiterals::Integer(window_->RecycleBinKey()) + QStringLiteral(") ORDER BY KEY LIMIT ") +
                 SqlLiterals::Integer(n) + QStringLiteral(";"));
        q.Open();
        QStringList keys;
        for (; !q.Eof(); q.Next())
            keys << QString::number(q.AsInteger(0));
        return keys;
    }

    // progress may be null; Screenshots passes null to get no progress output.
    void Prepare(const QStringList& keys, IPrintProgress* progress) {
        TPrintContacts builder(&form_->Texts(), progress);
        builder.BuildPrintDocument(form_->Query(), keys, &PrintView());
    }

  private:
    QString copy_;
    std::unique_ptr<TfmNorvoABook> form_;
    TfmMainNorvoABook* window_ = nullptr;
};

// Each run prepares the document again and builds a fresh preview. Wall and CPU times are kept per
// phase in microseconds, and the medians are reported.
int Measure(Bench& bench, int notes, int runs) {
    const QStringList keys = bench.Keys(notes);
    if (keys.size() < notes)
        throw std::runtime_error("the note book has fewer notes than asked for");
    std::vector<qint64> prepare, layout, prepareCpu, layoutCpu;
    int pages = 0;
    ProgressPrinter progress;
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, runs);
        QElapsedTimer timer;
        timer.start();
        qint64 cpu = CpuUs();
        bench.Prepare(keys, &progress);
        prepare.push_back(timer.nsecsElapsed() / 1000);
        prepareCpu.push_back(CpuUs() - cpu);

        // The preview is constructed before the timer restarts, so its construction is not counted
        // in layout.
        TfmPreview preview(bench.Form().DialogEnvironment(), [] {});
        preview.resize(1100, 800);
        timer.restart();
        cpu = CpuUs();
        preview.TakeDocument(bench.PrintView());
        preview.show();
        // Grabbing forces a paint of the shown first page, which closes the layout figure.
        preview.grab();  // the first page painted
        layout.push_back(timer.nsecsElapsed() / 1000);
        layoutCpu.push_back(CpuUs() - cpu);
        // Only the last run's page count is reported.
        pages = preview.PageCount();
        std::fprintf(stderr, "  laid out %d pages\n", pages);
    }
    // The goal compares the sum of the two medians. For example, a 3.2 s preparation and a 1.5 s
    // layout give 4.7 s, which is under 5 s, so the goal is met.
    const qint64 p = Median(prepare), l = Median(layout);
    const QString n = QString::number(notes);
    Value(QStringLiteral("preview: preparation of %1 notes").arg(n), Seconds(p),
          QStringLiteral("median; CPU %1").arg(Seconds(Median(prepareCpu))));
    Value(QStringLiteral("preview: layout of %1 pages, first painted").arg(pages), Seconds(l),
          QStringLiteral("median; CPU %1").arg(Seconds(Median(layoutCpu))));
    const bool met = (p + l) / 1e6 < kGoalSeconds;
    Value(QStringLiteral("preview: %1 notes in all").arg(n), Seconds(p + l),
          QStringLiteral("< %1 s  %2")
              .arg(kGoalSeconds)
              .arg(met ? QStringLiteral("met") : QStringLiteral("MISSED")));
    // bench/preview.sh reads this "missed" line. The return value stays 0 either way.
    if (!met)
        std::printf("missed\n");
    return 0;
}

// Grabs the widget into a picture file under dir, prints its path on stdout, and throws if saving
// fails.
void Save(QWidget& widget, const QString& dir, const char* name) {
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (!widget.grab().save(path))
        throw std::runtime_error("cannot save " + path.toStdString());
    std::printf("%s\n", qPrintable(path));
}

// Adds sample notes to the copied book, then saves the notes-for-today window, its preview, and
// two views of the preview of the N notes.
int Screenshots(Bench& bench, int notes, const QString& dir) {
    QDir().mkpath(dir);
    // A handful of notes on the coming days, some with a time, one completed.
    const QDate today = QDate::currentDate();
    const struct {
        const char* title;
        int day;
        // An hour of -1 marks a note with no time. The insert below then stores a time of 0 with
        // TIMEEMPTY set true.
        int hour, minute;  // -1: no time
        bool complete;
    } samples[] = {{"Team meeting about the quarterly report", 0, 9, 5, false},
                   {"Call the printer service", 0, 11, 30, false},
                   {"Water the plants", 0, -1, 0, true},
                   {"Dentist", 1, 15, 0, false},
                   {"Send the invoices", 1, -1, 0, false},
                   {"Birthday present for Anna", 3, 18, 45, false},
                   {"Review the release notes", 4, 10, 0, false}};
    // Each sample goes into the all-notes category, dated today plus its day offset, with
    // TIMEEMPTY true exactly when it has no time.
    for (const auto& s : samples) {
        const bool timed = s.hour >= 0;
        bench.Db().Execute(
            QStringLiteral(
                "INSERT INTO TBNOTE (TITLE,CATEGORY,COLOR,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,"
                "ALLCOMPLETE,DELETERECORD,GUID_ID) VALUES (") +
            SqlLiterals::Text(QString::fromUtf8(s.title)) + QLatin1Char(',') +
            SqlLiterals::Integer(bench.Window().AllNotesKey()) + QStringLiteral(",2,3,") +
            SqlLiterals::Date(DayNumbers::FromDate(today.addDays(s.day))) + QStringLiteral(",FALSE,") +
            SqlLiterals::Time(timed ? DayNumbers::FromTime(QTime(s.hour, s.minute)) : 0) + QLatin1Char(',') +
            SqlLiterals::BoolToText(!timed) + QLatin1Char(',') + SqlLiterals::BoolToText(s.complete) +
            QStringLiteral(",FALSE,") + SqlLiterals::Text(CoreUtils::NewGuidString()) + QStringLiteral(");"));
    }
    // Shown at a fixed size and settled before grabbing, so the grab holds the painted notes.
    auto* schedule = new TfmSchedule(bench.Form());
    schedule->resize(520, 560);
    schedule->show();
    Settle();
    Save(*schedule, dir, "schedule.png");

    // The schedule as it goes to the preview.
    TfmSchedule::CopyDocument(*schedule->View()->document(), bench.PrintView());
    {
        // Scoped so this preview is gone before the notes' preview below is built.
        TfmPreview preview(bench.Form().DialogEnvironment(), [] {});
        preview.resize(1100, 800);
        preview.TakeDocument(bench.PrintView());
        preview.show();
        Settle();
        Save(preview, dir, "preview-schedule.png");
    }
    // The schedule is closed and its events settled before the notes are prepared into the same
    // print view.
    schedule->close();
    Settle();

    // A null progress means the preparation prints nothing here.
    bench.Prepare(bench.Keys(notes), nullptr);
    TfmPreview preview(bench.Form().DialogEnvironment(), [] {});
    preview.resize(1100, 800);
    preview.TakeDocument(bench.PrintView());
    preview.show();
    Settle();
    Save(preview, dir, "preview-notes-full-page.png");
    // Moves to page 2 and switches the preview area to page-width zoom for the second picture.
    preview.GoToPage(2);
    preview.findChild<TPreviewArea*>()->SetZoomMode(TPreviewArea::ZoomMode::PageWidth);
    Settle();
    Save(preview, dir, "preview-notes-page-width.png");
    return 0;
}

}  // namespace

// Defaults of 3 runs and 500 notes are set before parsing, so the command line can override them.
// A failed parse exits with 2.
int main(int argc, char** argv) {
    BenchWindowMain::ROptions options;
    options.runs = 3;
    options.notes = 500;
    if (!BenchWindowMain::Parse(argc, argv, kUsage, options))
        return 2;
    BenchWindowMain::PrepareEnvironment(options);
    // The application object must exist before Bench builds any widget inside Run.
    TNorvoApplication app(argc, argv);
    BenchWindowMain::SetApplicationNames();
    return BenchWindowMain::Run("norvo-bench-preview", [&] {
        Bench bench(options.book, options.work);
        // A non-empty screenshots directory selects pictures instead of timings.
        return options.screenshots.isEmpty() ? Measure(bench, options.notes, options.runs)
                                             : Screenshots(bench, options.notes, options.screenshots);
    });
}
