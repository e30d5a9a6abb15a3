#pragma once

#include <QString>

// SQL pieces shared by the bulk exchange paths (CSV import, note-book import, synchronisation).
namespace ExchangeSql {

// The columns a copied or imported note is inserted with, in this order.
QString InsertColumns();

// The values for InsertColumns() taken from the TBNOTE row alias of another (or the same) note
// book: everything a note carries from one book to the next (title, priority, date, time,
// colour, flags, folder, body), as stored; the copy is not marked deleted and has no deletion
// date. `category` and `guid` are SQL expressions.
QString CopiedValues(const QString& alias, const QString& category, const QString& guid);

// An SQL expression that gives a new GUID in registry form, "{XXXXXXXX-XXXX-4XXX-YXXX-
// XXXXXXXXXXXX}" (random, version 4), each time it is evaluated: bulk inserts make their GUIDs
// inside SQLite rather than one statement per note.
QString NewGuidExpression();

// A schema name ("main" or an attached one) as written before a table name.
QString Table(const QString& schema, const QString& table);

}  // namespace ExchangeSql
