#pragma once

#include <QByteArray>
#include <QString>

class BenchRandom;

// Texts of a generated note book: what people write into a note manager, with the apostrophes,
// accents and other scripts that real note books hold.
namespace BenchText {

QString Title(BenchRandom& rnd);
QString TopFolderName(int index);  // the first folders of the tree, one per area of life
QString FolderName(BenchRandom& rnd);

// A note body as the editor stores it: UTF-8 HTML in the form of QTextDocument::toHtml(),
// about targetBytes long (never less than the document frame).
QByteArray Body(BenchRandom& rnd, int targetBytes);
// What the editor stores for a note whose text was cleared.
QByteArray EmptyBody();

QString SoundFileName(BenchRandom& rnd);
QString ActionText(BenchRandom& rnd);  // one or two action blocks
QString Guid(BenchRandom& rnd);        // registry form, upper case

}  // namespace BenchText
