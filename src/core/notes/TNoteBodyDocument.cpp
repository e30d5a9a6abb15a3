#include "TNoteBodyDocument.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cmath>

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

// Lengths beyond these are no real layout: the text engine computes in 26.6 fixed point, and a
// padding, spacing or picture of hundreds of millions of pixels overflows it and keeps the layout
// busy for minutes. Such values only come from a damaged or hostile body.
constexpr qreal kMaxLength = 20000;
constexpr qreal kMaxFontPoints = 1000;
constexpr int kMaxIndent = 100;

// Clamps the property to [low, high] when it is set; true when it changed.
bool ClampReal(QTextFormat& format, int property, qreal low, qreal high) {
    if (!format.hasProperty(property))
        return false;
    const qreal value = format.doubleProperty(property);
    const qreal clamped = std::isfinite(value) ? qBound(low, value, high) : low;
    if (clamped == value)
        return false;
    format.setProperty(property, clamped);
    return true;
}

bool ClampInt(QTextFormat& format, int property, int low, int high) {
    if (!format.hasProperty(property))
        return false;
    const int value = format.intProperty(property);
    const int clamped = qBound(low, value, high);
    if (clamped == value)
        return false;
    format.setProperty(property, clamped);
    return true;
}

bool ClampLength(QTextFormat& format, int property) {
    if (!format.hasProperty(property))
        return false;
    const QTextLength length = format.lengthProperty(property);
    if (length.type() != QTextLength::FixedLength)
        return false;
    const qreal raw = length.rawValue();
    const qreal clamped = std::isfinite(raw) ? qBound(qreal(0), raw, kMaxLength) : 0;
    if (clamped == raw)
        return false;
    format.setProperty(property, QTextLength(QTextLength::FixedLength, clamped));
    return true;
}

// A picture's width or height: one that is not a size at all (negative, not a number) is dropped,
// so the picture shows at its own size as it would without it; a huge one is brought down.
bool ClampImageSize(QTextFormat& format, int property) {
    if (!format.hasProperty(property))
        return false;
    const qreal value = format.doubleProperty(property);
    if (!(value >= 0)) {
        format.clearProperty(property);
        return true;
    }
    if (value <= kMaxLength)
        return false;
    format.setProperty(property, kMaxLength);
    return true;
}

bool ClampFrameFormat(QTextFormat& format) {
    bool changed = false;
    for (const int property : {int(QTextFormat::FrameBorder), int(QTextFormat::FrameMargin),
                               int(QTextFormat::FramePadding), int(QTextFormat::FrameTopMargin),
                               int(QTextFormat::FrameBottomMargin), int(QTextFormat::FrameLeftMargin),
                               int(QTextFormat::FrameRightMargin), int(QTextFormat::TableCellSpacing),
                               int(QTextFormat::TableCellPadding), int(QTextFormat::TableCellTopPadding),
                               int(QTextFormat::TableCellBottomPadding), int(QTextFormat::TableCellLeftPadding),
                               int(QTextFormat::TableCellRightPadding), int(QTextFormat::TableCellTopBorder),
                               int(QTextFormat::TableCellBottomBorder), int(QTextFormat::TableCellLeftBorder),
                               int(QTextFormat::TableCellRightBorder)})
        changed |= ClampReal(format, property, 0, kMaxLength);
    changed |= ClampLength(format, QTextFormat::FrameWidth);
    changed |= ClampLength(format, QTextFormat::FrameHeight);
    if (format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
        QList<QTextLength> columns = format.toTableFormat().columnWidthConstraints();
        bool columnsChanged = false;
        for (QTextLength& column : columns)
            if (column.type() == QTextLength::FixedLength &&
                !(column.rawValue() >= 0 && column.rawValue() <= kMaxLength)) {
                const qreal raw = column.rawValue();
                column = QTextLength(QTextLength::FixedLength, std::isfinite(raw) ? qBound(qreal(0), raw, kMaxLength) : 0);
                columnsChanged = true;
            }
        if (columnsChanged) {
            QTextTableFormat table = format.toTableFormat();
            table.setColumnWidthConstraints(columns);
            format = table;
            changed = true;
        }
    }
    return changed;
}

void ClampFrames(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        QTextFrameFormat format = child->frameFormat();
        if (ClampFrameFormat(format))
            child->setFrameFormat(format);
        if (auto* table = qobject_cast<QTextTable*>(child))
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    // A spanned cell answers for every position it covers; once is enough.
                    if (cell.row() != row || cell.column() != column)
                        continue;
                    QTextCharFormat cellFormat = cell.format();
                    if (ClampFrameFormat(cellFormat))
                        cell.setFormat(cellFormat);
                }
        ClampFrames(child);
    }
}

bool ClampCharFormat(QTextCharFormat& format) {
    bool changed = false;
    changed |= ClampReal(format, QTextFormat::FontPointSize, 1, kMaxFontPoints);
    changed |= ClampInt(format, QTextFormat::FontPixelSize, 1, int(kMaxFontPoints));
    changed |= ClampReal(format, QTextFormat::FontLetterSpacing, -kMaxLength, kMaxLength);
    changed |= ClampReal(format, QTextFormat::FontWordSpacing, -kMaxLength, kMaxLength);
    changed |= ClampImageSize(format, QTextFormat::ImageWidth);
    changed |= ClampImageSize(format, QTextFormat::ImageHeight);
    return changed;
}

bool ClampBlockFormat(QTextBlockFormat& format) {
    bool changed = false;
    for (const int property : {int(QTextFormat::BlockTopMargin), int(QTextFormat::BlockBottomMargin),
                               int(QTextFormat::BlockLeftMargin), int(QTextFormat::BlockRightMargin),
                               int(QTextFormat::TextIndent), int(QTextFormat::LineHeight)})
        changed |= ClampReal(format, property, -kMaxLength, kMaxLength);
    changed |= ClampInt(format, QTextFormat::BlockIndent, 0, kMaxIndent);
    return changed;
}

// Brings every length of the document into a range the layout handles; ordinary bodies are left
// exactly as they are.
void ClampSizes(QTextDocument& document) {
    ClampFrames(document.rootFrame());
    struct RRange {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<RRange> fragments;
    QList<QPair<int, QTextBlockFormat>> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (ClampBlockFormat(blockFormat))
            blocks.append({block.position(), blockFormat});
        QTextCharFormat blockChar = block.charFormat();
        if (ClampCharFormat(blockChar)) {
            QTextCursor cursor(block);
            cursor.setBlockCharFormat(blockChar);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            if (ClampCharFormat(format))
                fragments.append({it.fragment().position(), it.fragment().length(), format});
        }
    }
    for (const auto& [position, format] : blocks) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setBlockFormat(format);
    }
    for (const RRange& r : fragments) {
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
    ClampSizes(parsed);
    document->setHtml(parsed.toHtml());
}

QByteArray TNoteBodyDocument::ToBytes(const QTextDocument& document) {
    if (document.isEmpty())
        return QByteArray("", 0);
    return document.toHtml().toUtf8();
}
