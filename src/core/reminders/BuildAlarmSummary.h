#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include "RAlarm.h"

// The section of a language file that holds the sentence fragments of the summary.
inline constexpr char kSummarySection[] = "SummaryAlarmText";

// The 74 keys of that section, in a fixed order.
const QStringList& SummaryFragmentKeys();

// Describes a reminder in plain words, from sentence fragments read from the section
// "SummaryAlarmText" of languageFile (each key defaults to the empty text; a missing file gives
// only what the program inserts itself: numbers, dates, times, file names, blanks, ", " and line
// breaks). The lines replace the contents of lines when it is given; the result is every line
// followed by CR LF. Sentence formats go through CoreUtils::FormatText: a malformed format raises
// TFormatError and nothing is returned. Dates use the locale's short date format, times its long
// time format.
QString BuildAlarmSummary(const QString& languageFile, const RAlarm& alarm, QStringList* lines,
                          bool includeExpirationAndActions, bool removeBlankLines,
                          const QLocale& locale = QLocale());
