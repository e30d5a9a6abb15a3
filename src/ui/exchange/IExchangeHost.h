#pragma once

#include <QIcon>
#include <QLocale>
#include <QString>

#include "TNorvoDialog.h"

class TDbConnection;
class TQuery;

// What the export, import and synchronisation masters need of the program: the open note book,
// closing and reopening it around work that replaces its contents, the main window's folders
// and the application's error dialog.
class IExchangeHost {
  public:
    virtual ~IExchangeHost() = default;

    virtual TDialogEnvironment Environment() const = 0;
    virtual QLocale Locale() const { return QLocale(); }

    // The shared query of the open note book; null while none is open.
    virtual TQuery* Query() const = 0;
    virtual QString CurrentBaseName() const = 0;
    // Closes the open note book and lets the main window's views go.
    virtual void CloseBase() = 0;
    // Opens the note book again (the views and the notes-for-today window are rebuilt); false when
    // it failed (already reported).
    virtual bool OpenBase(const QString& name) = 0;

    // The main window's selected folder (-1: none), its recycle bin and All-notes folders.
    virtual qint64 SelectedFolderKey() const = 0;
    virtual qint64 RecycleBinKey() const = 0;
    virtual qint64 AllNotesKey() const = 0;
    // The folder's caption and picture as the main window's tree shows them.
    virtual QString FolderName(qint64 key) const = 0;
    virtual QIcon FolderIcon(qint64 key) const = 0;

    // The application's error dialog.
    virtual void ShowError(const QString& message) = 0;
};
