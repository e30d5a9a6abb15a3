#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

class QTextDocument;

// A document could not be written; the message names the file and the cause.
class TDocumentExportError : public std::runtime_error {
  public:
    explicit TDocumentExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Saves a rich-text document (the print document, the schedule) as RTF, HTML, plain text or
// PDF. Pages are A4 with 20 mm margins.
class TDocumentExport {
  public:
    enum class Format { Unknown, Rtf, Html, Text, Pdf };

    static constexpr int kMaxTextLine = 255;
    static constexpr double kMarginMillimetres = 20;

    // The format of a file name by its extension, compared in lower case: .rtf, .htm, .html,
    // .txt, .pdf.
    static Format FormatOfFileName(const QString& fileName);

    // The file-type filter of the save dialog, entries joined by "|".
    static QString SaveFilter();
    // A chosen name whose extension is none of .rtf, .htm, .html, .txt gets the extension of the
    // filter entry (1 RTF, 2 HTML, 3 text); other indexes leave the name as it is.
    static QString CompleteFileName(const QString& fileName, int filterIndex);

    // HTML of the document with an empty title, UTF-8.
    static QString ToHtml(const QTextDocument& document);
    // Plain text, table cells separated by tabs, no line longer than 255 characters (longer
    // paragraphs are wrapped at a blank where there is one).
    static QString ToPlainText(const QTextDocument& document);
    static QByteArray ToRtf(const QTextDocument& document);

    // Writes the document into fileName in the format of its extension, or in the format given.
    // The file is replaced only once the whole output is written. Throws TDocumentExportError.
    static void Save(const QTextDocument& document, const QString& fileName);
    static void Save(const QTextDocument& document, const QString& fileName, Format format);

    // Pages need fonts and so a QGuiApplication (the offscreen platform will do); without one
    // these throw TDocumentExportError.
    static void SavePdf(const QTextDocument& document, const QString& fileName);
    static int PageCount(const QTextDocument& document);
    // One page as an image at dotsPerInch, white paper, margins included.
    static QImage RenderPage(const QTextDocument& document, int page, int dotsPerInch = 96);

    // Lines of at most maxLength characters; a longer line breaks after its last blank within
    // the limit, or at the limit when it has none. A surrogate pair is never split.
    static QStringList WrapLine(const QString& line, int maxLength = kMaxTextLine);
};
