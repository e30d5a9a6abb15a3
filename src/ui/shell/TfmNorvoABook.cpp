#include "TfmNorvoABook.h"

#include <QDir>
#include <QFileInfo>

#include "TInstanceChecker.h"
#include "TOptions.h"
#include "TdmMainBase.h"
#include "TfmMainNorvoABook.h"

TTrayOptions TTrayOptions::Read() {
    TTrayOptions t;
    t.AsOpenHideWindowToTrey = TOptions::ReadOptionBool(QStringLiteral("cbAsOpenHideWindowToTrey"), false);
    t.MinimizeHideWindowToTrey =
        TOptions::ReadOptionBool(QStringLiteral("cbMinimizeHideWindowToTrey"), false);
    t.CloseHideProgramInTrey = TOptions::ReadOptionBool(QStringLiteral("cbCloseHideProgramInTrey"), false);
    return t;
}

TfmNorvoABook::TfmNorvoABook(const TProgramPaths& paths, QObject* parent) : QObject(parent), paths_(paths) {
    setObjectName(QStringLiteral("fmNorvoABook"));
    StartTime = QDateTime::currentDateTime();
    TrayOptions = TTrayOptions::Read();

    QDir().mkpath(paths_.LanguageFolder);
    QDir().mkpath(paths_.SoundFolder);
    CurrentBaseName = TOptions::ReadCurrentBaseName();

    // The remembered language file counts only while it still exists.
    LanguageFile = paths_.LanguageFolder + QStringLiteral("English.lng");
    const QString remembered = TOptions::ReadLanguageFile(LanguageFile);
    if (QFileInfo(remembered).isFile())
        LanguageFile = remembered;
    EditionText = QStringLiteral("English edition.");
    texts_.SetFile(LanguageFile);

    mainWindow_ = std::make_unique<TfmMainNorvoABook>(*this);
    if (TrayOptions.AsOpenHideWindowToTrey)
        mainWindow_->HideToTray();
    else
        mainWindow_->show();
}

TfmNorvoABook::~TfmNorvoABook() {
    // The data module stores the note-book path as it closes; its host window must still exist.
    dataModule_.reset();
    mainWindow_.reset();
}

bool TfmNorvoABook::BaseOpen() const {
    return dataModule_ && dataModule_->BaseOpen();
}

void TfmNorvoABook::CreateDataModule() {
    if (dataModule_)
        return;
    dataModule_ = std::make_unique<TdmMainBase>(paths_, *mainWindow_, texts_);
    mainWindow_->SetDataModule(dataModule_.get());
    dataModule_->CurrentBaseName = CurrentBaseName;
    mainWindow_->RunBaseCommand([this] { dataModule_->OpenBase(); });
}

void TfmNorvoABook::HandOverReceived(const QString& text) {
    if (text != HandOverText())
        return;
    qCInfo(lcInstance) << "hand-over received";
    BringMainWindowToFront();
}

void TfmNorvoABook::BringMainWindowToFront() {
    TfmMainNorvoABook* w = mainWindow_.get();
    if (!w || MainWindowState == MainWindowInTray || w->isHidden())
        return;
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->raise();
    w->activateWindow();
}
