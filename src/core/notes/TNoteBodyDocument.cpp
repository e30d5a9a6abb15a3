#include "TNoteBodyDocument.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include "TNoteTransfer.h"

namespace {

// Shown where a body refers to a picture outside itself.
QImage MissingPicture() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(0, 0, 15, 15);
    return image;
}

const QString& MissingPictureUrl() {
    static const QString url = [] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        MissingPicture().save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return url;
}

// "data:[type][;base64],payload"
bool DecodeDataUrl(const QString& name, QByteArray& payload) {
    if (!name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const QByteArray text = QUrl(name).toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return false;
    payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (text.left(comma).trimmed().toLower().endsWith(";base64"))
        payload = QByteArray::fromBase64(payload);
    return true;
}

bool IsEmbeddedPicture(const QString& name) {
    QByteArray payload;
    return DecodeDataUrl(name, payload) && !QImage::fromData(payload).isNull();
}

// The document a body is parsed in: it answers every reference from the body itself (an embedded
// picture) or with nothing, and never opens a file. Qt's own lookup would read local files, by
// path, file URL or a name relative to the working folder.
class TEmbeddedOnlyDocument : public QTextDocument {
  protected:
    QVariant loadResource(int type, const QUrl& name) override {
        QByteArray payload;
        if (DecodeDataUrl(name.toString(QUrl::FullyEncoded), payload)) {
            if (type != ImageResource)
                return payload;
            const QImage image = QImage::fromData(payload);
            if (!image.isNull())
                return image;
        }
        if (type == ImageResource)
            return MissingPicture();
        return QString();  // a style sheet: empty
    }
};

// Every picture of the document that is not embedded shows the placeholder instead, so no later
// layout, copy or printout of the document looks outside it.
void KeepOnlyEmbeddedPictures(QTextDocument& document) {
    struct RRange {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<RRange> outside;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() && !IsEmbeddedPicture(format.toImageFormat().name()))
                outside.append({it.fragment().position(), it.fragment().length(), format.toImageFormat()});
        }
    for (RRange& r : outside) {
        r.format.setName(MissingPictureUrl());
        QTextCursor cursor(&document);
        cursor.setPosition(r.position);
        cursor.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(r.format);
    }
}

}  // namespace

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
    if (!Qt::mightBeRichText(text)) {
        document->setPlainText(text);
        return;
    }
    // A body may come from anyone's note book (import, synchronisation): it is parsed where
    // outside references lead nowhere, and what reaches the document refers to nothing outside.
    TEmbeddedOnlyDocument parsed;
    parsed.setHtml(text);
    KeepOnlyEmbeddedPictures(parsed);
    document->setHtml(parsed.toHtml());
}

QByteArray TNoteBodyDocument::ToBytes(const QTextDocument& document) {
    if (document.isEmpty())
        return QByteArray("", 0);
    return document.toHtml().toUtf8();
}
