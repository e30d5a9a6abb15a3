/*
 * Turns priority and colour codes into display names and back. A code indexes a fixed list of
 * seven built-in names. The shown name comes from the text source under the list's section, and a
 * null source gives the built-in name itself. The reverse lookups search the built-in names only.
 */
#include "NoteCodeTexts.h"

#include "ITextSource.h"

namespace NoteCodeTexts {

namespace {

// The range check runs first, so a code such as -1 or 7 gives an empty string even when a text
// source is present. Entry keys are one-based: code 0 asks for "1T" and code 6 for "7T", with the
// built-in name as the third argument.
QString ListText(const ITextSource* texts, const char* section, const QStringList& builtin, qint64 code) {
    if (code < 0 || code >= builtin.size())
        return QString();
    const QString& name = builtin.at(int(code));
    if (texts == nullptr)
        return name;
    return texts->Text(QLatin1String(section), QString::number(code + 1) + QLatin1Char('T'), name);
}

}  // namespace

const QStringList& BuiltinPriorityNames() {
    static const QStringList names = {
        QStringLiteral("Highest"), QStringLiteral("Hight"),  QStringLiteral("Medium"), QStringLiteral("None"),
        QStringLiteral("Low"),     QStringLiteral("Lowest"), QStringLiteral("Unknown")};
    return names;
}

const QStringList& BuiltinColorNames() {
    static const QStringList names = {
        QStringLiteral("Red"),  QStringLiteral("Orange"), QStringLiteral("Yellow"), QStringLiteral("Green"),
        QStringLiteral("Blue"), QStringLiteral("Violet"), QStringLiteral("White")};
    return names;
}

QString GetPriorityText(const ITextSource* texts, qint64 code) {
    return ListText(texts, "cbPriority_T", BuiltinPriorityNames(), code);
}

QString GetColorText(const ITextSource* texts, qint64 code) {
    return ListText(texts, "ColorEx_T", BuiltinColorNames(), code);
}

// This is an exact, case-sensitive match against the built-in names, so a translated name gives
// -1.
int PriorityCodeOf(const QString& value) {
    return int(BuiltinPriorityNames().indexOf(value));
}

int ColorCodeOf(const QString& value) {
    return int(BuiltinColorNames().indexOf(value));
}

}  // namespace NoteCodeTexts
