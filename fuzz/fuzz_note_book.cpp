// An arbitrary file opened as a note book, as the program opens one: refused as "not a note book"
// or opened; once open, its folder tree is built, every note is listed with every cell read, and
// the notes are exported to CSV. Damage must end as an error, never as a crash.
#include <QAbstractItemModel>

#include "FuzzSupport.h"
#include "ITextSource.h"
#include "TDataSource_Table.h"
#include "TDataSource_Tree.h"
#include "TDbError.h"
#include "TExchangeError.h"
#include "TExportToCSV.h"
#include "TFolderTree.h"
#include "TdmMainBase.h"

namespace {

void ReadEveryCell(const QAbstractItemModel& model) {
    const int roles[] = {Qt::DisplayRole,
                         Qt::EditRole,
                         Qt::DecorationRole,
                         Qt::CheckStateRole,
                         Qt::ToolTipRole,
                         TNoteListSource::KeyRole,
                         TNoteListSource::ImageIndexRole};
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            for (const int role : roles)
                (void)model.data(model.index(row, column), role);
}

// Stands in for the main window: lists and exports once the note book is open.
class TFuzzHost : public IBaseHost {
  public:
    explicit TFuzzHost(const ITextSource& texts) : texts_(texts) {}
    TdmMainBase* data = nullptr;

    void ShowError(const QString&) override {}
    void ShowInformation(const QString&) override {}
    bool AskYesNo(const QString&) override { return false; }
    void BaseOpened(const QString&) override {
        TQuery& query = data->adoQuery();
        try {
            TFolderTree tree;
            TDataSource_Tree folders(query, tree);
            TDataSource_Table table(&query);
            tree.ForEachPreOrder([&](TFolderNode& node, int) {
                table.Reload(&query, node.Key, folders.AllNotesKey(), folders.BinKey(), true);
                ReadEveryCell(table);
            });
            table.Reload(&query, folders.AllNotesKey(), folders.AllNotesKey(), folders.BinKey(), false);
            table.FilterByTitle(QStringLiteral("a"));
            ReadEveryCell(table);
            TExportToCSV(texts_).ExportNotes(query, FuzzSupport::ScratchFile(QStringLiteral("export.csv")));
        } catch (const TDbError&) {
            // A damaged page found while reading: the program shows the error.
        } catch (const TExchangeError&) {
        }
    }

  private:
    const ITextSource& texts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(false);
    // Kept for the whole run and never destroyed (see FuzzSupport::StartApplication).
    static TBuiltinTextSource* texts = new TBuiltinTextSource;
    static TFuzzHost* host = new TFuzzHost(*texts);
    static TdmMainBase* base = new TdmMainBase(
        TProgramPaths::InFolder(FuzzSupport::Scratch().path() + QLatin1Char('/'), QString()), *host, *texts);
    host->data = base;
    const QString path =
        FuzzSupport::WriteScratch(QStringLiteral("book.nnm"), FuzzSupport::Bytes(data, size));
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    base->OpenBaseFile(path);
    base->CloseBase();
    return 0;
}
