#pragma once

#include <QTextEdit>

class QTextDocument;

// The rich-text editor of a note body. Pasted pictures are embedded in the document as data
// URLs, so a body saved as HTML carries its pictures; Ctrl+click opens a link. Its pop-up menu
// holds undo, redo, cut, copy and paste.
class TNoteRichEdit : public QTextEdit {
    Q_OBJECT
  public:
    explicit TNoteRichEdit(QWidget* parent = nullptr);

    // The one style of every note body: Arial text, green underlined links.
    static void ApplyNoteStyle(QTextDocument* document);
    // Replaces every picture of the document that is not yet embedded by an embedded copy, when
    // the document can still load it; pictures it cannot load stay as they are.
    static void EmbedImages(QTextDocument* document);
    // A PNG data URL of the image.
    static QString ImageDataUrl(const QImage& image);
    // Replaces to's document by a copy of from's; from's modified flag is kept, to's becomes
    // modified when either was.
    static void CopyDocument(const QTextEdit* from, QTextEdit* to);

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
