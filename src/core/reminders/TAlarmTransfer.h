#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

#include "RAlarm.h"

class TQuery;

// Reads and writes one TBALARM row. Record types are the in-memory codes (1 note); the stored
// code is put into every statement. No value is ever written as NULL.
class TAlarmTransfer {
  public:
    // KEY of the first row of that note (deleted rows included), or -1.
    static qint64 FindAlarmKey(TQuery& query, quint8 recordType, qint64 noteKey);
    // Fills alarm from the first row of that note (every column but DELETERECORD; Suppressed is
    // left alone). False, and alarm untouched, when there is no such row.
    static bool LoadAlarm(TQuery& query, qint64 noteKey, quint8 recordType, RAlarm& alarm);
    static void InsertAlarm(TQuery& query, const RAlarm& alarm);
    static void UpdateAlarm(TQuery& query, qint64 rowKey, const RAlarm& alarm);
    // Updates the row of the alarm's note and record type, or inserts one; alarm.KEY is not used.
    static void SaveAlarm(TQuery& query, const RAlarm& alarm);

    // The 93 written columns in the order of the insert.
    static QStringList InsertColumns();
    // Statement texts, for callers that run them themselves.
    static QString InsertStatement(const RAlarm& alarm);
    static QString UpdateStatement(qint64 rowKey, const RAlarm& alarm);

    // The 93 written columns as the table stores them, in the insert's order: yes/no as TRUE or
    // FALSE, integers in decimal (the record type as its stored code), dates as whole day
    // numbers, times as day fractions, DATETIMELASTALARM whole, texts as they are.
    static QList<QPair<QString, QString>> ColumnTexts(const RAlarm& alarm);
    // Sets one written column from such a text (yes/no also as 1 or 0, case ignored). False, and
    // nothing changed, for an unknown column or a text that is not a value of the column's kind.
    static bool SetColumnText(RAlarm& alarm, const QString& column, const QString& text);

    // Reads rows of "SELECT * FROM TBALARM ..." results; columns are looked up once per result.
    class RowReader {
      public:
        explicit RowReader(const TQuery& query);  // throws TDbError when a column is missing
        // Fills every column field of alarm from the current row; Suppressed is left alone.
        void Read(const TQuery& query, RAlarm& alarm) const;

      private:
        int key_ = -1;
        std::vector<int> columns_;
    };
};
