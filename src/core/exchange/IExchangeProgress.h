#pragma once

#include <QByteArray>
#include <QString>

// What the exchange workers report while they run. The masters implement these to update their
// status label and log and to let the window repaint; the command line passes none. The workers
// call them once per note, so an implementation that repaints should not do more than that.

class IExportProgress {
  public:
    virtual ~IExportProgress() = default;
    // One note was written; its title as stored (UTF-8), so a sink that shows only some of them
    // decodes only those.
    virtual void ShowExportProgress(const QByteArray& utf8Title) = 0;
};

class IImportProgress {
  public:
    virtual ~IImportProgress() = default;
    // One note is being imported; its title.
    virtual void ShowImportProgress(const QString& title) = 0;
};

class ISyncProgress {
  public:
    virtual ~ISyncProgress() = default;
    // One note is being copied: the status line ("Added new records "3" in "Contacts"") and the
    // line for the log ("Contacts : <title>").
    virtual void ShowSyncProgress(const QString& statusText, const QString& logLine) = 0;
    // One direction of the synchronisation failed; the other still runs. The reason (what the
    // storage said, such as a full disk) comes first, for a sink that can show it beside the text.
    virtual void ShowSyncErrorReason(const QString& reason) { Q_UNUSED(reason); }
    virtual void ShowSyncError(const QString& text) = 0;
};
