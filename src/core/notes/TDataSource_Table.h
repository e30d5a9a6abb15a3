#pragma once

#include "TNoteTableModel.h"

// The note-list source of the table view. Every column but the reminder image takes edits.
class TDataSource_Table : public TNoteTableModel {
  public:
    enum Column { ColComplete, ColRemind, ColTitle, ColPriority, ColColor, ColDate, ColTime, ColumnCount };

    explicit TDataSource_Table(TQuery* query, QObject* parent = nullptr);
};
