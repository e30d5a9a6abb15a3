// norvo-bench-masters BOOK WORKDIR [--runs N] [--screenshots DIR]
//
// Opens a copy of BOOK (left unchanged) in the real program, offscreen, and times each master's
// run (from the click that starts it to its end page, the reload of the note book included)
// beside the core worker doing the same work on its own connection:
//   - the export of every note to a CSV file (TExportToCSV);
//   - the import of that CSV file into the note book (TGetFieldsAsImport);
//   - the import of BOOK as a note book (TImportNorvo);
//   - the synchronisation of the note book with an empty one (TSynh).
// Prints one line per figure, tab-separated:
//   row    NAME  OURS_US  BASE_US  GOAL     a time beside its baseline
//   value  NAME  TEXT     NOTE              a figure without a baseline
// bench/masters.sh turns them into a table.
//
// With --screenshots DIR it saves every page of the three masters as PNG files instead (run it
// under xvfb-run with QT_QPA_PLATFORM=xcb for real fonts).

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../common/BenchReport.h"
#include "../common/BenchWindowMain.h"
#include "ITextSource.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TExportToCSV.h"
#include "TFillFields.h"
#include "TGetFieldsAsImport.h"
#include "TImportNorvo.h"
#include "TMainExchangeHost.h"
#include "TNorvoApplication.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TSynh.h"
#include "TdmMainBase.h"
#include "TfmExport.h"
#include "TfmInport.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmSinhronizationMaster.h"

namespace {

const char kUsage[] = "usage: norvo-bench-masters BOOK WORKDIR [--runs N] [--screenshots DIR]\n";
// The masters may add at most this much to the worker's time.
const char kGoal[] = "1.2";

using BenchReport::Median;
using BenchReport::Row;
using BenchReport::TimeUs;
using BenchReport::Value;

void Copy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

qint64 Count(TDbConnection& db) {
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;"));
    q.Open();
    return q.AsInteger(0);
}

class Bench {
  public:
    Bench(const QString& book, const QString& work) : book_(book), work_(work) {
        const QString programDir = Path(QStringLiteral("program"));
        QDir().mkpath(programDir);
        template_ = QDir(programDir).filePath(QStringLiteral("Data.~nnm"));
        Copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data.~nnm")), template_);
        open_ = Path(QStringLiteral("masters-book.nnm"));
        Copy(book_, open_);

        TOptions::WriteCurrentBaseName(open_);
        TOptions::WriteActivePage(QStringLiteral("tsTable"));
        form_ = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(programDir, template_));
        window_ = form_->MainWindow();
        window_->ShowBox = [](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            std::fprintf(stderr, "norvo-bench-masters: %s\n", qPrintable(text));
            return QMessageBox::Ok;
        };
        form_->AlarmEngineFactory = nullptr;
        form_->ShowErrorDialog = [](const QString& message) {
            throw std::runtime_error("error dialog: " + message.toStdString());
        };
        window_->resize(1100, 700);
        window_->show();
        form_->CreateDataModule();
        if (!form_->BaseOpen())
            throw std::runtime_error("the note book did not open");
        host_ = std::make_unique<TMainExchangeHost>(*form_);
        Settle();
    }

    ~Bench() {
        form_.reset();
        QFile::remove(open_);
    }

    QString Path(const QString& name) const { return QDir(work_).filePath(name); }
    const QString& Book() const { return book_; }
    const QString& Template() const { return template_; }
    const QString& OpenBook() const { return open_; }
    TfmMainNorvoABook* Window() const { return window_; }
    const ITextSource& Texts() const { return form_->Texts(); }

    void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The open note book back to a fresh copy of BOOK (or of the file given).
    void ResetOpenBook(const QString& from = QString()) {
        host_->CloseBase();
        Copy(from.isEmpty() ? book_ : from, open_);
        if (!host_->OpenBase(open_))
            throw std::runtime_error("the note book did not open again");
        Settle();
    }

    // What the import and synchronisation masters do after their work.
    void Reload() {
        const QString name = host_->CurrentBaseName();
        host_->CloseBase();
        if (!host_->OpenBase(name))
            throw std::runtime_error("the note book did not open again");
    }

    template <typename Master>
    std::unique_ptr<Master> Open() {
        auto master = std::make_unique<Master>(*host_, window_);
        master->ShowBox = [](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            std::fprintf(stderr, "norvo-bench-masters: %s\n", qPrintable(text));
            return QMessageBox::Yes;
        };
        master->show();
        Settle();
        return master;
    }

    static void Click(QWidget* master, const char* name) {
        auto* button = master->findChild<QPushButton*>(QLatin1String(name));
        if (button == nullptr || !button->isEnabled())
            throw std::runtime_error(std::string("cannot press ") + name);
        button->click();
    }
    static void SetText(QWidget* master, const char* name, const QString& text) {
        auto* edit = master->findChild<QLineEdit*>(QLatin1String(name));
        if (edit == nullptr)
            throw std::runtime_error(std::string("no edit ") + name);
        edit->setText(text);
    }

    // Each master stopped on the page before its run.
    std::unique_ptr<TfmExport> ExportReady(const QString& out) {
        QFile::remove(out);
        auto m = Open<TfmExport>();
        Click(m.get(), "btnNextMaster");
        SetText(m.get(), "edF1", out);
        return m;
    }
    std::unique_ptr<TfmInport> ImportReady(int type, const QString& file) {
        auto m = Open<TfmInport>();
        m->findChild<QListWidget*>(QStringLiteral("cxFileType"))->setCurrentRow(type);
        Click(m.get(), "btnNextMaster");
        SetText(m.get(), "edF1", file);
        Click(m.get(), "btnNextMaster");
        if (type == TfmInport::TextFile)
            Click(m.get(), "btnNextMaster");
        return m;
    }
    std::unique_ptr<TfmSinhronizationMaster> SyncReady(const QString& second) {
        auto m = Open<TfmSinhronizationMaster>();
        Click(m.get(), "btnNextMaster");
        SetText(m.get(), "edF2", second);
        return m;
    }

  private:
    QString book_;
    QString work_;
    QString template_;
    QString open_;
    std::unique_ptr<TfmNorvoABook> form_;
    TfmMainNorvoABook* window_ = nullptr;
    std::unique_ptr<TMainExchangeHost> host_;
};

// Medians of one master against its worker: wall-clock and CPU time.
struct RPair {
    qint64 ours = 0, base = 0, oursCpu = 0, baseCpu = 0;
};

// ours and base `runs` times each, alternating which goes first; each setup runs untimed before
// its run.
RPair Pair(int runs, const std::function<void()>& setupOurs, const std::function<void()>& ours,
           const std::function<void()>& setupBase, const std::function<void()>& base) {
    std::vector<qint64> o, b, oc, bc;
    const auto runOurs = [&] {
        setupOurs();
        qint64 cpu = 0;
        o.push_back(TimeUs(ours, &cpu));
        oc.push_back(cpu);
    };
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0)
            runOurs();
        setupBase();
        qint64 cpu = 0;
        b.push_back(TimeUs(base, &cpu));
        bc.push_back(cpu);
        if (i % 2 == 1)
            runOurs();
    }
    return {Median(o), Median(b), Median(oc), Median(bc)};
}

// The wall-clock row with its goal, and the CPU times beside it: on a loaded machine the wall
// clock also measures waiting for the disk and the processor.
void Rows(const QString& name, const RPair& p) {
    Row(name, p.ours, p.base, kGoal);
    Row(name + QStringLiteral(", CPU time"), p.oursCpu, p.baseCpu, "");
}

template <typename Master>
void Finish(std::unique_ptr<Master>& master, int expectedPage) {
    if (master->CurrentPage() != expectedPage)
        throw std::runtime_error("the master did not reach its end page");
    master.reset();
}

int Measure(Bench& bench, int runs) {
    TDbConnection probe;
    probe.Open(bench.Book());
    const qint64 notes = Count(probe);
    probe.Close();
    Value(QStringLiteral("masters: notes in the note book"), QString::number(notes), QString());

    const QString csvOurs = bench.Path(QStringLiteral("ours.csv"));
    const QString csvBase = bench.Path(QStringLiteral("base.csv"));
    const QString baseBook = bench.Path(QStringLiteral("base-book.nnm"));
    const QString empty = bench.Path(QStringLiteral("empty.nnm"));

    // Export.
    std::unique_ptr<TfmExport> exportMaster;
    TDbConnection baseDb;
    const RPair exportOurs = Pair(
        runs, [&] { exportMaster = bench.ExportReady(csvOurs); },
        [&] {
            Bench::Click(exportMaster.get(), "btnNextMaster");
            Finish(exportMaster, TfmExport::EndPageIndex);
        },
        [&] {
            QFile::remove(csvBase);
            baseDb.Close();
            Copy(bench.Book(), baseBook);
            baseDb.Open(baseBook);
        },
        [&] {
            TQuery q(baseDb);
            TExportToCSV(bench.Texts()).ExportNotes(q, csvBase);
        });
    baseDb.Close();
    Rows(QStringLiteral("export master (CSV)"), exportOurs);

    // CSV import of the exported file.
    std::unique_ptr<TfmInport> importMaster;
    const RPair csvOursUs = Pair(
        runs,
        [&] {
            bench.ResetOpenBook();
            importMaster = bench.ImportReady(TfmInport::TextFile, csvBase);
        },
        [&] {
            Bench::Click(importMaster.get(), "btnNextMaster");
            Finish(importMaster, TfmInport::EndPageIndex);
        },
        [&] {
            baseDb.Close();
            Copy(bench.Book(), baseBook);
            baseDb.Open(baseBook);
        },
        [&] {
            TFillFields fields(bench.Texts());
            fields.LoadFieldMap(csvBase);
            TQuery q(baseDb);
            TGetFieldsAsImport import(q);
            import.ImportFile(csvBase, 1, fields.Rows());
        });
    baseDb.Close();
    Rows(QStringLiteral("import master (CSV)"), csvOursUs);

    // Note-book import of BOOK.
    const RPair bookOurs = Pair(
        runs,
        [&] {
            bench.ResetOpenBook();
            importMaster = bench.ImportReady(TfmInport::NoteBookFile, bench.Book());
        },
        [&] {
            Bench::Click(importMaster.get(), "btnNextMaster");
            Finish(importMaster, TfmInport::EndPageIndex);
        },
        [&] {
            baseDb.Close();
            Copy(bench.Book(), baseBook);
            baseDb.Open(baseBook);
        },
        [&] {
            TDbConnection source;
            TImportNorvo import(baseDb, source);
            import.ImportNoteBook(bench.Book(), 1);
        });
    baseDb.Close();
    Rows(QStringLiteral("import master (note book)"), bookOurs);

    // Synchronisation with an empty note book: every note goes over.
    std::unique_ptr<TfmSinhronizationMaster> syncMaster;
    const RPair syncOurs = Pair(
        runs,
        [&] {
            bench.ResetOpenBook();
            Copy(bench.Template(), empty);
            syncMaster = bench.SyncReady(empty);
        },
        [&] {
            Bench::Click(syncMaster.get(), "btnNextMaster");
            Finish(syncMaster, TfmSinhronizationMaster::EndPageIndex);
        },
        [&] {
            Copy(bench.Book(), baseBook);
            Copy(bench.Template(), empty);
        },
        [&] {
            TDbConnection first, second;
            TSynh synh(first, second, bench.Texts());
            synh.Synchronize(baseBook, empty);
        });
    Rows(QStringLiteral("synchronisation master"), syncOurs);

    // The part of the masters' time that is the reload of the note book (closing it and opening
    // it again with the main window's views), after an import of BOOK into it.
    bench.ResetOpenBook();
    std::vector<qint64> reloads;
    for (int i = 0; i < runs; ++i)
        reloads.push_back(TimeUs([&] { bench.Reload(); }));
    Value(QStringLiteral("reload of the note book after an import"),
          QStringLiteral("%1 s").arg(double(Median(reloads)) / 1e6, 0, 'f', 3),
          QStringLiteral("in the masters' time"));

    for (const QString& f : {csvOurs, csvBase, baseBook, empty})
        QFile::remove(f);
    return 0;
}

int Screenshots(Bench& bench, const QString& folder) {
    QDir().mkpath(folder);
    int shot = 0;
    const auto save = [&](QWidget* master, const QString& name) {
        bench.Settle();
        const QString path =
            QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(name));
        if (!master->grab().save(path))
            throw std::runtime_error("cannot save " + path.toStdString());
        std::printf("%s\n", qPrintable(path));
    };
    const QString csv = bench.Path(QStringLiteral("shots.csv"));

    {
        auto m = bench.Open<TfmExport>();
        save(m.get(), QStringLiteral("export-type"));
        Bench::Click(m.get(), "btnNextMaster");
        Bench::SetText(m.get(), "edF1", csv);
        save(m.get(), QStringLiteral("export-file"));
        // A small export is over before its progress would show.
        m->SetProgressDelay(0);
        QObject::connect(m.get(), &TMasterDialog::ProgressShown, m.get(), [&, shown = 0]() mutable {
            // The first showing: the first note is under way.
            if (++shown == 1)
                save(m.get(), QStringLiteral("export-progress"));
        });
        QFile::remove(csv);
        Bench::Click(m.get(), "btnNextMaster");
        save(m.get(), QStringLiteral("export-end"));
    }
    {
        auto m = bench.Open<TfmInport>();
        save(m.get(), QStringLiteral("import-type"));
        Bench::Click(m.get(), "btnNextMaster");
        Bench::SetText(m.get(), "edF1", csv);
        save(m.get(), QStringLiteral("import-file"));
        Bench::Click(m.get(), "btnNextMaster");
        save(m.get(), QStringLiteral("import-fields"));
        Bench::Click(m.get(), "btnNextMaster");
        save(m.get(), QStringLiteral("import-folder"));
        m->SetProgressDelay(0);
        QObject::connect(m.get(), &TMasterDialog::ProgressShown, m.get(), [&, shown = 0]() mutable {
            // The second showing: the first note is under way.
            if (++shown == 2)
                save(m.get(), QStringLiteral("import-progress"));
        });
        Bench::Click(m.get(), "btnNextMaster");
        save(m.get(), QStringLiteral("import-end"));
    }
    {
        const QString empty = bench.Path(QStringLiteral("shots-empty.nnm"));
        Copy(bench.Template(), empty);
        auto m = bench.Open<TfmSinhronizationMaster>();
        save(m.get(), QStringLiteral("sync-mode"));
        Bench::Click(m.get(), "btnNextMaster");
        Bench::SetText(m.get(), "edF2", empty);
        save(m.get(), QStringLiteral("sync-files"));
        m->SetProgressDelay(0);
        int progress = 0;
        QObject::connect(m.get(), &TMasterDialog::ProgressShown, m.get(), [&] {
            // A page with some lines in its log.
            if (++progress == 2)
                save(m.get(), QStringLiteral("sync-progress"));
        });
        Bench::Click(m.get(), "btnNextMaster");
        save(m.get(), QStringLiteral("sync-end"));
        QFile::remove(empty);
    }
    QFile::remove(csv);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    BenchWindowMain::ROptions options;
    if (!BenchWindowMain::Parse(argc, argv, kUsage, options))
        return 2;
    BenchWindowMain::PrepareEnvironment(options);
    TNorvoApplication app(argc, argv);
    BenchWindowMain::SetApplicationNames();
    return BenchWindowMain::Run("norvo-bench-masters", [&] {
        Bench bench(options.book, options.work);
        return options.screenshots.isEmpty() ? Measure(bench, options.runs) : Screenshots(bench, options.screenshots);
    });
}
