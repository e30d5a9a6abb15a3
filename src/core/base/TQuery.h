#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class TDbConnection;
struct sqlite3_stmt;

// The shared query: given one statement as text, either executed or opened as a result whose
// columns are read by name (or by index in hot loops). NULL reads as 0, false or empty.
class TQuery {
public:
    explicit TQuery(TDbConnection& db);
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    TDbConnection& Connection() const { return db_; }

    void SetSQL(const QString& sql);
    QString SQL() const { return sql_; }

    void Open();     // runs a SELECT and stands on its first row
    void ExecSQL();  // runs a statement without result
    void Close();
    bool IsOpen() const { return stmt_ != nullptr; }
    bool Eof() const { return eof_; }
    void Next();

    int FieldCount() const;
    QString FieldName(int index) const;
    int FieldIndex(const QString& name) const;  // -1 when there is no such column
    int RequireField(const QString& name) const;  // throws TDbError when there is no such column

    bool IsNull(int index) const;
    qint64 AsInteger(int index) const;
    bool AsBoolean(int index) const;
    double AsFloat(int index) const;
    QString AsString(int index) const;
    QByteArray AsBytes(int index) const;

    bool IsNull(const QString& name) const { return IsNull(RequireField(name)); }
    qint64 AsInteger(const QString& name) const { return AsInteger(RequireField(name)); }
    bool AsBoolean(const QString& name) const { return AsBoolean(RequireField(name)); }
    double AsFloat(const QString& name) const { return AsFloat(RequireField(name)); }
    QString AsString(const QString& name) const { return AsString(RequireField(name)); }
    QByteArray AsBytes(const QString& name) const { return AsBytes(RequireField(name)); }

private:
    void CheckRow(int index) const;

    TDbConnection& db_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool eof_ = true;
    QVector<QString> names_;
};
