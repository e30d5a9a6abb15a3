#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextFrame>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;
class QTextTable;

// Writes a rich-text document as RTF: paragraphs with their alignment, spacing and background,
// bold, italic, underline, strike-out, font, size and colour of the text, links, tables with
// their column widths, cell backgrounds and borders, horizontal lines and pictures (as PNG). The
// output is 7-bit ASCII; every other character is written as \uN.
class TRtfWriter {
  public:
    // A4 with 20 mm margins, in twips (1/1440 inch).
    static constexpr int kPaperWidth = 11906;
    static constexpr int kPaperHeight = 16838;
    static constexpr int kMargin = 1134;
    static constexpr int kTextWidth = kPaperWidth - 2 * kMargin;

    static QByteArray Write(const QTextDocument& document);

    // The text with RTF's special characters escaped: \ { } as \\ \{ \}, a tab as \tab, a line
    // break as \line, every character outside printable ASCII as \uN? (N the signed 16-bit code
    // of each UTF-16 unit).
    static QByteArray EscapeText(const QString& text);

    // An empty paragraph right before a table, or closing the document right after one: the
    // document needs them around its tables, but they show nothing, so the files leave them out.
    static bool IsSpacerBlock(const QTextFrame::iterator& it);
    // "1.", "b." ... of a numbered list item; empty for a bullet item or no list.
    static QString ListItemText(const QTextBlock& block);

  private:
    explicit TRtfWriter(const QTextDocument& document);

    void WriteFrame(QTextFrame* frame);
    void WriteBlock(const QTextBlock& block, bool inTable, bool lastInCell);
    void WriteFragmentText(const QTextCharFormat& format, const QString& text);
    void WriteImage(const QTextImageFormat& format);
    void WriteTable(QTextTable* table);
    QList<QTextBlock> CellBlocks(QTextFrame* cellFrame) const;
    QList<int> ColumnWidths(QTextTable* table) const;

    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    QByteArray Header() const;

    const QTextDocument& doc_;
    QByteArray body_;
    QStringList fonts_;
    QList<QColor> colors_;  // the table's entries after the automatic colour (index 0)
};
