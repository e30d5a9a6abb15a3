// norvo-bench-mainwindow BOOK WORKDIR [--runs N] [--screenshots DIR]
//
// Opens a copy of BOOK (left unchanged) in the real main window and times, with the window
// shown, laid out and painted:
//   - switching the selected folder All notes <-> a folder of about 1,000 notes, in the table,
//     the icon list and the cards;
//   - a find by title over All notes (the first find narrows what is loaded; a second find loads
//     the folder again and narrows it);
// each beside the same work of the note-list source alone (its Reload, its Sort, its find), and
// prints one line per figure, tab-separated:
//   row    NAME  OURS_US  BASE_US  GOAL     a time beside its baseline (GOAL may be empty)
//   value  NAME  TEXT     NOTE              a figure without a baseline
// bench/mainwindow.sh turns them into the table of bench/run.sh.
//
// With --screenshots DIR it saves the window in every view as PNG files instead (run it under
// xvfb-run with QT_QPA_PLATFORM=xcb for real fonts).

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../common/BenchReport.h"
#include "../common/BenchWindowMain.h"
#include "INoteListHost.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TNorvoApplication.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TQuery.h"
#include "TdmMainBase.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

const char kUsage[] = "usage: norvo-bench-mainwindow BOOK WORKDIR [--runs N] [--screenshots DIR]\n";

// Receives a progress report per row, as the window does; counting keeps the call real.
struct CountingHost : INoteListHost {
    void ShowLoadProgress(int current, int total, bool finished) override {
        calls += 1 + (current == total) + int(finished);
    }
    long long calls = 0;
};

using BenchReport::Median;
using BenchReport::Row;
using BenchReport::TimeUs;
using BenchReport::Value;

// Ours and the baseline `runs` times each, alternating which goes first; setup runs untimed
// before every single run.
std::pair<qint64, qint64> Pair(int runs, const std::function<void()>& setup,
                               const std::function<void()>& ours, const std::function<void()>& base) {
    std::vector<qint64> o, b;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            setup();
            o.push_back(TimeUs(ours));
        }
        setup();
        b.push_back(TimeUs(base));
        if (i % 2 == 1) {
            setup();
            o.push_back(TimeUs(ours));
        }
    }
    return {Median(o), Median(b)};
}

QString Thousands(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// The user folder whose note count is nearest to 1,000.
qint64 FolderOfAboutAThousand(TDbConnection& db, qint64 bin, qint64& count) {
    TQuery q(db);
    q.SetSQL(
        QStringLiteral("SELECT CATEGORY, COUNT(*) AS N FROM TBNOTE WHERE DELETERECORD=FALSE AND "
                       "CATEGORY IS NOT NULL GROUP BY CATEGORY;"));
    qint64 best = -1;
    count = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        const qint64 folder = q.AsInteger(0), n = q.AsInteger(1);
        if (folder == bin)
            continue;
        if (best == -1 || std::llabs(n - 1000) < std::llabs(count - 1000)) {
            best = folder;
            count = n;
        }
    }
    q.Close();
    return best;
}

class Bench {
  public:
    Bench(const QString& book, const QString& work) {
        const QString programDir = QDir(work).filePath(QStringLiteral("program"));
        QDir().mkpath(programDir);
        const QString templateBase = QDir(programDir).filePath(QStringLiteral("Data.~nnm"));
        const QString builtTemplate =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data.~nnm"));
        QFile::remove(templateBase);
        if (!QFile::copy(builtTemplate, templateBase))
            throw std::runtime_error("no template note book beside the program");
        copy_ = QDir(work).filePath(QStringLiteral("mainwindow-book.nnm"));
        QFile::remove(copy_);
        if (!QFile::copy(book, copy_))
            throw std::runtime_error("cannot copy the note book");
        QFile::setPermissions(copy_, QFile::ReadOwner | QFile::WriteOwner);

        TOptions::WriteCurrentBaseName(copy_);
        TOptions::WriteActivePage(QStringLiteral("tsTable"));
        form_ = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(programDir, templateBase));
        window_ = form_->MainWindow();
        window_->ShowBox = [](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            std::fprintf(stderr, "norvo-bench-mainwindow: %s\n", qPrintable(text));
            return QMessageBox::Ok;
        };
        // Reminders have a benchmark of their own; their ticks would only blur these figures.
        form_->AlarmEngineFactory = nullptr;
        form_->ShowErrorDialog = [](const QString& message) {
            throw std::runtime_error("error dialog: " + message.toStdString());
        };
        window_->resize(1100, 700);
        window_->show();
        form_->CreateDataModule();
        if (!form_->BaseOpen())
            throw std::runtime_error("the note book did not open");
        Settle();
        all_ = window_->AllNotesKey();
        bin_ = window_->RecycleBinKey();
        folder_ = FolderOfAboutAThousand(Db(), bin_, folderCount_);
        if (folder_ == -1)
            throw std::runtime_error("no user folder with notes");
    }

    ~Bench() {
        window_->SaveSettings();
        form_.reset();
        QFile::remove(copy_);
    }

    TDbConnection& Db() { return form_->DataModule()->ADOConnection(); }
    TfmMainNorvoABook& Window() { return *window_; }
    qint64 All() const { return all_; }
    qint64 Bin() const { return bin_; }
    qint64 Folder() const { return folder_; }
    qint64 FolderCount() const { return folderCount_; }

    void Trigger(const char* action) {
        QAction* a = window_->findChild<QAction*>(QLatin1String(action));
        if (a == nullptr)
            throw std::runtime_error(std::string("no action ") + action);
        a->trigger();
        Settle();
    }

    // The folder becomes the selected one; the window reloads, lays out and paints.
    void Select(qint64 key) {
        QTreeWidgetItem* item = window_->FolderItem(key);
        if (item == nullptr)
            throw std::runtime_error("folder not in the tree");
        window_->FolderTreeWidget()->setCurrentItem(item);
        Settle();
    }

    void FindText(const QString& text) {
        window_->findChild<QComboBox*>(QStringLiteral("edName"))->setEditText(text);
        window_->Find();
        Settle();
    }

    int Shown() const {
        QAbstractItemModel* model = window_->ActiveView()->model();
        return model ? model->rowCount() : 0;
    }

    // Everything the switch left for later: the delayed layout, then one whole paint.
    void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window_->repaint();
    }

  private:
    QString copy_;
    std::unique_ptr<TfmNorvoABook> form_;
    TfmMainNorvoABook* window_ = nullptr;
    qint64 all_ = -1, bin_ = -1, folder_ = -1, folderCount_ = 0;
};

int Measure(Bench& bench, int runs) {
    TfmMainNorvoABook& w = bench.Window();
    TQuery query(bench.Db());
    CountingHost host;
    const qint64 all = bench.All(), bin = bench.Bin(), folder = bench.Folder();

    bench.Trigger("actTable");
    bench.Select(folder);
    bench.Select(all);  // warms the page cache
    const int total = bench.Shown();
    Value(QStringLiteral("notes in All notes / in the folder"),
          Thousands(total) + QStringLiteral(" / ") + Thousands(bench.FolderCount()), QString());

    // --- The table: folder switches beside the table source's Reload of the same folder.
    {
        TDataSource_Table table(&query);
        table.SetHost(&host);
        auto [ours, base] = Pair(
            runs, [&] { bench.Select(folder); }, [&] { bench.Select(all); },
            [&] { table.Reload(&query, all, all, bin, true); });
        bench.Select(all);
        if (bench.Shown() != total)
            throw std::runtime_error("the table does not show All notes");
        Row(QStringLiteral("table: switch to All notes (%1 rows)").arg(Thousands(total)), ours, base, "1.5");
        Value(QStringLiteral("  same, time"), QString::number(ours / 1000.0, 'f', 1) + QStringLiteral(" ms"),
              ours <= 300'000 ? QStringLiteral("goal < 300 ms met") : QStringLiteral("goal < 300 ms MISSED"));
        if (ours > 300'000)
            std::printf("missed\n");
        std::tie(ours, base) = Pair(
            runs, [&] { bench.Select(all); }, [&] { bench.Select(folder); },
            [&] { table.Reload(&query, folder, all, bin, true); });
        Row(QStringLiteral("table: switch to a folder (%1 rows)").arg(Thousands(bench.FolderCount())), ours,
            base);
    }

    // --- Finds over All notes in the table, beside the source's own find.
    {
        TDataSource_Table table(&query);
        table.SetHost(&host);
        const QString text = QStringLiteral("rep");
        bench.FindText(text);
        const int found = bench.Shown();
        w.ClearFindResult();
        auto [ours, base] = Pair(
            runs,
            [&] {
                bench.Select(folder);
                bench.Select(all);
                table.Reload(&query, all, all, bin, true);
            },
            [&] { bench.FindText(text); }, [&] { table.FilterByTitle(text); });
        Row(QStringLiteral("table: find \"rep\" in All notes (%1 found)").arg(Thousands(found)), ours, base);
        // A second find starts again from the whole folder: a reload and a find.
        std::tie(ours, base) = Pair(
            runs,
            [&] {
                bench.Select(folder);
                bench.Select(all);
                bench.FindText(QStringLiteral("zz"));
            },
            [&] { bench.FindText(text); },
            [&] {
                table.Reload(&query, all, all, bin, true);
                table.FilterByTitle(text);
            });
        Row(QStringLiteral("table: second find \"rep\" (reload + find)"), ours, base, "1.5");
        w.ClearFindResult();
    }

    // --- The icon list (its Reload and its Sort by title) and the cards.
    {
        bench.Trigger("actIcon");
        bench.Select(folder);
        TDataSource_ListView list(&query);
        list.SetHost(&host);
        const auto [ours, base] = Pair(
            runs, [&] { bench.Select(folder); }, [&] { bench.Select(all); },
            [&] {
                list.Reload(&query, all, all, bin, true);
                list.Sort(true, true, false, false, false, false, false);
            });
        bench.Select(all);
        if (bench.Shown() != total)
            throw std::runtime_error("the icon list does not show All notes");
        Row(QStringLiteral("icon list: switch to All notes"), ours, base, "1.5");
    }
    {
        bench.Trigger("actCards");
        bench.Select(folder);
        TDataSource_Card cards(&query);
        cards.SetHost(&host);
        const auto [ours, base] = Pair(
            runs, [&] { bench.Select(folder); }, [&] { bench.Select(all); },
            [&] { cards.Reload(&query, all, all, bin, true); });
        Row(QStringLiteral("cards: switch to All notes"), ours, base, "1.5");
    }
    bench.Trigger("actTable");
    return 0;
}

int Screenshots(Bench& bench, const QString& dir) {
    QDir().mkpath(dir);
    TfmMainNorvoABook& w = bench.Window();
    w.resize(1180, 720);
    bench.Select(bench.Folder());
    const struct {
        const char* action;
        const char* file;
    } views[] = {{"actIcon", "mainwindow-icon.png"},
                 {"actSmallIcon", "mainwindow-smallicon.png"},
                 {"actList", "mainwindow-list.png"},
                 {"actTable", "mainwindow-table.png"},
                 {"actCards", "mainwindow-cards.png"}};
    for (const auto& v : views) {
        bench.Trigger(v.action);
        QAbstractItemView* view = w.ActiveView();
        if (view->model() && view->model()->rowCount() > 2) {
            view->setCurrentIndex(view->model()->index(1, 0));
            view->setFocus();
        }
        bench.Settle();
        const QString path = QDir(dir).filePath(QLatin1String(v.file));
        if (!w.grab().save(path))
            throw std::runtime_error("cannot save " + path.toStdString());
        std::printf("%s\n", qPrintable(path));
    }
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
    return BenchWindowMain::Run("norvo-bench-mainwindow", [&] {
        Bench bench(options.book, options.work);
        return options.screenshots.isEmpty() ? Measure(bench, options.runs) : Screenshots(bench, options.screenshots);
    });
}
