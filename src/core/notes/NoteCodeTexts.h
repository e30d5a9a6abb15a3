#pragma once

#include <QString>
#include <QStringList>

class ITextSource;

// Names of the priority and colour codes. The code is the position in the list; the built-in
// English names are the entry values the grid cells carry, the language file gives the names
// shown (lists "cbPriority_T" and "ColorEx_T", entries 1T..7T).
namespace NoteCodeTexts {

constexpr int kCodeCount = 7;

const QStringList& BuiltinPriorityNames();  // "Highest", "Hight", ... "Unknown"
const QStringList& BuiltinColorNames();     // "Red", "Orange", ... "White"

// The name in the current language; empty for a code without an entry. A null text source
// gives the built-in English names.
QString GetPriorityText(const ITextSource* texts, qint64 code);
QString GetColorText(const ITextSource* texts, qint64 code);

// The code whose built-in name equals the value; -1 when none does.
int PriorityCodeOf(const QString& value);
int ColorCodeOf(const QString& value);

}  // namespace NoteCodeTexts
