/*
 * Builds the Language menu's list by loading every file of the given folders through
 * TLanguageFile. Only files that load and have a non-blank LNG/LanguageName are kept.
 */
#include "TLanguageList.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "TLanguageFile.h"

namespace TLanguageList {

QList<RLanguageEntry> Find(const QStringList& folders) {
    QList<RLanguageEntry> found;
    QSet<QString> seen;
    for (QString folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& file : files) {
            // Files are matched by canonical path, so a folder given twice adds its files once. A
            // file is marked seen before the size and content checks, so a rejected file is not
            // tried again.
            const QString canonical = file.canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            seen.insert(canonical);
            if (file.size() > kMaxLanguageFileSize)
                continue;
            TLanguageFile language;
            if (!language.Load(folder + file.fileName()))
                continue;  // unreadable
            const QString name = language.LanguageName();
            if (name.trimmed().isEmpty())
                continue;  // not a language file
            found.append({name, folder + file.fileName(), language.ImageIndex()});
        }
    }
    return found;
}

}  // namespace TLanguageList
