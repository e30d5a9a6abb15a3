#include "WorkWithDefaultBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookBackups.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"

namespace WorkWithDefaultBase {

namespace {

StageHook& Hook() {
    static StageHook hook;
    return hook;
}

void RunHook(const char* stage, const QString& temp) {
    if (Hook())
        Hook()(QString::fromLatin1(stage), temp);
}

[[noreturn]] void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString FolderOf(const QString& file) {
    return QFileInfo(file).absolutePath();
}

// A new empty file "tempbase<hex>.tmp" in folder, created exclusively. It takes the permissions
// of the file it will replace (when there is one); a new note book is its owner's alone.
QString NewTempFile(const QString& folder, const QString& willReplace) {
    if (!QFileInfo(folder).isDir())
        Fail(QStringLiteral("no such folder: ") + folder);
    struct stat like {};
    const bool hasLike =
        ::stat(QFile::encodeName(willReplace).constData(), &like) == 0 && S_ISREG(like.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QDir(folder).filePath(QStringLiteral("tempbase%1.tmp")
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd =
            ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            Fail(QStringLiteral("cannot create a temporary file in %1: %2").arg(folder, SystemError()));
        }
        if (hasLike)
            (void)::fchmod(fd, like.st_mode & 07777);
        ::close(fd);
        return name;
    }
    Fail(QStringLiteral("cannot find a free temporary name in ") + folder);
}

void RemoveTemp(const QString& temp) {
    if (temp.isEmpty())
        return;
    QFile::remove(temp);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
}

// Removes the temporary file on every way out unless Release() was called.
class TempGuard {
  public:
    explicit TempGuard(QString path) : path_(std::move(path)) {}
    ~TempGuard() { RemoveTemp(path_); }
    const QString& Path() const { return path_; }
    void Release() { path_.clear(); }

  private:
    QString path_;
};

void CopyContents(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1: %2").arg(to, out.errorString()));
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            Fail(QStringLiteral("cannot write %1: %2").arg(to, out.errorString()));
    if (in.error() != QFileDevice::NoError)
        Fail(QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    if (!out.flush())
        Fail(QStringLiteral("cannot write %1: %2").arg(to, out.errorString()));
}

bool SyncPath(const QString& path, bool folder) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A journal left beside the file being replaced (a crash in the middle of a write) belongs to the
// old file: SQLite would play the old pages back into the new file at its next open, giving the
// old notes back or a damaged book. It goes before the rename; if it cannot, nothing is replaced.
void RemoveJournalsOf(const QString& target) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = target + QLatin1String(suffix);
        const QFileInfo fi(journal);
        if ((fi.exists() || fi.isSymLink()) && !QFile::remove(journal))
            Fail(QStringLiteral("cannot remove the old journal %1").arg(journal));
    }
}

// A note book reached through a symbolic link is replaced where it really lives: renaming over
// the link would turn it into a file of its own and leave the real note book behind unchanged.
QString RealPath(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isSymLink())
        return path;
    const QString real = fi.canonicalFilePath();  // empty for a link to nothing
    return real.isEmpty() ? path : real;
}

// The temporary file reaches the disk, then takes the target's name in one step.
void SyncAndRename(const QString& temp, const QString& target) {
    if (!SyncPath(temp, false))
        Fail(QStringLiteral("cannot flush %1: %2").arg(temp, SystemError()));
    RunHook("checked", temp);
    RemoveJournalsOf(target);
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        Fail(QStringLiteral("cannot replace %1: %2").arg(target, SystemError()));
    // The rename is done and cannot be taken back; a failed folder flush only weakens durability.
    SyncPath(FolderOf(target), true);
}

struct RowCounts {
    qint64 notes = 0, folders = 0, alarms = 0;
    bool operator==(const RowCounts&) const = default;
};

RowCounts CountRows(TDbConnection& db) {
    TQuery q(db);
    auto count = [&q](const char* table) {
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(table)));
        q.Open();
        const qint64 n = q.AsInteger(0);
        q.Close();
        return n;
    };
    RowCounts c;
    c.notes = count("TBNOTE");
    c.folders = count("TBTREE");
    c.alarms = count("TBALARM");
    return c;
}

// The copy must be a whole note book holding every row it should. SQLite wrote it just now and
// reported no error, so its pages are not walked again (a full quick_check here reads the whole
// file back from the page cache and costs about half of the compaction itself); the header, the
// file size, the schema and the row count of every table are checked instead.
void VerifyCopy(const QString& temp, const RowCounts& expected) {
    const QString header = TNoteBookSchema::CheckFileHeader(temp);
    if (!header.isEmpty())
        Fail(QStringLiteral("the new copy is damaged: ") + header);
    TDbConnection db;
    db.Open(temp, true);
    TNoteBookSchema::Check(db);
    if (!(CountRows(db) == expected))
        Fail(QStringLiteral("the new copy lacks rows of the original"));
}

template <typename Work>
bool Guarded(QString* error, Work work) {
    try {
        work();
        if (error)
            error->clear();
        return true;
    } catch (const TDbError& e) {
        if (error)
            *error = e.Message();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (error)
            *error = QStringLiteral("unknown error");
    }
    return false;
}

}  // namespace

void SetStageHookForTests(StageHook hook) {
    Hook() = std::move(hook);
}

QString CopyToTempFile(const QString& file) {
    TempGuard temp(NewTempFile(FolderOf(file), QString()));
    CopyContents(file, temp.Path());
    const QString name = temp.Path();
    temp.Release();
    return name;
}

bool TryCopyToTempFile(const QString& file, QString* tempName) {
    try {
        const QString name = CopyToTempFile(file);
        if (tempName)
            *tempName = name;
        return true;
    } catch (...) {
        if (tempName)
            tempName->clear();
        return false;
    }
}

// The copy is made beside the target (the template's folder may be read-only once installed)
// and renamed over it, so a failed copy never leaves a half-written note book.
bool CreateBaseFromTemplate(const QString& target, const QString& templatePath) {
    if (!QFileInfo(templatePath).isFile())
        return false;
    return Guarded(nullptr,
                   [&] {
                       const QString real = RealPath(target);
                       TempGuard temp(NewTempFile(FolderOf(real), real));
                       CopyContents(templatePath, temp.Path());
                       SyncAndRename(temp.Path(), real);
                       temp.Release();
                   }) &&
           QFileInfo(target).isFile();
}

qint64 GetFileSize(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir())
        return 0;
    return fi.size();
}

int CompressionPercent(quint32 oldSize, quint32 newSize) {
    if (oldSize == 0)
        return 0;
    const double p = 100.0 - double(newSize) / double(oldSize) * 100.0;
    if (p < 0)
        return 0;
    return int(std::trunc(std::trunc(p * 10) / 10));
}

int CompressionPercentOfSizes(qint64 oldSize, qint64 newSize) {
    if (oldSize < 0 || newSize < 0)
        return 0;
    while (oldSize > qint64(0xFFFFFFFFu) || newSize > qint64(0xFFFFFFFFu)) {
        oldSize >>= 1;
        newSize >>= 1;
    }
    return CompressionPercent(quint32(oldSize), quint32(newSize));
}

namespace {

// Filters that leave out the purged rows. A NULL DELETERECORD is not deleted, as in the purge.
const char* const kLiveNotes = " WHERE (DELETERECORD=TRUE) IS NOT 1";
const char* const kLiveAlarms =
    " WHERE NOT EXISTS (SELECT 1 FROM src.TBNOTE N WHERE N.KEY=src.TBALARM.KEYRECORD AND N.DELETERECORD=TRUE)";

QString FilterOf(const QString& table, bool purgeDeleted) {
    if (!purgeDeleted)
        return QString();
    if (table.compare(QLatin1String("TBNOTE"), Qt::CaseInsensitive) == 0)
        return QLatin1String(kLiveNotes);
    if (table.compare(QLatin1String("TBALARM"), Qt::CaseInsensitive) == 0)
        return QLatin1String(kLiveAlarms);
    return QString();
}

QString QuoteName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The rows the copy must hold: every row of the original but the purged ones.
RowCounts CountKeptRows(TDbConnection& db, bool purgeDeleted) {
    if (!purgeDeleted)
        return CountRows(db);
    TQuery q(db);
    auto count = [&q](const QString& sql) {
        q.SetSQL(sql);
        q.Open();
        const qint64 n = q.AsInteger(0);
        q.Close();
        return n;
    };
    // Counted through the indexes, without reading the notes themselves.
    RowCounts c = CountRows(db);
    c.notes -= count(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD=TRUE;"));
    c.alarms -= count(QStringLiteral(
        "SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD IN (SELECT KEY FROM TBNOTE WHERE DELETERECORD=TRUE);"));
    return c;
}

struct SchemaObject {
    QString type, name, sql;
};

// Rebuilds the note book at source inside the empty file temp, table by table, the way VACUUM
// does, with the purge's filters applied on the way. The temporary file needs no journal and
// no syncing while it is written: it only counts once it has been checked and flushed.
void CopyTables(const QString& source, const QString& temp, bool purgeDeleted) {
    TDbConnection db;
    db.Open(temp);
    TQuery q(db);
    db.Execute(QStringLiteral("PRAGMA journal_mode=OFF;"));
    db.Execute(QStringLiteral("PRAGMA synchronous=OFF;"));
    QString attached = source;
    attached.replace(QLatin1Char('\''), QStringLiteral("''"));
    db.Execute(QStringLiteral("ATTACH '") + attached + QStringLiteral("' AS src;"));

    q.SetSQL(QStringLiteral("PRAGMA src.page_size;"));
    q.Open();
    const qint64 pageSize = q.AsInteger(0);
    q.SetSQL(QStringLiteral("PRAGMA src.user_version;"));
    q.Open();
    const qint64 userVersion = q.AsInteger(0);
    q.Close();
    db.Execute(QStringLiteral("PRAGMA main.page_size=%1;").arg(pageSize));
    db.Execute(QStringLiteral("PRAGMA main.user_version=%1;").arg(userVersion));

    QList<SchemaObject> objects;
    q.SetSQL(QStringLiteral("SELECT type,name,sql FROM src.sqlite_master WHERE sql IS NOT NULL "
                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid;"));
    q.Open();
    for (; !q.Eof(); q.Next())
        objects.append({q.AsString(0), q.AsString(1), q.AsString(2)});
    q.Close();

    db.Execute(QStringLiteral("BEGIN;"));
    bool hasSequence = false;
    for (const SchemaObject& o : objects) {
        if (o.type != QLatin1String("table"))
            continue;
        db.Execute(o.sql);
        db.Execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM src.%1%2;")
                       .arg(QuoteName(o.name), FilterOf(o.name, purgeDeleted)));
        hasSequence = hasSequence || o.sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }
    if (hasSequence) {
        // Keys handed out before (purged ones included) are never handed out again.
        db.Execute(QStringLiteral("DELETE FROM main.sqlite_sequence;"));
        db.Execute(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM src.sqlite_sequence;"));
    }
    // Indexes, triggers and views come after the rows, as VACUUM does.
    for (const SchemaObject& o : objects)
        if (o.type != QLatin1String("table"))
            db.Execute(o.sql);
    db.Execute(QStringLiteral("COMMIT;"));
    db.Execute(QStringLiteral("DETACH src;"));
}

}  // namespace

bool CompactBase(const QString& book, QString* error, bool purgeDeleted) {
    return Guarded(error, [&] {
        if (!QFileInfo(book).isFile())
            Fail(QStringLiteral("no such file: ") + book);
        const QString source = RealPath(book);
        TempGuard temp(NewTempFile(FolderOf(source), source));
        RowCounts expected;
        {
            TDbConnection db;
            db.Open(source, true);
            TNoteBookSchema::Check(db);
            expected = CountKeptRows(db, purgeDeleted);
            // The purged notes are gone for good afterwards: a copy first.
            TNoteBookBackups::Keep(db);
        }  // closed here: no connection to the original is left when it is replaced
        CopyTables(source, temp.Path(), purgeDeleted);
        RunHook("copied", temp.Path());
        VerifyCopy(temp.Path(), expected);
        SyncAndRename(temp.Path(), source);
        temp.Release();
    });
}

bool CopyBaseTo(const QString& source, const QString& chosenTarget, QString* error) {
    return Guarded(error, [&] {
        if (!QFileInfo(source).isFile())
            Fail(QStringLiteral("no such file: ") + source);
        const QString target = RealPath(chosenTarget);
        TempGuard temp(NewTempFile(FolderOf(target), target));
        RowCounts before;
        {
            TDbConnection db;
            db.Open(source);
            TNoteBookSchema::Check(db);
            before = CountRows(db);
            db.BackupTo(temp.Path());
        }
        RunHook("copied", temp.Path());
        VerifyCopy(temp.Path(), before);
        SyncAndRename(temp.Path(), target);
        temp.Release();
    });
}

}  // namespace WorkWithDefaultBase
