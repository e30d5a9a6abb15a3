#include "TNoteBodyDocument.h"

#include <QTextDocument>

#include "TNoteTransfer.h"

void TNoteBodyDocument::LoadBodyInto(const TNoteTransfer& note, QTextDocument* document) {
    LoadBytesInto(note.Body(), document);
}

void TNoteBodyDocument::SaveBodyFrom(TNoteTransfer& note, const QTextDocument* document) {
    if (document == nullptr)
        return;
    note.SetBody(ToBytes(*document));
}

void TNoteBodyDocument::LoadBytesInto(const QByteArray& body, QTextDocument* document) {
    if (document == nullptr)
        return;
    document->clear();
    if (body.isEmpty())
        return;
    const QString text = QString::fromUtf8(body);
    // Bodies written by this program are HTML; anything else (a body from an outside edit) is
    // shown as plain text rather than interpreted as markup.
    if (Qt::mightBeRichText(text))
        document->setHtml(text);
    else
        document->setPlainText(text);
}

QByteArray TNoteBodyDocument::ToBytes(const QTextDocument& document) {
    if (document.isEmpty())
        return QByteArray("", 0);
    return document.toHtml().toUtf8();
}
