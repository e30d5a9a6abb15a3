/*
 * Provides the note editor, a QTextEdit that keeps pictures inside the document as base64 PNG data
 * URLs instead of references. A bare pasted image becomes a data-URL image directly. Pasted HTML
 * goes through QTextEdit, and then EmbedImages rewrites each non-embedded image name using the
 * resource the document loaded for it. CopyDocument moves content between editors through HTML and
 * keeps the modified flags. The context menu enables its actions by editor state, and a Ctrl+left
 * click opens the link under the mouse.
 */
#include "TNoteRichEdit.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "TShellOpen.h"

namespace {

bool IsEmbedded(const QString& name) {
    // The match ignores case, so "DATA:" names count as embedded too.
    return name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// Tries an image, then a pixmap, then encoded bytes decoded by QImage::fromData; anything else
// gives a null image.
QImage ImageOf(const QVariant& resource) {
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    if (resource.canConvert<QPixmap>())
        return resource.value<QPixmap>().toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return QImage();
}

}  // namespace

TNoteRichEdit::TNoteRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    ApplyNoteStyle(document());
}

void TNoteRichEdit::ApplyNoteStyle(QTextDocument* document) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    document->setDefaultFont(font);
    // The default style sheet applies to HTML set or inserted afterwards, so links in notes show
    // green and underlined.
    document->setDefaultStyleSheet(QStringLiteral("a { color: #008000; text-decoration: underline; }"));
}

QString TNoteRichEdit::ImageDataUrl(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

void TNoteRichEdit::EmbedImages(QTextDocument* document) {
    if (document == nullptr)
        return;
    struct Found {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Positions are collected first and changed afterwards, so the fragments being walked are not
    // altered during the walk.
    QList<Found> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() && !IsEmbedded(format.toImageFormat().name()))
                found.append({fragment.position(), fragment.length(), format.toImageFormat()});
        }
    for (const Found& f : found) {
        // The resource is whatever the document holds or can load for that name; a picture it
        // cannot find stays a reference.
        const QImage image = ImageOf(document->resource(QTextDocument::ImageResource, QUrl(f.format.name())));
        if (image.isNull())
            continue;
        // The found format is copied so that its width, height and other properties stay; only the
        // name changes.
        QTextImageFormat format = f.format;
        format.setName(ImageDataUrl(image));
        QTextCursor cursor(document);
        cursor.setPosition(f.position);
        // Changing only the format keeps the fragment's length, so the positions collected for
        // later images still hold.
        cursor.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void TNoteRichEdit::CopyDocument(const QTextEdit* from, QTextEdit* to) {
    const bool fromModified = from->document()->isModified();
    const bool toModified = to->document()->isModified();
    to->document()->setHtml(from->document()->toHtml());
    // The target ends modified if either editor was, so copying an unchanged source into an edited
    // target keeps it marked.
    to->document()->setModified(fromModified || toModified);
    from->document()->setModified(fromModified);
}

bool TNoteRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Image data alone is accepted even when the base class would reject it.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TNoteRichEdit::insertFromMimeData(const QMimeData* source) {
    // Only a bare image is inserted here. When HTML comes with it, the HTML path keeps the
    // surrounding text, and its pictures are embedded afterwards.
    if (source->hasImage() && !source->hasHtml()) {
        const QImage image = ImageOf(source->imageData());
        if (!image.isNull()) {
            QTextImageFormat format;
            format.setName(ImageDataUrl(image));
            // Width and height come from the picture, so it shows at its pixel size.
            format.setWidth(image.width());
            format.setHeight(image.height());
            textCursor().insertImage(format);
            return;
        }
    }
    // This also runs when the image data could not be decoded.
    QTextEdit::insertFromMimeData(source);
    // Pictures of pasted HTML point at files or other documents' resources: keep copies.
    EmbedImages(document());
}

void TNoteRichEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* undo = menu.addAction(tr("&Undo"), this, &QTextEdit::undo);
    // Undo, redo and cut also need an editable editor; copy needs only a selection, so it works
    // read-only.
    undo->setEnabled(document()->isUndoAvailable() && !isReadOnly());
    QAction* redo = menu.addAction(tr("&Redo"), this, &QTextEdit::redo);
    redo->setEnabled(document()->isRedoAvailable() && !isReadOnly());
    menu.addSeparator();
    const bool selection = textCursor().hasSelection();
    menu.addAction(tr("Cu&t"), this, &QTextEdit::cut)->setEnabled(selection && !isReadOnly());
    menu.addAction(tr("&Copy"), this, &QTextEdit::copy)->setEnabled(selection);
    menu.addAction(tr("&Paste"), this, &QTextEdit::paste)->setEnabled(canPaste());
    menu.exec(event->globalPos());
}

void TNoteRichEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The base class handles the release first, so the selection and cursor are updated before any
    // link opens.
    QTextEdit::mouseReleaseEvent(event);
    // Only Ctrl plus the left button opens links; a plain click keeps editing.
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return;
    const QString href = anchorAt(event->position().toPoint());
    // anchorAt gives the link target under the point, or empty text when there is none.
    if (!href.isEmpty())
        TShellOpen::OpenUrl(QUrl(href));
}
