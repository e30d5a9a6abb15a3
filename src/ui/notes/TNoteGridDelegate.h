#pragma once

#include <QStyledItemDelegate>

#include "TNoteListSource.h"

class TNoteSortProxy;

// Cells of the table view: the bell of a reminder, the images of priority and colour beside
// their names, and the editors of each field (a list of the seven entries for priority and
// colour, date and time edits, a title of at most 200 characters).
class TNoteGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int kMaxTitleLength = 200;

    TNoteGridDelegate(const TNoteSortProxy& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    TNoteListSource::Field FieldOf(const QModelIndex& index) const;

    const TNoteSortProxy& model_;
};
