#pragma once

#include <QLocale>

#include "TNoteTableModel.h"

// The note-list source of the card view: one card per note, one card row per column. The title
// is the card's caption and takes no edits; a find also matches the note's date as printed.
class TDataSource_Card : public TNoteTableModel {
  public:
    enum Column { ColTitle, ColComplete, ColPriority, ColColor, ColDate, ColTime, ColumnCount };

    explicit TDataSource_Card(TQuery* query, QObject* parent = nullptr);

    // The locale whose short date format the find matches (default: the user's).
    void SetLocale(const QLocale& locale) { locale_ = locale; }

    // Keeps a card when its trimmed title contains the text, or else when its date in the short
    // date format does, ignoring letter case. A note without a date shows none, so its date is
    // never matched.
    void FilterByTitle(const QString& text) override;

  private:
    QLocale locale_;
};
