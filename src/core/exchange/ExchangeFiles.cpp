#include "ExchangeFiles.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "TDbConnection.h"
#include "TDbError.h"
#include "TExchangeError.h"
#include "TNoteBookSchema.h"

namespace ExchangeFiles {

void OpenChecked(TDbConnection& db, const QString& path, bool forWriting) {
    db.Close();
    const QFileInfo info(path);
    if (!info.isFile())
        throw TExchangeError(QStringLiteral("The file \"%1\" is not found.").arg(path));
    // SQLite only notices a foreign file at the first read, and would take an empty one for a new
    // database; the header is looked at first and the schema read before anything else happens.
    const QString notWhole = TNoteBookSchema::CheckFileHeader(path);
    if (!notWhole.isEmpty())
        throw TExchangeError(QStringLiteral("\"%1\" is not a note book (%2).").arg(path, notWhole));
    try {
        db.Open(path, !forWriting);
        if (forWriting && db.IsReadOnly())
            throw TExchangeError(QStringLiteral("\"%1\" can only be read.").arg(path));
        TNoteBookSchema::Check(db);
    } catch (const TDbError& e) {
        db.Close();
        throw TExchangeError(QStringLiteral("\"%1\" is not a note book (%2).").arg(path, e.Message()));
    } catch (...) {
        db.Close();
        throw;
    }
}

bool SameFileOnDisk(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace ExchangeFiles
