/*
 * Turns a list of note keys into a printable QTextDocument: each note read through TNoteTransfer
 * becomes a grey title table with its colour icon, label/value tables for priority, date and time,
 * a heading table and the note body, with a ruled paragraph between notes. A single cursor_
 * appends everything at the end of view_. blockFree_ records whether the cursor stands in an empty
 * block that may be reused: the document's first block, or the block Qt leaves after a table.
 * NewParagraph reads and clears it, and AfterTable sets it, so AfterTable must follow every
 * inserted table. The Add methods only work during BuildPrintDocument, the only time view_ and
 * cursor_ are set.
 */
#include "TPrintContacts.h"

#include <QFont>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <exception>

#include "DayNumbers.h"
#include "ITextSource.h"
#include "NoteCodeTexts.h"
#include "TNoteBodyDocument.h"
#include "TNoteIcons.h"
#include "TNoteTransfer.h"
#include "TQuery.h"

namespace {

// Used both for every character style and as the view's default font, so unstyled text matches the
// styled text.
const QString kFont = QStringLiteral("Arial");

// The style sheet: Arial in the window-text colour (left to the renderer), numbered styles.
QTextCharFormat CharStyle(TPrintContacts::Style style) {
    QTextCharFormat f;
    f.setFontFamilies({kFont});
    // kHeaderFullName is 14 pt bold and kHeaderTwo 12 pt bold. Every other style, including the
    // kHeaderStandart field labels, is 10 pt normal, so labels and values differ only in alignment
    // and cell colour.
    switch (style) {
        case TPrintContacts::kHeaderFullName:
            f.setFontPointSize(14);
            f.setFontWeight(QFont::Bold);
            break;
        case TPrintContacts::kHeaderTwo:
            f.setFontPointSize(12);
            f.setFontWeight(QFont::Bold);
            break;
        default:
            f.setFontPointSize(10);
            f.setFontWeight(QFont::Normal);
            break;
    }
    return f;
}

QTextBlockFormat ParagraphStyle(TPrintContacts::Style style) {
    QTextBlockFormat b;
    // Titles, headings and field values are centred; kNormalText and the kHeaderStandart labels
    // stay left-aligned.
    const bool centred = style == TPrintContacts::kHeaderFullName ||
                         style == TPrintContacts::kValueStandart || style == TPrintContacts::kHeaderTwo;
    b.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    // Zero margins keep consecutive one-row tables and paragraphs from gaining extra space between
    // them.
    b.setTopMargin(0);
    b.setBottomMargin(0);
    return b;
}

// Borderless, as the schedule's tables: no frame, no cell borders, transparent.
QTextTableFormat BorderlessTable(const QList<QTextLength>& columns) {
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setMargin(0);
    format.setAlignment(Qt::AlignLeft);
    // Every table spans the full text width; the caller's column constraints divide that width,
    // for example a fixed label column with a variable value column.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(columns);
    return format;
}

// Only row 0 is touched, because every table built here has exactly one row.
void FormatCell(QTextTable* table, int column, const QColor& background) {
    QTextTableCell cell = table->cellAt(0, column);
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    f.setBackground(background);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cell.setFormat(f);
}

void InsertText(QTextTable* table, int column, const QString& text, TPrintContacts::Style style) {
    QTextCursor c = table->cellAt(0, column).firstCursorPosition();
    // The block char format of a cell's first block is where the cell's own format lives, so
    // only the text carries the style.
    c.setBlockFormat(ParagraphStyle(style));
    // The cursor is at the cell's first position, so the text goes into the cell's single empty
    // block.
    c.insertText(text, CharStyle(style));
}

// The locale's long time format without its time-zone field: a note's time has no zone.
QString LongTimeFormat(const QLocale& locale) {
    // An apostrophe toggles the quoted state and is still copied, so quoted literal text passes
    // through untouched. An unquoted 't' is dropped together with the whitespace before it; for
    // example "HH:mm:ss t" becomes "HH:mm:ss".
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += c;
    }
    // Trimming removes any whitespace that stood after a dropped zone field.
    return out.trimmed();
}

}  // namespace

TPrintContacts::TPrintContacts(const ITextSource* texts, IPrintProgress* progress, const QLocale& locale)
    : texts_(texts), progress_(progress), locale_(locale) {}

// A light grey, shared by the label cells, the title cells and the body heading.
QColor TPrintContacts::LabelColor() {
    return QColor(235, 235, 235);
}

void TPrintContacts::BuildPrintDocument(TQuery* query, const QStringList& keys, QTextDocument* view) {
    // A null view returns before the Finish guard exists, so no closing progress report is made.
    if (view == nullptr)
        return;
    view_ = view;
    view_->clear();
    // The default font covers text inserted without an explicit character format, such as the body
    // fragment's unstyled runs.
    QFont font(kFont);
    font.setPointSizeF(10);
    view_->setDefaultFont(font);
    cursor_ = QTextCursor(view_);
    // The fresh document's single empty block is free, so the first paragraph restyles it instead
    // of adding a block.
    blockFree_ = true;

    const int total = int(keys.size());
    // The destructor runs on normal return and also when Load raises. The final progress report is
    // always sent, and cursor_ and view_ are reset so no pointer to the caller's document is kept.
    struct Finish {
        TPrintContacts* self;
        int total;
        ~Finish() {
            if (self->progress_ != nullptr) {
                self->progress_->ShowPrintProgress(true, 0, total);
                self->progress_->ShowTotalRecords();
            }
            self->cursor_ = QTextCursor();
            self->view_ = nullptr;
        }
    } finish{this, total};

    printed_ = 0;
    for (int i = 0; i < total; ++i) {
        // Progress is reported before the key is parsed, so skipped keys still advance the count.
        if (progress_ != nullptr)
            progress_->ShowPrintProgress(false, i + 1, total);
        bool ok = false;
        // Trimming lets keys with surrounding blanks, such as " 42 ", parse; anything else
        // non-numeric leaves ok false.
        const qint64 key = keys.at(i).trimmed().toLongLong(&ok);
        if (!ok || query == nullptr)
            continue;
        TNoteTransfer note;
        // A note that cannot be read (deleted meanwhile) has nothing worth printing.
        if (!note.Load(key, *query))
            continue;
        // Counting only printed notes means skipped keys never cause a leading or doubled
        // separator.
        if (printed_ > 0)
            AddNoteSeparator();
        AddNoteBlock(note);
        ++printed_;
    }
}

QString TPrintContacts::ColumnCaption(const char* section, const char* builtin) const {
    // The grid column takes the editor label's caption, trimmed and without its colon.
    const QString fallback = QLatin1String(builtin);
    // The caption is looked up under the label's section name, with the built-in English text as
    // the fallback. For example "Priority:" becomes "Priority".
    QString caption = texts_ != nullptr ? texts_->Message(QLatin1String(section), fallback) : fallback;
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

QString TPrintContacts::DateText(const TNoteTransfer& note) const {
    // An empty string tells AddNoteBlock to leave the date row out.
    if (note.DateEmpty())
        return QString();
    return locale_.toString(DayNumbers::ToDate(note.Date()), QLocale::ShortFormat);
}

QString TPrintContacts::TimeText(const TNoteTransfer& note) const {
    if (note.TimeEmpty())
        return QString();
    // The long locale format without its zone field, for example 14:05:30.
    return locale_.toString(DayNumbers::ToTime(note.Time()), LongTimeFormat(locale_));
}

void TPrintContacts::AddNoteBlock(const TNoteTransfer& note) {
    struct Row {
        QString label;
        QString value;
    };
    QList<Row> rows;
    const QString priority = NoteCodeTexts::GetPriorityText(texts_, note.Priority());
    if (!priority.isEmpty())
        rows.append({ColumnCaption("lbPriorityNote", "Priority:"), priority + QLatin1Char(' ')});
    const struct {
        QString label;
        QString value;
    } optional[] = {{ColumnCaption("lbDateNote", "Date:"), DateText(note)},
                    {ColumnCaption("lbTimeNote", "Time:"), TimeText(note)}};
    // The date and time rows need both a non-blank caption and a non-blank value, so an empty
    // translated caption also hides the row.
    for (const auto& row : optional)
        if (!row.label.trimmed().isEmpty() && !row.value.trimmed().isEmpty())
            rows.append({row.label, row.value});

    // Without a single field row the block starts with the body, title table included.
    if (!rows.isEmpty()) {
        // The title table is written only when there is at least one field row; a note without any
        // goes straight to its body.
        AddTitleTable(note);
        for (const Row& row : rows)
            AddFieldRow(row.label, row.value);
    }
    try {
        // Only std::exception subclasses are swallowed here. Anything else propagates out of
        // BuildPrintDocument, and its Finish guard still runs.
        AddBodyBlock(note);
    } catch (const std::exception&) {
        // A body that cannot be rendered leaves the block without it.
    }
}

void TPrintContacts::AddTitleTable(const TNoteTransfer& note) {
    QImage icon = TNoteIcons::ColorNoteIcon(note.Color(), kIconSize);
    // An oversized icon is cropped to its top-left kMaxPictureSize square, not scaled.
    if (!icon.isNull() && (icon.width() > kMaxPictureSize || icon.height() > kMaxPictureSize))
        icon = icon.copy(0, 0, qMin(icon.width(), kMaxPictureSize), qMin(icon.height(), kMaxPictureSize));
    // Without an icon, the picture column shrinks to 3 units and is painted white rather than
    // grey.
    const int pictureWidth = icon.isNull() ? 3 : icon.width();

    QTextTable* table =
        cursor_.insertTable(1, 2,
                            BorderlessTable({QTextLength(QTextLength::FixedLength, pictureWidth),
                                             QTextLength(QTextLength::VariableLength, 0)}));
    FormatCell(table, 0, icon.isNull() ? QColor(Qt::white) : LabelColor());
    FormatCell(table, 1, LabelColor());
    QTextCursor picture = table->cellAt(0, 0).firstCursorPosition();
    // The kHeaderFullName paragraph style centres the icon in its cell.
    picture.setBlockFormat(ParagraphStyle(kHeaderFullName));
    if (!icon.isNull()) {
        QTextImageFormat image;
        // The image's name carries the picture itself. TRtfWriter decodes names starting with
        // "data:" without needing a graphical session.
        image.setName(TNoteIcons::DataUrl(icon));
        image.setWidth(icon.width());
        image.setHeight(icon.height());
        picture.insertImage(image);
    }
    InsertText(table, 1, note.Title(), kHeaderFullName);
    // Moves the cursor out of the table so the next content follows it.
    AfterTable();
}

void TPrintContacts::AddFieldRow(const QString& label, const QString& value) {
    QTextTable* table =
        cursor_.insertTable(1, 2,
                            BorderlessTable({QTextLength(QTextLength::FixedLength, kLabelWidth),
                                             QTextLength(QTextLength::VariableLength, 0)}));
    FormatCell(table, 0, LabelColor());
    FormatCell(table, 1, QColor(Qt::white));
    InsertText(table, 0, label, kHeaderStandart);
    InsertText(table, 1, value, kValueStandart);
    AfterTable();
}

void TPrintContacts::AddBodyBlock(const TNoteTransfer& note) {
    // Both an empty byte array and bytes that load into an empty document produce neither heading
    // nor body.
    if (note.Body().isEmpty())
        return;
    QTextDocument body;
    TNoteBodyDocument::LoadBytesInto(note.Body(), &body);
    if (body.isEmpty())
        return;

    const QString heading = texts_ != nullptr
                                ? texts_->Message(QStringLiteral("NOTE_CONST"), QStringLiteral("Note text"))
                                : QStringLiteral("Note text");
    QTextTable* table =
        cursor_.insertTable(1, 1, BorderlessTable({QTextLength(QTextLength::VariableLength, 0)}));
    FormatCell(table, 0, LabelColor());
    InsertText(table, 0, heading, kHeaderTwo);
    AfterTable();

    // The body's own formatting, tables and pictures go into the document as they are.
    NewParagraph(kNormalText);
    cursor_.insertFragment(QTextDocumentFragment(&body));
}

void TPrintContacts::AddNoteSeparator() {
    // Two empty 14 pt paragraphs surround the ruled one, giving blank space above and below the
    // line. If the previous note ended in a table, the first paragraph reuses the block after it.
    AddParagraph(QString(), kHeaderFullName);
    NewParagraph(kNormalText);
    QTextBlockFormat rule = ParagraphStyle(kNormalText);
    // The trailing ruler draws a full-width line under this empty block. TRtfWriter writes it as a
    // bottom border and does not treat such a block as a spacer.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor_.setBlockFormat(rule);
    AddParagraph(QString(), kHeaderFullName);
}

void TPrintContacts::AddParagraph(const QString& text, Style style) {
    NewParagraph(style);
    if (!text.isEmpty())
        cursor_.insertText(text, CharStyle(style));
}

void TPrintContacts::NewParagraph(Style style) {
    // The first block of the document and the empty block after a table are taken instead of
    // adding one.
    if (blockFree_) {
        cursor_.setBlockFormat(ParagraphStyle(style));
        cursor_.setBlockCharFormat(CharStyle(style));
    } else {
        cursor_.insertBlock(ParagraphStyle(style), CharStyle(style));
    }
    // Once used, the block is no longer free, so the next paragraph inserts a new block.
    blockFree_ = false;
}

void TPrintContacts::AfterTable() {
    // insertTable leaves the cursor in the first cell. Moving to End puts it in the empty block Qt
    // keeps after the table, because everything here is appended at the document's end.
    cursor_.movePosition(QTextCursor::End);
    blockFree_ = true;
}
