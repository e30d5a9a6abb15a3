/*
 * Serialises a QTextDocument into an RTF byte string. Write makes a writer and walks the root
 * frame: WriteFrame dispatches to WriteTable or WriteBlock, and WriteBlock hands text runs and
 * pictures to WriteFragmentText and WriteImage, all appending to body_. The font and colour tables
 * fill up as a side effect of FontIndex and ColorIndex during that walk, so Header can only be
 * built afterwards and is prepended to the body. The constructor registers the default font first
 * so it becomes \f0, the font named by \deff0. Empty spacer blocks around tables are skipped, and
 * tables nested in cells are flattened into plain cell paragraphs.
 */
#include "TRtfWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace {

// 1440 twips per inch divided by 96 pixels per inch gives 15; for example Twips(20) is 300.
constexpr int kTwipsPerPixel = 15;  // at 96 pixels per inch

int Twips(double pixels) {
    return int(std::lround(pixels * kTwipsPerPixel));
}

QByteArray Num(qint64 n) {
    return QByteArray::number(n);
}

// A picture of the document as an image: pictures embedded as data URLs are decoded here, so
// no graphical session is needed for them; others are asked of the document when one is there.
QImage ImageOf(const QTextDocument& doc, const QString& name) {
    QImage image;
    // For "data:image/png;base64,..." the header is "image/png;base64"; the payload is
    // base64-decoded when the header ends in ";base64" and percent-decoded otherwise.
    if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        // A data URL without a comma yields a null image, and WriteImage then skips the picture.
        if (comma < 0)
            return image;
        const QString header = name.mid(5, comma - 5);
        const QByteArray raw = name.mid(comma + 1).toLatin1();
        const QByteArray payload = header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                                       ? QByteArray::fromBase64(raw)
                                       : QByteArray::fromPercentEncoding(raw);
        image.loadFromData(payload);
        return image;
    }
    // Loading other resources creates pixmaps, which need a graphical session.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return image;
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    return image;
}

bool IsBold(const QTextCharFormat& f) {
    // Only weights above Medium count as bold, so DemiBold and heavier give \b and Medium itself
    // does not.
    return f.fontWeight() > QFont::Medium;
}

}  // namespace

QByteArray TRtfWriter::EscapeText(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'\\':
                out += "\\\\";
                continue;
            case u'{':
                out += "\\{";
                continue;
            case u'}':
                out += "\\}";
                continue;
            case u'\t':
                out += "\\tab ";
                continue;
            case u'\n':
            case 0x2028:  // line separator inside a paragraph
                out += "\\line ";
                continue;
            case 0x00A0:
                out += "\\~";
                continue;
            case 0xFFFC:  // object replacement: pictures are written on their own
                continue;
            default:
                break;
        }
        // Other control characters, such as a carriage return, are dropped.
        if (u < 0x20)
            continue;
        if (u < 0x7F) {
            out += char(u);
            continue;
        }
        // \uN takes a signed 16-bit number; "?" is what readers without Unicode show.
        out += "\\u" + Num(qint16(u)) + '?';
    }
    return out;
}

QString TRtfWriter::ListItemText(const QTextBlock& block) {
    QTextList* list = block.textList();
    if (list == nullptr)
        return QString();
    // Bullet styles and an undefined style give an empty text, which WriteBlock turns into
    // \bullet. Numbered styles give the list's own item text.
    switch (list->format().style()) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListCircle:
        case QTextListFormat::ListSquare:
        case QTextListFormat::ListStyleUndefined:
            return QString();
        default:
            return list->itemText(block);
    }
}

bool TRtfWriter::IsSpacerBlock(const QTextFrame::iterator& it) {
    const QTextBlock block = it.currentBlock();
    // A block length above 1 means it holds text, since the length counts the block separator.
    // Ruled blocks are kept because their line is visible.
    if (!block.isValid() || block.length() > 1 ||
        block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return false;
    QTextFrame::iterator next = it;
    ++next;
    // An empty block followed by any child frame, table or not, counts as a spacer.
    if (!next.atEnd())
        return next.currentFrame() != nullptr;
    // The last block of a frame, right after a table.
    if (it == it.parentFrame()->begin())
        return false;
    QTextFrame::iterator previous = it;
    --previous;
    return previous.currentFrame() != nullptr;
}

TRtfWriter::TRtfWriter(const QTextDocument& document) : doc_(document) {
    // Registering the default family first makes it font 0, the one \deff0 names.
    FontIndex(document.defaultFont().family());
}

QByteArray TRtfWriter::Write(const QTextDocument& document) {
    TRtfWriter writer(document);
    writer.WriteFrame(document.rootFrame());
    // Header needs the tables collected while writing the body; the closing brace ends the group
    // Header opens with {\rtf1.
    return writer.Header() + writer.body_ + "}\n";
}

int TRtfWriter::FontIndex(const QString& family) {
    // An empty family is stored as Arial. Names are matched exactly, so each distinct family gets
    // one entry and its position is the \fN number.
    const QString name = family.isEmpty() ? QStringLiteral("Arial") : family;
    qsizetype i = fonts_.indexOf(name);
    if (i < 0) {
        fonts_ << name;
        i = fonts_.size() - 1;
    }
    return int(i);
}

int TRtfWriter::ColorIndex(const QColor& color) {
    const QColor rgb = color.toRgb();
    for (int i = 0; i < colors_.size(); ++i)
        if (colors_[i].rgb() == rgb.rgb())
            return i + 1;
    colors_ << rgb;
    return int(colors_.size());
}

QByteArray TRtfWriter::Header() const {
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i)
        h += "{\\f" + Num(i) + "\\fnil\\fcharset0 " + EscapeText(fonts_[i]) + ";}";
    h += "}\n{\\colortbl;";
    for (const QColor& c : colors_)
        h += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue()) + ';';
    // Page size and all four margins come from the A4 constants in twips.
    h += "}\n\\paperw" + Num(kPaperWidth) + "\\paperh" + Num(kPaperHeight) + "\\margl" + Num(kMargin) +
         "\\margr" + Num(kMargin) + "\\margt" + Num(kMargin) + "\\margb" + Num(kMargin) + '\n';
    return h;
}

void TRtfWriter::WriteFrame(QTextFrame* frame) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                WriteTable(table);
            else
                WriteFrame(child);
        } else if (!TRtfWriter::IsSpacerBlock(it)) {
            WriteBlock(it.currentBlock(), false, false);
        }
    }
}

void TRtfWriter::WriteBlock(const QTextBlock& block, bool inTable, bool lastInCell) {
    const QTextBlockFormat bf = block.blockFormat();
    // \pard\plain resets paragraph and character properties, so nothing leaks from the previous
    // paragraph.
    QByteArray p = "\\pard\\plain";
    if (inTable)
        p += "\\intbl";
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first; anything not centred, right or justified, including AlignLeft and no
    // alignment, becomes \ql.
    if (align & Qt::AlignHCenter)
        p += "\\qc";
    else if (align & Qt::AlignRight)
        p += "\\qr";
    else if (align & Qt::AlignJustify)
        p += "\\qj";
    else
        p += "\\ql";
    if (bf.topMargin() > 0)
        p += "\\sb" + Num(Twips(bf.topMargin()));
    if (bf.bottomMargin() > 0)
        p += "\\sa" + Num(Twips(bf.bottomMargin()));
    // Indent levels are multiplied by the document's indent width. For example, indent 1 with an
    // indentWidth of 40 pixels adds 600 twips.
    int left = Twips(bf.leftMargin()) + bf.indent() * Twips(doc_.indentWidth());
    QByteArray listMark;
    if (QTextList* list = block.textList()) {
        const QTextListFormat lf = list->format();
        left += lf.indent() * Twips(doc_.indentWidth());
        const QString item = ListItemText(block);
        listMark = item.isEmpty() ? QByteArray("\\bullet\\tab ") : EscapeText(item) + "\\tab ";
        // The list's indent levels add to the left indent, and a 300-twip hanging indent puts the
        // marker and its tab ahead of the text.
        p += "\\fi-" + Num(Twips(20));
    }
    if (left > 0)
        p += "\\li" + Num(left);
    if (bf.rightMargin() > 0)
        p += "\\ri" + Num(Twips(bf.rightMargin()));
    // List blocks already use \fi for the hanging indent, so their text indent is not written.
    if (bf.textIndent() != 0 && block.textList() == nullptr)
        p += "\\fi" + Num(Twips(bf.textIndent()));
    if (bf.background().style() != Qt::NoBrush)
        p += "\\cbpat" + Num(ColorIndex(bf.background().color()));
    // A ruled block becomes a single 10-twip bottom border, 20 twips below the text.
    if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        p += "\\brdrb\\brdrs\\brdrw10\\brsp20";

    // The block's own character format sizes an empty paragraph.
    const QTextCharFormat bcf = block.charFormat();
    const QStringList families = bcf.fontFamilies().toStringList();
    p += "\\f" + Num(FontIndex(families.isEmpty() ? doc_.defaultFont().family() : families.first()));
    const double points = bcf.fontPointSize() > 0 ? bcf.fontPointSize() : doc_.defaultFont().pointSizeF();
    // \fs counts half-points: 10 pt gives \fs20 and 10.5 pt gives \fs21.
    if (points > 0)
        p += "\\fs" + Num(std::lround(points * 2));
    // The blank ends the last control word before any list marker or text.
    body_ += p + ' ';
    if (!listMark.isEmpty())
        body_ += listMark;

    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat()) {
            // An image fragment is one replacement character per picture, so the picture is
            // written once for each character of the fragment.
            for (int i = 0; i < fragment.length(); ++i)
                WriteImage(cf.toImageFormat());
            continue;
        }
        WriteFragmentText(cf, fragment.text());
    }
    // Inside a table, every block but the last of a cell ends with \par; the last one closes the
    // cell with \cell.
    body_ += lastInCell ? "\\cell\n" : "\\par\n";
}

void TRtfWriter::WriteFragmentText(const QTextCharFormat& f, const QString& text) {
    // Each run is its own group, so its formatting ends at the closing brace and the paragraph's
    // settings apply again afterwards.
    QByteArray run = "{";
    const QStringList families = f.fontFamilies().toStringList();
    // Without a family of its own, the run keeps the paragraph's \f.
    if (!families.isEmpty())
        run += "\\f" + Num(FontIndex(families.first()));
    double points = f.fontPointSize();
    if (points <= 0 && f.hasProperty(QTextFormat::FontPixelSize))
        points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (points > 0)
        run += "\\fs" + Num(std::lround(points * 2));
    if (IsBold(f))
        run += "\\b";
    if (f.fontItalic())
        run += "\\i";
    if (f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline)
        run += "\\ul";
    if (f.fontStrikeOut())
        run += "\\strike";
    if (f.foreground().style() != Qt::NoBrush)
        run += "\\cf" + Num(ColorIndex(f.foreground().color()));
    if (f.background().style() != Qt::NoBrush)
        run += "\\chcbpat" + Num(ColorIndex(f.background().color()));
    // A blank ends the last control word; without one it would be text.
    if (run.size() > 1)
        run += ' ';
    run += EscapeText(text) + '}';

    const QString href = f.isAnchor() ? f.anchorHref() : QString();
    if (href.isEmpty()) {
        body_ += run;
        return;
    }
    QString target = href;
    // A quote in the target would end HYPERLINK's quoted argument, so it is percent-encoded. The
    // formatted run becomes the field's visible result.
    target.replace(QLatin1Char('"'), QStringLiteral("%22"));
    body_ += "{\\field{\\*\\fldinst{HYPERLINK \"" + EscapeText(target) + "\"}}{\\fldrslt" + run + "}}";
}

void TRtfWriter::WriteImage(const QTextImageFormat& format) {
    const QImage image = ImageOf(doc_, format.name());
    if (image.isNull())
        return;
    double width = format.width() > 0 ? format.width() : 0;
    double height = format.height() > 0 ? format.height() : 0;
    // A missing side follows the image's aspect ratio: a width of 64 on a 32×16 image gives a
    // height of 32. qMax guards against a zero side. With neither side set, the pixel size is
    // used.
    if (width <= 0 && height <= 0) {
        width = image.width();
        height = image.height();
    } else if (width <= 0) {
        width = height * image.width() / qMax(1, image.height());
    } else if (height <= 0) {
        height = width * image.height() / qMax(1, image.width());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A picture that cannot be encoded as PNG is left out.
    if (!image.save(&buffer, "PNG"))
        return;
    // \picw and \pich give the bitmap's pixel size, while the goal sizes give its displayed size
    // in twips; 32 px becomes 480.
    body_ += "{\\pict\\pngblip\\picw" + Num(image.width()) + "\\pich" + Num(image.height()) + "\\picwgoal" +
             Num(Twips(width)) + "\\pichgoal" + Num(Twips(height)) + '\n';
    const QByteArray hex = png.toHex();
    // The hex is split into lines of 128 characters, 64 bytes each.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        body_ += hex.mid(i, 128) + '\n';
    body_ += '}';
}

QList<int> TRtfWriter::ColumnWidths(QTextTable* table) const {
    const QTextTableFormat tf = table->format();
    // A fixed table width is capped at the text width, a percentage is taken of it, and any other
    // width uses the full 9638 twips.
    int total = kTextWidth;
    const QTextLength width = tf.width();
    if (width.type() == QTextLength::FixedLength)
        total = qMin(kTextWidth, Twips(width.rawValue()));
    else if (width.type() == QTextLength::PercentageLength)
        total = int(kTextWidth * width.rawValue() / 100.0);

    const int columns = table->columns();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    QList<int> widths(columns, -1);
    int used = 0;
    int variable = 0;
    // Fixed columns convert to twips and percentage columns take a share of the table width.
    // Variable or missing constraints stay -1 and are counted for later.
    for (int c = 0; c < columns; ++c) {
        const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[c] = Twips(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            widths[c] = int(total * l.rawValue() / 100.0);
        if (widths[c] >= 0)
            used += widths[c];
        else
            ++variable;
    }
    // Variable columns split what is left equally, with at least 150 twips each. For a full-width
    // table with a fixed 150-unit label column, that column gets 2250 twips and the value column
    // gets 7388.
    const int share = variable > 0 ? qMax(Twips(10), (total - used) / variable) : 0;
    for (int& w : widths)
        if (w < 0)
            w = share;
    return widths;
}

QList<QTextBlock> TRtfWriter::CellBlocks(QTextFrame* frame) const {
    // A table inside a cell is written as the paragraphs of its cells: RTF's nested tables
    // are more than this writer needs.
    QList<QTextBlock> out;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            out += CellBlocks(child);
        else
            out << it.currentBlock();
    }
    return out;
}

void TRtfWriter::WriteTable(QTextTable* table) {
    const QTextTableFormat tf = table->format();
    const QList<int> widths = ColumnWidths(table);
    // Borders are written only when the table has a positive border width and a border style other
    // than none; the print document's tables have neither.
    const bool borders = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    // The cell padding becomes \trgaph; padding 2 gives 30 twips.
    const int gap = Twips(qMax(0.0, tf.cellPadding()));

    for (int r = 0; r < table->rows(); ++r) {
        QByteArray row = "\\trowd\\trgaph" + Num(gap) + "\\trleft0";
        if (tf.alignment() & Qt::AlignHCenter)
            row += "\\trqc";
        int right = 0;
        QList<QTextTableCell> cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the spanning cell for every column it covers, so skipping cells whose
            // column is not c writes each cell once.
            if (!cell.isValid() || cell.column() != c)
                continue;  // covered by a cell spanning columns
            cells << cell;
            // \cellx is the cell's cumulative right edge, so a spanning cell adds the widths of
            // all the columns it covers.
            for (int s = 0; s < cell.columnSpan() && c + s < widths.size(); ++s)
                right += widths[c + s];
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // A cell that began in an earlier row continues a vertical merge; a cell that starts
            // one here opens it.
            if (cell.row() != r)
                row += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                row += "\\clvmgf";
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                row += "\\clvertalc";
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                row += "\\clvertalb";
            if (borders)
                row +=
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10";
            if (cf.background().style() != Qt::NoBrush)
                row += "\\clcbpat" + Num(ColorIndex(cf.background().color()));
            row += "\\cellx" + Num(right);
        }
        body_ += row + '\n';
        for (const QTextTableCell& cell : cells) {
            QList<QTextBlock> blocks;
            // Only the row where a cell starts gets its content; merged continuations stay empty.
            if (cell.row() == r) {
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame* child = it.currentFrame())
                        blocks += CellBlocks(child);
                    else
                        blocks << it.currentBlock();
                }
            }
            if (blocks.isEmpty()) {
                // An empty cell still needs a paragraph mark inside the table to close it.
                body_ += "\\pard\\intbl\\cell\n";
                continue;
            }
            for (int i = 0; i < blocks.size(); ++i)
                WriteBlock(blocks[i], true, i == blocks.size() - 1);
        }
        // \row ends the row that \trowd opened above.
        body_ += "\\row\n";
    }
}
