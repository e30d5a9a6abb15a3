/*
 * Exports a note book's notes to an iCalendar file, then prints the count and the output's
 * absolute path.
 */
#include "IcsCommands.h"

#include <QFileInfo>

#include "CliSupport.h"
#include "TDbConnection.h"
#include "TExportToICS.h"
#include "TQuery.h"

namespace NorvoCli {

int CmdExportIcs(const QStringList& args) {
    const QString file = args.at(0);
    // The extension is settled before exporting, so the file written and the path reported are the
    // same.
    const QString out = TExportToICS::WithDefaultExtension(args.at(1));
    TDbConnection db;
    OpenNoteBook(db, file, true);
    TQuery q(db);
    const int count = TExportToICS().ExportNotes(q, out);
    Out() << "exported: " << count << " notes to " << QFileInfo(out).absoluteFilePath() << '\n';
    return 0;
}

}  // namespace NorvoCli
