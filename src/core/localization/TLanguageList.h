#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One language file found for the Language menu.
struct RLanguageEntry {
    QString Name;         // LNG/LanguageName as read (not trimmed)
    QString Path;         // folder (as given) + file name
    int ImageIndex = -1;  // LNG/ImageIndex; -1: no picture
};

namespace TLanguageList {

// Files larger than this are not looked at: no language file comes near it.
inline constexpr qint64 kMaxLanguageFileSize = 4 * 1024 * 1024;

// Every file (any extension) of the folders whose LNG/LanguageName is not blank, folder by
// folder, each folder's files by name. A folder that does not exist adds nothing; a file met
// twice (the same folder given twice) is listed once.
QList<RLanguageEntry> Find(const QStringList& folders);

}  // namespace TLanguageList
