#pragma once

#include <QString>
#include <QStringList>

class TDbConnection;

// What makes a file a note book: the three tables with their columns.
class TNoteBookSchema {
public:
    static const QStringList& NoteColumns();
    static const QStringList& TreeColumns();
    static const QStringList& AlarmColumns();        // in the table's order
    static const QStringList& AlarmInsertColumns();  // the 93 written columns, in the insert's order

    // Cheap look at the file itself: SQLite's header and a size that holds all its pages.
    // Returns an empty string when it looks whole, otherwise why not.
    static QString CheckFileHeader(const QString& path);

    // Throws TNotANoteBook unless the open connection holds the three tables and their columns;
    // a damaged file raises SQLite's error (TDbError) from the first read.
    static void Check(TDbConnection& db);

    // The index that lets a note list be read without the bodies, as new note books have it.
    static const QString& ListIndexStatement();
    // Gives a note book made before that index the index. Returns false when it could not be
    // made (a full disk, a locked file): the note book still works, its lists just read slower.
    static bool EnsureListIndex(TDbConnection& db);
};
