#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

#include "TDbConnection.h"
#include "TProgramPaths.h"
#include "TQuery.h"

class ITextSource;

// What the note-book lifecycle needs from the windows. The main window implements it; tests
// implement it with a recorder.
class IBaseHost {
public:
    virtual ~IBaseHost() = default;
    // Modal boxes with the application title.
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    virtual bool AskYesNo(const QString& text) = 0;
    // Hourglass on/off around long work.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    // After the connection opened: create and load the active view source, BuildFolderTree,
    // SetMainCaption(path), EnableBaseActions(true), StartAlarmEngine. May throw: the open then
    // fails as a whole.
    virtual void BaseOpened(const QString& path) = 0;
    // Before the connection closes: StopAlarmEngine.
    virtual void BaseClosing() {}
    // The view sources let go of the note book (before it is replaced or copied).
    virtual void ReleaseViewSources() {}
    // After a failed open: every note-book action disabled.
    virtual void BaseFailed() {}
};

// The data module: owns the one connection to the open note book and its shared query, and
// carries out the note-book file operations. Dialogs are the window's; these take the name the
// user chose. The host must outlive the data module.
class TdmMainBase {
public:
    TdmMainBase(const TProgramPaths& paths, IBaseHost& host, const ITextSource& texts);
    ~TdmMainBase();  // CloseBase

    TDbConnection& ADOConnection() { return connection_; }
    TQuery& adoQuery() { return query_; }
    const TProgramPaths& Paths() const { return paths_; }

    QString CurrentBaseName;  // the note book to open or in use
    bool BaseOpen() const { return baseOpen_; }

    // Start-up: CurrentBaseName is read from the settings, then OpenBase.
    void LoadCurrentBaseNameFromSettings();

    QString ResolveBaseName(const QString& name);
    bool OpenBase();
    void CloseBase();

    // The four note-book actions, from the point where the user has chosen a file name.
    // Each returns false when it stopped early (refused overwrite, missing file, failure).
    bool CreateBase(const QString& chosenName);
    bool OpenBaseFile(const QString& chosenName);
    bool SaveBaseAs(const QString& chosenName);
    bool PackBase();  // purge + compaction + the information box

    static QString NewBaseFileName() { return QStringLiteral("New adress book.nnm"); }
    static QString FileFilter() { return QStringLiteral("Norvo note manager data file (*.nnm)"); }

private:
    TProgramPaths paths_;
    IBaseHost& host_;
    const ITextSource& texts_;
    TDbConnection connection_;
    TQuery query_;
    bool baseOpen_ = false;
    bool openedOnce_ = false;  // the destructor remembers the path only after a start
    // The data module's own two texts, read once when it is created.
    QString fileNotFoundText_;
    QString incorrectFormatText_;

    QString MainText(const char* key, QStringView builtin, const QStringList& args) const;
    static QString Fill(const QString& text, QStringView builtin, const QStringList& args);
    void OpenFailed();
};
