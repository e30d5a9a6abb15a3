/*
 * Runs the restore command for one note book. Given only the book's path, it lists the saved
 * copies, numbered from 1. Given a second argument, it restores that numbered copy through
 * TNoteBookBackups and reports the result. A copy number that is not a number raises UsageError,
 * and a failed restore raises CommandError.
 */
#include "BackupCommands.h"

#include <QFileInfo>
#include <QLocale>

#include "CliSupport.h"
#include "TNoteBookBackups.h"

namespace NorvoCli {

int CmdRestore(const QStringList& args) {
    const QString file = args.at(0);
    // The list is read before any restore, so the date printed afterwards is the chosen copy's
    // date even if the restore reshuffles the copies.
    const QList<TNoteBookBackups::RBackup> copies = TNoteBookBackups::List(file);
    if (args.size() == 1) {
        if (copies.isEmpty()) {
            Out() << "no copies of " << QFileInfo(file).absoluteFilePath() << " (they are kept in "
                  << TNoteBookBackups::FolderFor(file) << ")\n";
            return 0;
        }
        // Number, when it was made, size, where it is: tab-separated.
        for (qsizetype i = 0; i < copies.size(); ++i) {
            const TNoteBookBackups::RBackup& c = copies.at(i);
            Out() << (i + 1) << '\t' << c.Made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
                  << c.Size << " bytes\t" << c.Path << '\n';
        }
        return 0;
    }
    bool ok = false;
    const int n = args.at(1).toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("the copy number must be a number: \"%1\"").arg(args.at(1)));
    QString kept;
    try {
        kept = TNoteBookBackups::Restore(file, n);
    } catch (const std::runtime_error& e) {
        throw CommandError(QString::fromLocal8Bit(e.what()));
    }
    Out() << "restored: " << QFileInfo(file).absoluteFilePath() << " from the copy of "
          << copies.at(n - 1).Made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\n';
    // An empty result means no copy of the replaced note book was kept.
    if (!kept.isEmpty())
        Out() << "the note book as it was is now copy 1: " << kept << '\n';
    return 0;
}

}  // namespace NorvoCli
