/*
 * Routes every URL open through one replaceable opener, and uses QDesktopServices while none is
 * set. HelpUrl turns a help file into a local-file URL with a context fragment, and OpenHelp first
 * checks that the file exists.
 */
#include "TShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace TShellOpen {

namespace {

// Starts empty, and an empty std::function tests false in OpenUrl, which then falls back to the
// desktop.
Opener& CurrentOpener() {
    static Opener opener;
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url) {
    if (url.isEmpty() || !url.isValid())
        return false;
    if (const Opener& o = CurrentOpener())
        return o(url);
    return QDesktopServices::openUrl(url);
}

QUrl HelpUrl(const QString& helpFile, int context) {
    // A relative helpFile is resolved against the current working directory before it becomes a
    // file URL.
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    url.setFragment(QStringLiteral("context-%1").arg(context));
    return url;
}

bool OpenHelp(const QString& helpFile, int context) {
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile())
        return false;
    return OpenUrl(HelpUrl(helpFile, context));
}

Opener SetOpener(Opener opener) {
    Opener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

}  // namespace TShellOpen
