#pragma once

#include <QStringList>

// The main window's note and folder commands from the command line. Each takes the arguments
// after its name (FILE first), returns the exit code and throws UsageError or CommandError.
namespace NorvoCli {

// folders FILE: the folder tree, indented, with the keys.
int CmdFolders(const QStringList& args);
// list FILE [--folder KEY] [--hide-completed] [--find TEXT]: the notes of a folder as the table
// view shows them.
int CmdList(const QStringList& args);
// add FILE --title T [--date ..] [--time ..] [--folder KEY] [--priority N] [--color N]
// [--body-file F]: a new note as the note editor stores it.
int CmdAdd(const QStringList& args);
// move FILE --to KEY KEY...: notes into another folder.
int CmdMove(const QStringList& args);
// delete FILE KEY...: into the recycle bin, or marked deleted when already there.
int CmdDelete(const QStringList& args);
// mkfolder FILE --parent KEY NAME: a new user folder.
int CmdMakeFolder(const QStringList& args);
// rmfolder FILE KEY --to KEY: a folder and its subfolders, their notes moved first.
int CmdRemoveFolder(const QStringList& args);

}  // namespace NorvoCli
