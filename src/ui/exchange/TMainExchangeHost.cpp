/*
 * Answers the exchange masters by forwarding each question to the application form, its data
 * module or its main window. Every call looks these up afresh. When one is missing, it falls back
 * to an empty string, an empty icon, null, -1 or false. CloseBase and OpenBase pair up around work
 * that replaces the note book's contents.
 */
#include "TMainExchangeHost.h"

#include <QTreeWidgetItem>

#include "TdmMainBase.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

TDialogEnvironment TMainExchangeHost::Environment() const {
    return form_.DialogEnvironment();
}

TQuery* TMainExchangeHost::Query() const {
    return form_.Query();
}

QString TMainExchangeHost::CurrentBaseName() const {
    TdmMainBase* dm = form_.DataModule();
    // A data module with no open book gives an empty name, not the name it last used.
    return dm != nullptr && dm->BaseOpen() ? dm->CurrentBaseName : QString();
}

void TMainExchangeHost::CloseBase() {
    TdmMainBase* dm = form_.DataModule();
    if (dm == nullptr)
        return;
    dm->CloseBase();
    // After the book closes, the main window's views drop their sources so they stop reading from
    // it.
    if (TfmMainNorvoABook* w = form_.MainWindow())
        w->ReleaseViewSources();
}

bool TMainExchangeHost::OpenBase(const QString& name) {
    TdmMainBase* dm = form_.DataModule();
    // A blank or whitespace-only name is refused before the data module's current name is touched.
    if (dm == nullptr || name.trimmed().isEmpty())
        return false;
    // The name is stored before the open, so it stays set even when opening fails and false is
    // returned.
    dm->CurrentBaseName = name;
    if (!dm->OpenBase())
        return false;
    // The notes an exchange brought in show in the notes-for-today window too.
    form_.RefreshSchedule();
    return true;
}

qint64 TMainExchangeHost::SelectedFolderKey() const {
    TfmMainNorvoABook* w = form_.MainWindow();
    return w != nullptr ? w->SelectedFolderKey() : -1;
}

qint64 TMainExchangeHost::RecycleBinKey() const {
    TfmMainNorvoABook* w = form_.MainWindow();
    return w != nullptr ? w->RecycleBinKey() : -1;
}

qint64 TMainExchangeHost::AllNotesKey() const {
    TfmMainNorvoABook* w = form_.MainWindow();
    return w != nullptr ? w->AllNotesKey() : -1;
}

QString TMainExchangeHost::FolderName(qint64 key) const {
    TfmMainNorvoABook* w = form_.MainWindow();
    const QTreeWidgetItem* item = w != nullptr ? w->FolderItem(key) : nullptr;
    return item != nullptr ? item->text(0) : QString();
}

QIcon TMainExchangeHost::FolderIcon(qint64 key) const {
    TfmMainNorvoABook* w = form_.MainWindow();
    const QTreeWidgetItem* item = w != nullptr ? w->FolderItem(key) : nullptr;
    return item != nullptr ? item->icon(0) : QIcon();
}

void TMainExchangeHost::ShowError(const QString& message) {
    if (form_.ShowErrorDialog)
        form_.ShowErrorDialog(message);
}
