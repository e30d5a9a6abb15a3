#pragma once

// Small fixtures for the note-book file tests: filling a note book, and proving that a file
// was left alone.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TQuery.h"

namespace NoteBookFiles {

// Bytes, modification time and permissions of a file: equal snapshots mean untouched.
struct Snapshot {
    QByteArray bytes;
    QDateTime modified;
    QFile::Permissions permissions;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot Take(const QString& path) {
    QFile f(path);
    Snapshot s;
    if (f.open(QIODevice::ReadOnly))
        s.bytes = f.readAll();
    const QFileInfo fi(path);
    s.modified = fi.lastModified();
    s.permissions = fi.permissions();
    return s;
}

// Every name in a folder, hidden ones included (journals, temporary files).
inline QStringList Entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return names;
}

inline qint64 Count(TDbConnection& db, const QString& sql) {
    TQuery q(db);
    q.SetSQL(sql);
    q.Open();
    return q.AsInteger(0);
}

inline qint64 Count(const QString& path, const QString& sql) {
    TDbConnection db;
    db.Open(path, true);
    return Count(db, sql);
}

// Adds notes with a body of the given size, each with one reminder row; every `deletedEvery`-th
// note (from the first) is marked deleted from the recycle bin when deletedEvery > 0.
inline void AddNotes(const QString& path, int count, int bodyBytes, int deletedEvery) {
    TDbConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("BEGIN;"));
    for (int i = 0; i < count; ++i) {
        const bool deleted = deletedEvery > 0 && i % deletedEvery == 0;
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,COLOR,CATEGORY,DELETERECORD,GUID_ID) "
                                  "VALUES (%1,3,2,1,%2,%3);")
                       .arg(SqlLiterals::Text(QStringLiteral("note %1").arg(i)),
                            SqlLiterals::BoolToText(deleted),
                            SqlLiterals::Text(QStringLiteral("{G-%1}").arg(i))));
        const qint64 key = db.LastInsertKey();
        db.WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key,
                     QByteArray(bodyBytes, char('a' + i % 26)));
        db.Execute(QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD) VALUES (%1,0);")
                       .arg(SqlLiterals::Integer(key)));
    }
    db.Execute(QStringLiteral("COMMIT;"));
}

}  // namespace NoteBookFiles
