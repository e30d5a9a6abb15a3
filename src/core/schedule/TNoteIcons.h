#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The note pictures of the documents, drawn at run time so that core needs no image files: the
// note icon in each of the seven note colours and the small note picture of the schedule rows.
// Painting on a QImage needs no QGuiApplication, so these work from tests and the command line.
class TNoteIcons {
  public:
    static constexpr int kColorCount = 7;

    // The colour of a note colour code (red, orange, yellow, green, blue, violet, white); an
    // invalid colour for a code outside 0 to 6.
    static QColor NoteColor(int colorCode);

    // The note icon of size x size pixels in the colour of the code; a null image for a code
    // outside 0 to 6 (such a note has no picture).
    static QImage ColorNoteIcon(int colorCode, int size = 32);

    // The 16 x 16 note picture of a schedule row.
    static QImage SmallNoteIcon();

    // A self-contained image reference ("data:image/png;base64,...") for a document, so the
    // picture travels with the document into HTML and RTF files and into copies.
    static QString DataUrl(const QImage& image);
};
