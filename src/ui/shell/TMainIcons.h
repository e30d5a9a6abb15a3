#pragma once

#include <QColor>
#include <QIcon>

// The pictures of the windows, painted at run time: the program icon, notes in the seven note
// colours, priorities, folders, the reminder bell, check marks and the command glyphs of menus
// and toolbars. Each icon carries 16, 24 and 32 pixel pixmaps and is painted once per run.
namespace TMainIcons {

enum class Glyph {
    CreateBase,
    OpenBase,
    SaveAsBase,
    PackBase,
    CreateNote,
    CreateFolder,
    Open,
    Import,
    Export,
    Synchronization,
    Preview,
    Print,
    Exit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Find,
    Clear,
    Folders,
    ViewIcon,
    ViewSmallIcon,
    ViewList,
    ViewTable,
    ViewCards,
    Update,
    FieldsList,
    SortIncrease,
    SortDecrease,
    ShowComplete,
    ShowSchedule,
    Options,
    Language,
    Help,
    Site,
    Support,
    About,
};

QIcon ProgramIcon();
QIcon Command(Glyph glyph);

// The colour of a note colour code 0..6 (red ... white); invalid for any other code.
QColor NoteColor(int code);
// A note in the colour of the code; a null icon for a code without a colour.
QIcon Note(int code);
// The image of a priority code 0..6 ("Highest" ... "Unknown"); null for any other code.
QIcon Priority(int code);
// A closed folder, with an open one as its selected-mode pixmap.
QIcon Folder();
QIcon RecycleBin();
QIcon Alarm();
QIcon Check();

}  // namespace TMainIcons
