/*
 * Turns the program's arguments into one action and at most one note book path. Parse scans the
 * arguments once, skipping toolkit options and the values they take. It then resolves the single
 * file, written as a path or a local file URL, against the current folder. HandOverData packs that
 * path into the message a second start sends to the running copy, and ParseHandOver unpacks it
 * there; both sides must use the same agreed text, and the path travels percent-encoded after a
 * tab.
 */
#include "TStartCommandLine.h"

#include <QDir>
#include <QUrl>

namespace {

// Toolkit options that take a value in the next argument.
bool TakesValue(const QString& option) {
    // Built once. An option found here also consumes the next argument, so in "-style fusion
    // book.nnm" only book.nnm is taken as a file.
    static const QStringList withValue = {
        QStringLiteral("-platform"),   QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),     QStringLiteral("-qmljsdebugger"),      QStringLiteral("-style"),
        QStringLiteral("-stylesheet"), QStringLiteral("-display"),            QStringLiteral("-geometry"),
        QStringLiteral("-title"),      QStringLiteral("-qwindowtitle"),       QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-qwindowicon"), QStringLiteral("-session"),          QStringLiteral("-name"),
    };
    return withValue.contains(option);
}

TStartCommandLine Wrong(const QString& error) {
    TStartCommandLine c;
    c.action = TStartCommandLine::WrongUsage;
    c.Error = error;
    return c;
}

}  // namespace

TStartCommandLine TStartCommandLine::Parse(const QStringList& args, const QString& currentFolder) {
    TStartCommandLine c;
    QStringList files;
    bool onlyFiles = false;
    // After "--" every non-empty argument is a file, even one starting with '-'. Help wins over
    // version in either order, since version only replaces Run. An unknown long option ends
    // parsing at once, and a lone "-" is taken as a file name.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (!onlyFiles && a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (!onlyFiles && (a == QLatin1String("--version") || a == QLatin1String("-v"))) {
            if (c.action == Run)
                c.action = ShowVersion;
        } else if (!onlyFiles && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            c.action = ShowHelp;
        } else if (!onlyFiles && a.startsWith(QLatin1String("--"))) {
            return Wrong(QStringLiteral("unknown option \"%1\"").arg(a));
        } else if (!onlyFiles && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            if (TakesValue(a))
                ++i;
        } else if (!a.isEmpty()) {
            files << a;
        }
    }
    // Once help or version is chosen, file arguments are ignored, however many there are.
    if (c.action != Run)
        return c;
    if (files.size() > 1)
        return Wrong(QStringLiteral("only one note book can be opened at a time"));
    if (files.size() == 1) {
        QString path = files.first();
        if (path.contains(QLatin1String("://")) || path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(path);
            // A file on another host is not one this program can open.
            if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
                return Wrong(QStringLiteral("not a local file: \"%1\"").arg(path));
            path = url.toLocalFile();
        }
        // A relative path is resolved against currentFolder and cleaned: "../b.nnm" given in
        // /home/u becomes /home/b.nnm.
        c.File = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    }
    return c;
}

QString TStartCommandLine::VersionText() {
    return QStringLiteral("Norvo Note Manager " NORVO_VERSION_FULL "\n");
}

QString TStartCommandLine::HelpText() {
    return QStringLiteral(
        "Usage: norvo-note [FILE.nnm]\n"
        "\n"
        "Norvo Note Manager: notes in a folder tree, reminders and the notes for today.\n"
        "\n"
        "  FILE.nnm      open this note book (in the running copy when one runs);\n"
        "                without it the note book of the last run is opened\n"
        "  --version     show the version and end\n"
        "  --help        show this help and end\n"
        "\n"
        "Settings are kept in $XDG_CONFIG_HOME/Zentrik/NorvoNote.ini, the default note book in\n"
        "$XDG_DATA_HOME/Zentrik/NorvoNote/ unless the program's folder is writable.\n"
        "The command-line tool norvo-cli works on note books without windows.\n");
}

QString TStartCommandLine::HandOverData(const QString& agreedText, const QString& file) {
    if (file.isEmpty())
        return agreedText;
    // Every byte except unreserved characters and '/' is percent-encoded, so the result is plain
    // ASCII and a tab in the path cannot be mistaken for the separator. For example, "/home/u/my
    // notes.nnm" travels as "/home/u/my%20notes.nnm".
    return agreedText + QLatin1Char('\t') + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"));
}

// Returns true with an empty file for the bare agreed text, and true with the path when the path
// follows agreedText and a tab. Anything else returns false. file is cleared first, so it is empty
// on every false return.
bool TStartCommandLine::ParseHandOver(const QString& data, const QString& agreedText, QString* file) {
    file->clear();
    if (data == agreedText)
        return true;
    const QString head = agreedText + QLatin1Char('\t');
    if (!data.startsWith(head))
        return false;
    const QString path = QUrl::fromPercentEncoding(data.mid(head.size()).toLatin1());
    // Only a whole absolute path is taken; anything else is not what a second start sends.
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return false;
    *file = path;
    return true;
}
