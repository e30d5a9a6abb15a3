/*
 * Keeps timestamped copies of a note book in a per-book folder under the application data
 * location, lists them newest first, and restores one over the book. Keep copies through SQLite's
 * online backup into a ".part" file, renames it to "<stem> <stamp>.nnm" and prunes past kKeep.
 * List recognises copies only by that exact name pattern. Before restoring, Restore keeps the
 * current book when it opens as a note book, taking the chosen copy aside first so that Keep
 * cannot prune it. The KeepBackups option, on by default, turns copying on and off.
 */
#include "TNoteBookBackups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "TDbConnection.h"
#include "TNoteBookSchema.h"
#include "TOptions.h"
#include "WorkWithDefaultBase.h"

namespace TNoteBookBackups {

namespace {

const char* const kOption = "KeepBackups";
const char* const kStampFormat = "yyyy-MM-dd HH-mm-ss-zzz";
// A four-digit year, six two-digit fields and three millisecond digits, with their separators,
// make 23 characters.
constexpr int kStampLength = 23;
const char* const kExtension = ".nnm";
const char* const kPartSuffix = ".part";

[[noreturn]] void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

QString AbsolutePath(const QString& path) {
    const QFileInfo fi(path);
    // canonicalFilePath resolves links but is empty for a missing file; the plain absolute path is
    // used then.
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

QString StemOf(const QString& noteBookPath) {
    const QString stem = QFileInfo(noteBookPath).completeBaseName();
    // A name with no base, such as ".nnm", falls back to "notes".
    return stem.isEmpty() ? QStringLiteral("notes") : stem;
}

// "<stem> 2024-05-12 09-30-00-123.nnm": the time, or an invalid one for a foreign name.
QDateTime StampOf(const QString& fileName, const QString& stem) {
    const QString prefix = stem + QLatin1Char(' ');
    if (!fileName.startsWith(prefix) || !fileName.endsWith(QLatin1String(kExtension)))
        return QDateTime();
    // The 4 characters cut off at the end are the ".nnm" extension.
    const QString stamp = fileName.mid(prefix.size(), fileName.size() - prefix.size() - 4);
    if (stamp.size() != kStampLength)
        return QDateTime();
    // Text that does not match the format gives an invalid time, so List skips that file.
    return QDateTime::fromString(stamp, QLatin1String(kStampFormat));
}

// Copies are the user's own data: only the owner reads them.
void OwnerOnly(const QString& path, bool folder) {
    QFileDevice::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (folder)
        p |= QFile::ExeOwner;
    // A failure to set permissions is ignored.
    QFile::setPermissions(path, p);
}

// Copies cut short by a crash; they never got a copy's name.
void RemoveParts(const QDir& folder) {
    const QStringList parts =
        folder.entryList({QStringLiteral("*") + QLatin1String(kPartSuffix)}, QDir::Files | QDir::Hidden);
    for (const QString& p : parts)
        QFile::remove(folder.filePath(p));
}

void Prune(const QString& noteBookPath) {
    const QList<RBackup> all = List(noteBookPath);
    // List is newest first, so the entries from index kKeep onward are the oldest ones and are
    // deleted.
    for (qsizetype i = kKeep; i < all.size(); ++i)
        QFile::remove(all.at(i).Path);
}

}  // namespace

bool Enabled() {
    return TOptions::ReadOptionBool(QLatin1String(kOption), true);
}

void SetEnabled(bool enabled) {
    TOptions::WriteOptionBool(QLatin1String(kOption), enabled);
}

QString FolderFor(const QString& noteBookPath) {
    const QString absolute = AbsolutePath(noteBookPath);
    // Two note books of the same name in different folders keep their copies apart.
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data).filePath(QStringLiteral("backups/") + StemOf(noteBookPath) + QLatin1Char('-') + tag);
}

QList<RBackup> List(const QString& noteBookPath) {
    const QDir folder(FolderFor(noteBookPath));
    const QString stem = StemOf(noteBookPath);
    QList<RBackup> out;
    if (!folder.exists())
        return out;
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*") + QLatin1String(kExtension)}, QDir::Files);
    for (const QFileInfo& fi : files) {
        const QDateTime made = StampOf(fi.fileName(), stem);
        if (made.isValid())
            out.append({fi.absoluteFilePath(), made, fi.size()});
    }
    std::sort(out.begin(), out.end(), [](const RBackup& a, const RBackup& b) {
        // Newest first; equal stamps are ordered by path, descending, so the numbering seen by
        // Restore is fixed.
        return a.Made != b.Made ? a.Made > b.Made : a.Path > b.Path;
    });
    return out;
}

QString Keep(TDbConnection& open) {
    if (!Enabled())
        return QString();
    const QString noteBookPath = open.Path();
    const QString folderPath = FolderFor(noteBookPath);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folderPath))
        Fail(QStringLiteral("cannot create the folder for copies of the note book: ") + folderPath);
    OwnerOnly(folderPath, true);
    const QDir folder(folderPath);
    // Leftover .part files from an interrupted earlier Keep are cleared before a new copy starts.
    RemoveParts(folder);

    QDateTime now = QDateTime::currentDateTime();
    QString name;
    // Two copies made in the same millisecond would share a name, so the stamp moves on by 1 ms
    // until the name is free.
    do {
        name = folder.filePath(StemOf(noteBookPath) + QLatin1Char(' ') +
                               now.toString(QLatin1String(kStampFormat)) + QLatin1String(kExtension));
        now = now.addMSecs(1);
    } while (QFileInfo::exists(name));

    // Writing under a .part name and renaming afterwards means an interrupted copy never carries a
    // name that List accepts.
    const QString part = name + QLatin1String(kPartSuffix);
    try {
        open.BackupTo(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    OwnerOnly(part, false);
    // encodeName gives the file system's byte form of both paths for the C rename call.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(name).constData()) != 0) {
        QFile::remove(part);
        Fail(QStringLiteral("cannot name the copy of the note book ") + name);
    }
    // Pruning runs after the new copy exists, so the new copy counts among those kept.
    Prune(noteBookPath);
    return name;
}

QString Keep(const QString& noteBookPath) {
    if (!Enabled())
        return QString();
    TDbConnection db;
    // Opening read-only also rolls back a hot journal, so the copy reflects committed data.
    db.Open(noteBookPath, true);
    return Keep(db);
}

bool OpensAsNoteBook(const QString& path) {
    // The header check turns away non-SQLite files before any connection is tried. Any error while
    // opening or checking the schema means false.
    if (!QFileInfo(path).isFile() || !TNoteBookSchema::CheckFileHeader(path).isEmpty())
        return false;
    try {
        TDbConnection db;
        db.Open(path, true);
        TNoteBookSchema::Check(db);
        return true;
    } catch (...) {
        return false;
    }
}

QString Restore(const QString& noteBookPath, int n) {
    const QList<RBackup> all = List(noteBookPath);
    if (all.isEmpty())
        Fail(QStringLiteral("%1: there are no copies of this note book").arg(noteBookPath));
    // n counts from 1 in List's order, so 1 is the newest copy.
    if (n < 1 || n > all.size())
        Fail(QStringLiteral("%1: there is no copy number %2 (1 to %3)")
                 .arg(noteBookPath)
                 .arg(n)
                 .arg(all.size()));
    QString source = all.at(n - 1).Path;
    QString kept;
    QString aside;
    // Only a book that opens as a note book is kept first; a damaged or missing one is simply
    // overwritten.
    if (Enabled() && OpensAsNoteBook(noteBookPath)) {
        // Keeping the note book may push out the oldest copy, the one asked for among them, so
        // that one is taken aside first. Not a copy's name, so never listed.
        aside =
            QDir(FolderFor(noteBookPath)).filePath(StemOf(noteBookPath) + QStringLiteral(" restoring.tmp"));
        // A stale aside file from an earlier restore is removed first.
        QFile::remove(aside);
        QString error;
        if (!WorkWithDefaultBase::CopyBaseTo(source, aside, &error))
            Fail(QStringLiteral("%1: the copy was not restored, the note book is unchanged: %2")
                     .arg(noteBookPath, error));
        source = aside;
        try {
            kept = Keep(noteBookPath);
        } catch (const std::exception& e) {
            QFile::remove(aside);
            Fail(QStringLiteral(
                     "%1: the note book as it is could not be kept, so the copy was not restored: %2")
                     .arg(noteBookPath, QString::fromLocal8Bit(e.what())));
        }
    }
    QString error;
    const bool restored = WorkWithDefaultBase::CopyBaseTo(source, noteBookPath, &error);
    // The aside copy is removed whether or not the restore succeeded.
    if (!aside.isEmpty())
        QFile::remove(aside);
    if (!restored)
        Fail(QStringLiteral("%1: the copy was not restored, the note book is unchanged: %2")
                 .arg(noteBookPath, error));
    // Returns the path of the copy of the book as it was before, or an empty string when none was
    // kept.
    return kept;
}

}  // namespace TNoteBookBackups
