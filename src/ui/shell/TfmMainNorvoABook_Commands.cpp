// The commands of the main window on notes and folders.

#include <QAction>
#include <QApplication>

#include "IScheduleWindow.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

void TfmMainNorvoABook::ConnectCommands() {
    // Open the focused note (also the double click of the three views).
    connect(actOpen, &QAction::triggered, this, [this] {
        if (!BaseOpen())
            return;
        const qint64 key = FocusedNoteKey();
        if (key != -1)
            RunGuarded([this, key] { applicationForm_.OpenNoteEditor(key); });
    });
    // A new note, from this window, the notes-for-today window or the tray.
    connect(actCreateNote, &QAction::triggered, this, [this] {
        QWidget* active = QApplication::activeWindow();
        if (active == this || dynamic_cast<IScheduleWindow*>(active) != nullptr ||
            applicationForm_.MainWindowState == TfmNorvoABook::MainWindowInTray)
            RunGuarded([this] { applicationForm_.OpenNoteEditor(-1); });
    });
    // Still to be bound here: actDelete, actCut, actCopy, actPaste, actSelectAll, the colour
    // actions and the colour check of pmContact, actCreateFolder, actRenameFolder,
    // actDeleteFolder, dropping on tvFolder, actPreview, actPrint, actFieldsList, actImport,
    // actExport, actSynchronization, actOptions, actAbout.
}
