/*
 * Builds SQL fragments for bulk note copies: the insert column list, a matching select list, and a
 * GUID expression that SQLite evaluates anew for each row.
 */
#include "ExchangeSql.h"

namespace ExchangeSql {

QString InsertColumns() {
    return QStringLiteral(
        "TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,COLOR,ALLCOMPLETE,REMIND,REPETITION,ACTION_,"
        "EXPIRATIONUSE,CATEGORY,DELETERECORD,DATEDELETE,GUID_ID,NOTE");
}

QString CopiedValues(const QString& alias, const QString& category, const QString& guid) {
    const QString a = alias + QLatin1Char('.');
    // The order matches InsertColumns one for one (17 values): alias "s" gives
    // s.TITLE,…,s.EXPIRATIONUSE,<category>,FALSE,NULL,<guid>,s.NOTE.
    return a + QStringLiteral("TITLE,") + a + QStringLiteral("PRIORITY,") + a + QStringLiteral("DATE_,") + a +
           QStringLiteral("DATEEMPTY,") + a + QStringLiteral("TIME_,") + a + QStringLiteral("TIMEEMPTY,") +
           a + QStringLiteral("COLOR,") + a + QStringLiteral("ALLCOMPLETE,") + a + QStringLiteral("REMIND,") +
           a + QStringLiteral("REPETITION,") + a + QStringLiteral("ACTION_,") + a +
           QStringLiteral("EXPIRATIONUSE,") + category + QStringLiteral(",FALSE,NULL,") + guid +
           QLatin1Char(',') + a + QStringLiteral("NOTE");
}

QString NewGuidExpression() {
    // hex() gives upper-case digits. The third group is '4' plus three digits, and the fourth
    // starts with one of 8, 9, A or B, picked by 1+(random()&3) as an index from 1 to 4.
    return QStringLiteral(
        "('{'||hex(randomblob(4))||'-'||hex(randomblob(2))||'-4'||substr(hex(randomblob(2)),2)||'-'||"
        "substr('89AB',1+(random()&3),1)||substr(hex(randomblob(2)),2)||'-'||hex(randomblob(6))||'}')");
}

QString Table(const QString& schema, const QString& table) {
    return schema + QLatin1Char('.') + table;
}

}  // namespace ExchangeSql
