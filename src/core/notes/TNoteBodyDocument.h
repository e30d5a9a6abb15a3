#pragma once

#include <QByteArray>

class QTextDocument;
class TNoteTransfer;

// Moves a note body between its stored form (UTF-8 HTML of a QTextDocument, images embedded) and
// a rich-text document.
class TNoteBodyDocument {
  public:
    // Clears the document and loads the body into it; does nothing without a document.
    static void LoadBodyInto(const TNoteTransfer& note, QTextDocument* document);
    // Replaces the note's body by the whole document; does nothing without a document.
    static void SaveBodyFrom(TNoteTransfer& note, const QTextDocument* document);

    // The same on bare bytes, for readers that hold a body without a TNoteTransfer. A body may
    // come from anyone's note book, so nothing outside it is ever opened: pictures that are not
    // embedded (data: URLs) show a blank placeholder, linked style sheets are ignored.
    static void LoadBytesInto(const QByteArray& body, QTextDocument* document);
    // An empty document gives an empty body.
    static QByteArray ToBytes(const QTextDocument& document);
};
