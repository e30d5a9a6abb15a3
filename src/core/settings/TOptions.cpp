/*
 * Reads and writes per-user settings through a QSettings INI store that each accessor creates,
 * uses and deletes. Store makes sure the file exists and is owner-only before handing it out, and
 * it turns off fallbacks. Key joins a group and a name into a slash path, SetValue skips writes
 * whose text already matches, and ToInt reads both stored numbers and decimal text. Booleans are
 * stored as "1"/"0" text and read back as any integer, with nonzero meaning true. The find history
 * and the window bounds build on these helpers.
 */
#include "TOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <algorithm>
#include <cmath>

namespace {

// The settings name the user's note books and files, so the file is the user's alone. QSettings
// keeps the mode of the file it rewrites; the file is made owner-only before it first writes.
void KeepOwnerOnly(const QString& path) {
    // Both the owner bits and the current-user bits are in the mask, so the check below treats
    // only group and other bits as extra.
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileInfo info(path);
    if (!info.exists()) {
        // The directory may not exist yet on a first run, and opening the file would fail without
        // it; a failed open is ignored.
        QDir().mkpath(info.absolutePath());
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly);
        return;
    }
    // Any bit outside the mask, such as group read or other read, resets the file to owner read
    // and write only.
    if ((info.permissions() & ~kOwnerOnly).toInt() != 0)
        QFile::setPermissions(path, kOwnerOnly);
}

QSettings* Store() {
    auto* s = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                            QLatin1String(TOptions::kOrganization), QLatin1String(TOptions::kApplication));
    // This runs on every Store call, so a file whose mode was widened between accesses is narrowed
    // again on the next read or write.
    KeepOwnerOnly(s->fileName());
    // Settings are the current user's alone: no organization-wide or system-wide values leak in.
    s->setFallbacksEnabled(false);
    // The caller owns the returned object. Each accessor holds it in a unique_ptr, so it is
    // written out and freed when the accessor returns.
    return s;
}

QString Key(const QString& group, const QString& name) {
    // An empty group means the root: ("", "lng") gives "lng", and ("Mainoptions", "ActivePage")
    // gives "Mainoptions/ActivePage".
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

// Every write rewrites the whole file and waits for the disk; the note book's name, for one, is
// written at each close and reopen. A value already stored as the same text is left alone.
void SetValue(QSettings& s, const QString& key, const QVariant& value) {
    // Only stored text is compared. INI values read back as strings, so a stored "185" and a new
    // int 185 compare equal and the write is skipped.
    if (s.contains(key)) {
        const QVariant stored = s.value(key);
        if (stored.typeId() == QMetaType::QString && stored.toString() == value.toString())
            return;
    }
    s.setValue(key, value);
}

// Integers: numbers stay numbers; text is read as decimal, anything else is no number.
bool ToInt(const QVariant& v, int* out) {
    if (!v.isValid()) return false;
    bool ok = false;
    int n = 0;
    // Text is trimmed and parsed as decimal, so " 42 " gives 42, while "0x2A" and "abc" fail.
    // Other types use QVariant::toInt.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        n = v.toString().trimmed().toInt(&ok);
    else
        n = v.toInt(&ok);
    // On failure *out is left untouched, so a caller can preload its default into it.
    if (ok) *out = n;
    return ok;
}

int ToInt(const QVariant& v, int defaultValue) {
    int n = defaultValue;
    // For example, stored "300" gives 300, while a missing key or "wide" gives defaultValue.
    return ToInt(v, &n) ? n : defaultValue;
}

// With halves rounded to even, 322.5 gives 322 and 323.5 gives 324.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }  // default rounding mode is to even

}  // namespace

QString TOptions::FileName() {
    std::unique_ptr<QSettings> s(Store());
    return s->fileName();
}

int TOptions::ReadInt(const QString& group, const QString& name, int defaultValue) {
    std::unique_ptr<QSettings> s(Store());
    // A missing key gives an invalid QVariant and so defaultValue; the same happens for text that
    // is not a decimal integer.
    return ToInt(s->value(Key(group, name)), defaultValue);
}

void TOptions::WriteInt(const QString& group, const QString& name, int value) {
    std::unique_ptr<QSettings> s(Store());
    SetValue(*s, Key(group, name), value);
}

bool TOptions::ReadBool(const QString& group, const QString& name, bool defaultValue) {
    std::unique_ptr<QSettings> s(Store());
    const QVariant v = s->value(Key(group, name));
    if (!v.isValid()) return defaultValue;
    // Stored as "1"/"0"; read as an integer of either kind, true when not 0.
    int n = 0;
    // Stored "1" gives true, "0" gives false and "7" gives true; "yes" is no number and gives the
    // default.
    return ToInt(v, &n) ? n != 0 : defaultValue;
}

void TOptions::WriteBool(const QString& group, const QString& name, bool value) {
    std::unique_ptr<QSettings> s(Store());
    SetValue(*s, Key(group, name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TOptions::ReadString(const QString& group, const QString& name, const QString& defaultValue) {
    std::unique_ptr<QSettings> s(Store());
    const QVariant v = s->value(Key(group, name));
    // Any present value wins over the default, even empty text; only an absent key gives
    // defaultValue.
    return v.isValid() ? v.toString() : defaultValue;
}

void TOptions::WriteString(const QString& group, const QString& name, const QString& value) {
    std::unique_ptr<QSettings> s(Store());
    SetValue(*s, Key(group, name), value);
}

bool TOptions::ReadOptionBool(const QString& name, bool defaultValue) { return ReadBool(MainGroup(), name, defaultValue); }
void TOptions::WriteOptionBool(const QString& name, bool value) { WriteBool(MainGroup(), name, value); }
int TOptions::ReadOptionInt(const QString& name, int defaultValue) { return ReadInt(MainGroup(), name, defaultValue); }
void TOptions::WriteOptionInt(const QString& name, int value) { WriteInt(MainGroup(), name, value); }

int TOptions::ReadTreePanelWidth(int defaultValue) { return ReadOptionInt(QStringLiteral("WidthMainTreePanel"), defaultValue); }
void TOptions::WriteTreePanelWidth(int width) { WriteOptionInt(QStringLiteral("WidthMainTreePanel"), width); }
bool TOptions::ReadSplitterOpen() { return ReadOptionBool(QStringLiteral("MainSpliter"), true); }
void TOptions::WriteSplitterOpen(bool open) { WriteOptionBool(QStringLiteral("MainSpliter"), open); }

// Blanks at either end are dropped on both read and write, so a name saved with spaces reads back
// trimmed.
QString TOptions::ReadActivePage() { return ReadString(MainGroup(), QStringLiteral("ActivePage"), QString()).trimmed(); }
void TOptions::WriteActivePage(const QString& name) { WriteString(MainGroup(), QStringLiteral("ActivePage"), name.trimmed()); }

QString TOptions::ReadCurrentBaseName() {
    return ReadString(MainGroup(), QStringLiteral("CurrentBaseName"), QString()).trimmed();
}
void TOptions::WriteCurrentBaseName(const QString& path) {
    WriteString(MainGroup(), QStringLiteral("CurrentBaseName"), path.trimmed());
}

int TOptions::ReadCardWidth() { return ReadOptionInt(QStringLiteral("CardWidthPersonalContact"), 300); }
void TOptions::WriteCardWidth(int width) { WriteOptionInt(QStringLiteral("CardWidthPersonalContact"), width); }

// The language file lives at the root of the store, outside Mainoptions.
QString TOptions::ReadLanguageFile(const QString& defaultValue) { return ReadString(QString(), QStringLiteral("lng"), defaultValue); }
void TOptions::WriteLanguageFile(const QString& path) { WriteString(QString(), QStringLiteral("lng"), path); }

TOptions::Visibility TOptions::ReadVisibility(const QString& group, const Visibility& current) {
    Visibility out;
    // Only the names in current are read, in current's order; stored names missing from current
    // are ignored.
    for (const auto& item : current) out.append({item.first, ReadBool(group, item.first, item.second)});
    return out;
}

void TOptions::WriteVisibility(const QString& group, const Visibility& states) {
    for (const auto& item : states) WriteBool(group, item.first, item.second);
}

namespace {
// The slash nests the find entries as a subgroup of Mainoptions.
const QString kFindGroup = QStringLiteral("Mainoptions/FINDSTRINGIDENT");
}

QStringList TOptions::ReadFindHistory() {
    std::unique_ptr<QSettings> s(Store());
    s->beginGroup(kFindGroup);
    QStringList names = s->childKeys();
    // The store lists names alphabetically (F0, F1, F10, F2, ...): put the "F<n>" entries back
    // into list order, any other names after them in the store's order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        bool okA = false, okB = false;
        const long long na = a.startsWith(QLatin1Char('F')) ? a.mid(1).toLongLong(&okA) : 0;
        const long long nb = b.startsWith(QLatin1Char('F')) ? b.mid(1).toLongLong(&okB) : 0;
        if (okA != okB) return okA;
        return okA && na < nb;
    });
    QStringList out;
    for (const QString& n : names) {
        // Entries that are blank after trimming are skipped, so the list has no holes.
        const QString v = s->value(n).toString().trimmed();
        if (!v.isEmpty()) out.append(v);
    }
    s->endGroup();
    return out;
}

void TOptions::WriteFindHistory(const QStringList& items) {
    std::unique_ptr<QSettings> s(Store());
    // Removing the group first drops entries beyond the new count; for example, F5 goes away when
    // five items are written as F0 to F4.
    s->remove(kFindGroup);
    for (int i = 0; i < items.size(); ++i) s->setValue(kFindGroup + QStringLiteral("/F") + QString::number(i), items[i]);
}

TOptions::Bounds TOptions::ReadBounds(const QString& group) {
    Bounds b;
    // A missing or non-numeric entry reads as -1, which BoundsValid treats as absent.
    b.Width = ReadInt(group, QStringLiteral("Width"), -1);
    b.Height = ReadInt(group, QStringLiteral("Height"), -1);
    b.Left = ReadInt(group, QStringLiteral("Left"), -1);
    b.Top = ReadInt(group, QStringLiteral("Top"), -1);
    return b;
}

void TOptions::WriteBounds(const QString& group, const Bounds& b) {
    WriteInt(group, QStringLiteral("Left"), b.Left);
    WriteInt(group, QStringLiteral("Top"), b.Top);
    WriteInt(group, QStringLiteral("Width"), b.Width);
    WriteInt(group, QStringLiteral("Height"), b.Height);
}

bool TOptions::BoundsValid(const Bounds& b, const QRect& desktop) {
    if (b.Left == -1 || b.Top == -1 || b.Width == -1 || b.Height == -1) return false;
    // A window of no size would be restored invisible.
    if (b.Width <= 0 || b.Height <= 0) return false;
    // The sums are taken in qint64, so Left + Width cannot overflow int. On a 1920 x 1080 desktop,
    // 100, 50, 800, 600 passes, while Left 1500 with Width 500 fails because 2000 > 1920.
    const qint64 dw = desktop.width(), dh = desktop.height();
    return b.Left >= 0 && b.Top >= 0 && qint64(b.Left) + b.Width <= dw && qint64(b.Top) + b.Height <= dh &&
           b.Left <= dw && b.Top <= dh;
}

QRect TOptions::RestoredBounds(const Bounds& stored, const QRect& desktop, const QRect& workArea, bool mainWindow) {
    // Stored bounds are checked against the desktop's size only, starting at 0,0.
    if (BoundsValid(stored, desktop)) return QRect(stored.Left, stored.Top, stored.Width, stored.Height);
    if (!mainWindow) return QRect();
    // A 1366 x 728 work area gives left 683 - 360 = 323 and top 364 - 240 = 124. A width of 1365
    // gives 322.5, rounded to even as 322. The work area's origin is not added.
    const int left = RoundHalfEven(workArea.width() / 2.0 - 360.0);
    const int top = RoundHalfEven(workArea.height() / 2.0 - 240.0);
    return QRect(left, top, 720, 480);
}

QByteArray TOptions::ReadToolbarState() {
    std::unique_ptr<QSettings> s(Store());
    // An absent key gives an empty byte array.
    return s->value(QStringLiteral("toolbar/state")).toByteArray();
}

void TOptions::WriteToolbarState(const QByteArray& state) {
    std::unique_ptr<QSettings> s(Store());
    // This is written directly, without SetValue, so the file is rewritten even when the state is
    // unchanged.
    s->setValue(QStringLiteral("toolbar/state"), state);
}
