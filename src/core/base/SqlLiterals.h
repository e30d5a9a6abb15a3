#pragma once

#include <QString>
#include <QStringList>

// The one set of rules by which values are written into SQL text.
namespace SqlLiterals {

QString QuoteSqlText(const QString& text);  // doubles every apostrophe
QString Text(const QString& text);          // 'text' with apostrophes doubled
QString Integer(qint64 value);
QString BoolToText(bool value);              // TRUE / FALSE
QString CommaToPoint(const QString& number);
QString Float(double value);                 // general format, up to 15 significant digits, a point
QString Date(double dayNumber);              // whole days, truncated toward zero
QString Time(double dayNumber);              // the fraction of the day
QString DateOrNull(double dayNumber, bool empty);
QString TimeOrNull(double dayNumber, bool empty);

// "(KEY = 5)OR(KEY = 9)" for the given keys (callers keep a list at 30 keys or fewer).
QString KeyDisjunction(const QStringList& keys, const QString& column = QStringLiteral("KEY"));

}  // namespace SqlLiterals
