#pragma once

#include <QStringList>

namespace NorvoCli {

// export-csv FILE OUT: the notes of FILE as a delimited text file (".csv" added to a name
// without extension).
int CmdExportCsv(const QStringList& args);
// import-csv FILE IN --folder KEY [--map Title=COL,Date=COL,Time=COL]: the lines of IN as notes
// in folder KEY; without --map the file's columns are matched to the fields by name.
int CmdImportCsv(const QStringList& args);
// import-notebook FILE OTHER --folder KEY: the notes of note book OTHER copied into folder KEY.
int CmdImportNoteBook(const QStringList& args);
// sync FILE1 FILE2: both note books get the notes the other has; prints the copied count.
int CmdSync(const QStringList& args);

}  // namespace NorvoCli
