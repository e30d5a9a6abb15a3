/*
 * Turns values into SQL literal text. Strings are quoted with doubled apostrophes, and numbers
 * always use a point. Day numbers are split into a whole-day part and a fraction part, and key
 * lists become OR-joined equality tests. NaN and infinity are written as 0 by every numeric
 * helper.
 */
#include "SqlLiterals.h"

#include <cmath>

namespace SqlLiterals {

QString QuoteSqlText(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

QString Text(const QString& text) { return QLatin1Char('\'') + QuoteSqlText(text) + QLatin1Char('\''); }

QString Integer(qint64 value) { return QString::number(value); }

QString BoolToText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString CommaToPoint(const QString& number) {
    QString s = number;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

QString Float(double value) {
    // Writing 0 for a non-finite value keeps words like "nan" or "inf" out of the statement text.
    if (!std::isfinite(value)) return QStringLiteral("0");
    // QString::number is locale independent; the comma rule still applies by definition.
    return CommaToPoint(QString::number(value, 'g', 15));
}

QString Date(double dayNumber) {
    if (!std::isfinite(dayNumber)) return QStringLiteral("0");
    // Date(45000.75) writes 45000 and Time(45000.75) writes 0.75. Negative numbers keep their sign
    // in both parts: -1.25 gives -1 and -0.25.
    return QString::number(qint64(std::trunc(dayNumber)));
}

QString Time(double dayNumber) {
    if (!std::isfinite(dayNumber)) return QStringLiteral("0");
    return Float(dayNumber - std::trunc(dayNumber));
}

// The empty flag wins over the number, so callers choose NULL without needing a special day value.
QString DateOrNull(double dayNumber, bool empty) { return empty ? QStringLiteral("NULL") : Date(dayNumber); }

QString TimeOrNull(double dayNumber, bool empty) { return empty ? QStringLiteral("NULL") : Time(dayNumber); }

QString KeyDisjunction(const QStringList& keys, const QString& column) {
    QString out;
    for (int i = 0; i < keys.size(); ++i) {
        bool ok = false;
        // Surrounding spaces are trimmed. An empty list gives an empty string, and {"5", "x"}
        // gives "(KEY = 5)OR(KEY = NULL)", whose second test never matches a row.
        const qint64 k = keys[i].trimmed().toLongLong(&ok);
        // Keys travel as text; anything that is not a number never reaches the SQL.
        const QString key = ok ? QString::number(k) : QStringLiteral("NULL");
        if (i > 0) out += QStringLiteral("OR");
        out += QLatin1Char('(') + column + QStringLiteral(" = ") + key + QLatin1Char(')');
    }
    return out;
}

}  // namespace SqlLiterals
