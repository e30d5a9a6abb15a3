#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opening files, web pages, mail addresses and help pages with the desktop's own programs.
namespace TShellOpen {

using Opener = std::function<bool(const QUrl&)>;

// Opens url with the desktop (QDesktopServices); an empty URL opens nothing.
bool OpenUrl(const QUrl& url);

// The help page at the anchor of a context number ("index.html#context-2011"); nothing when the
// help file does not exist.
bool OpenHelp(const QString& helpFile, int context);
QUrl HelpUrl(const QString& helpFile, int context);

// Replaces what OpenUrl does (tests watch the URLs instead of starting programs); returns the
// opener that was in place. An empty opener restores the desktop.
Opener SetOpener(Opener opener);

}  // namespace TShellOpen
