/*
 * Makes upper-case braced GUID strings and fills format texts. FormatText walks the format one
 * character at a time, copies plain characters, and reads each '%' together with the character
 * after it, taking values from args in order.
 */
#include "CoreUtils.h"

#include <QUuid>

namespace CoreUtils {

QString NewGuidString() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString FormatText(const QString& format, const QStringList& args) {
    QString out;
    out.reserve(format.size() + 32);
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A '%' as the last character has no directive after it, so it is rejected instead of
        // being copied.
        if (i + 1 >= format.size())
            throw TFormatError("format ends with a lone '%': " + format.toStdString());
        const QChar d = format.at(++i);
        if (d == QLatin1Char('%')) {
            out += QLatin1Char('%');
        } else if (d == QLatin1Char('s') || d == QLatin1Char('S')) {
            if (next >= args.size())
                throw TFormatError("format has more '%s' than values: " + format.toStdString());
            out += args.at(next++);
        } else {
            // Any other directive, such as "%d", throws. For example, "50%% of %s" with {"x"}
            // gives "50% of x".
            throw TFormatError(QStringLiteral("format uses '%%%1', only '%s' and '%%' are allowed: %2")
                                   .arg(d, format)
                                   .toStdString());
        }
    }
    return out;
}

}  // namespace CoreUtils
