#pragma once

#include <QAbstractListModel>

#include "TNoteListSource.h"

// The note-list source of the icon list (large icons, small icons, list): one item per note,
// captioned with its title, its image the colour code. Its order comes from Sort, whose settings
// the whole program shares.
class TDataSource_ListView : public QAbstractListModel, public TNoteListSource {
  public:
    struct SortSettings {
        bool Ascending = true;
        bool ByTitle = true;
        bool ByCompletion = false;
        bool ByPriority = false;
        bool ByColor = false;
        bool ByDate = false;
        bool ByTime = false;
    };

    // Also puts the shared sort settings back to their initial values.
    explicit TDataSource_ListView(TQuery* query, QObject* parent = nullptr);

    static const SortSettings& SharedSortSettings();

    // Writes the title and gives it to the first row with that key. Unlike the grid's title
    // cell it takes titles of any length. Database errors raise to the caller.
    void RenameNote(TQuery* query, qint64 key, const QString& title);

    // Stores the settings and orders the rows; the first criterion set decides, and names of
    // priorities and colours compare in the current language.
    void Sort(bool ascending, bool byTitle, bool byCompletion, bool byPriority, bool byColor, bool byDate,
              bool byTime);
    void Sort(const SortSettings& settings);

    // Letters a..z compared as upper case, every other character by its code.
    static int CompareText(QStringView a, QStringView b);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display and edit: the title; ImageIndexRole: the colour code; KeyRole: the key.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The in-place rename: refused while an editor of the note is open; the schedule is
    // refreshed whether or not the title could be stored.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  protected:
    void BeginRowsReset() override;
    void EndRowsReset() override;
    void RowsChanged(int first, int last) override;

  private:
    void Reorder(const std::vector<int>& order);
};
