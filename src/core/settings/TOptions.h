#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's settings, kept per user in an INI file (organization "Zentrik", application
// "NorvoNote"); each settings group stands for a key of the original layout ("Mainoptions",
// "Mainoptions/MainWND", ...). Every accessor opens the store, reads or writes one thing and
// lets go; none raises: a failed read gives its default, a failed write does nothing.
class TOptions {
public:
    static constexpr const char* kOrganization = "Zentrik";
    static constexpr const char* kApplication = "NorvoNote";

    // Path of the settings file (for tests and diagnostics).
    static QString FileName();

    // Plain values in "Mainoptions".
    static bool ReadOptionBool(const QString& name, bool defaultValue);
    static void WriteOptionBool(const QString& name, bool value);
    static int ReadOptionInt(const QString& name, int defaultValue);
    static void WriteOptionInt(const QString& name, int value);

    // The same rules in any group ("" is the root).
    static bool ReadBool(const QString& group, const QString& name, bool defaultValue);
    static void WriteBool(const QString& group, const QString& name, bool value);
    static int ReadInt(const QString& group, const QString& name, int defaultValue);
    static void WriteInt(const QString& group, const QString& name, int value);
    static QString ReadString(const QString& group, const QString& name, const QString& defaultValue);
    static void WriteString(const QString& group, const QString& name, const QString& value);

    static int ReadTreePanelWidth(int defaultValue = 185);
    static void WriteTreePanelWidth(int width);
    static bool ReadSplitterOpen();
    static void WriteSplitterOpen(bool open);
    static QString ReadActivePage();
    static void WriteActivePage(const QString& name);
    static QString ReadCurrentBaseName();
    static void WriteCurrentBaseName(const QString& path);
    static int ReadCardWidth();
    static void WriteCardWidth(int width);
    static QString ReadLanguageFile(const QString& defaultValue);
    static void WriteLanguageFile(const QString& path);

    // Shown rows or columns of a view, by component name: group "Mainoptions/GVPC" (cards) or
    // "Mainoptions/GVPC_TABLE" (table). Each name's current state is its default.
    using Visibility = QList<QPair<QString, bool>>;
    static Visibility ReadVisibility(const QString& group, const Visibility& current);
    static void WriteVisibility(const QString& group, const Visibility& states);

    // The find history: non-blank entries, trimmed, in list order; writing replaces it whole.
    static QStringList ReadFindHistory();
    static void WriteFindHistory(const QStringList& items);

    // Window bounds in "Mainoptions/MainWND" or "Scheduleoptions/<name>"; -1 where absent.
    struct Bounds {
        int Left = -1, Top = -1, Width = -1, Height = -1;
    };
    static Bounds ReadBounds(const QString& group);
    static void WriteBounds(const QString& group, const Bounds& bounds);

    // The bounds a restored window gets. Valid stored bounds are used as they are; otherwise the
    // main window gets 720 x 480 centred in the work area (halves rounded to even) and any other
    // window keeps its own (returns an invalid QRect).
    static QRect RestoredBounds(const Bounds& stored, const QRect& desktop, const QRect& workArea, bool mainWindow);
    static bool BoundsValid(const Bounds& stored, const QRect& desktop);

    // Toolbar layout (QMainWindow::saveState) in group "toolbar".
    static QByteArray ReadToolbarState();
    static void WriteToolbarState(const QByteArray& state);

    static QString MainGroup() { return QStringLiteral("Mainoptions"); }
    static QString MainWindowGroup() { return QStringLiteral("Mainoptions/MainWND"); }
    static QString ScheduleGroup(const QString& formName) { return QStringLiteral("Scheduleoptions/") + formName; }
};
