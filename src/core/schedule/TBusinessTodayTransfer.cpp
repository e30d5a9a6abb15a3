/*
 * Builds a rich-text schedule into a QTextDocument: a centred heading, then the notes dated on a
 * given day and on the days after it. For each day, LoadDayEntries runs DayQuery through the query
 * and fills entries_. AddDayTable then writes them as a borderless table of time, icon and title,
 * where the time and title link back to the note. BuildSchedule keeps the document and the query
 * in members only for the length of one call. cursor_ and blockFree_ are shared by every writer,
 * so a new paragraph can take the empty block that follows a table or starts the document.
 */
#include "TBusinessTodayTransfer.h"

#include <QFont>
#include <QTextDocument>
#include <QTextTable>
#include <cstdlib>

#include "DayNumbers.h"
#include "SqlLiterals.h"
#include "TNoteIcons.h"
#include "TQuery.h"

namespace {

const QString kFont = QStringLiteral("Arial");

QTextCharFormat TextStyle(double points, const QColor& color, bool bold = false, bool underline = false) {
    QTextCharFormat f;
    f.setFontFamilies({kFont});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontUnderline(underline);
    f.setForeground(color);
    return f;
}

// The style sheet of the schedule.
QTextCharFormat HeaderStyle() {
    return TextStyle(8, QColor(0, 0, 121), true, true);
}
QTextCharFormat MainHeaderStyle() {
    return TextStyle(10, QColor(0, 0, 94), true);
}
QTextCharFormat NotElementsStyle() {
    return TextStyle(8, QColor(192, 192, 192));
}
// The time cell and the title cell of a row carry the same href, so a click on either gives a link
// that NoteKeyFromLink turns back into the key.
QTextCharFormat LinkStyle(const QColor& color, qint64 key) {
    QTextCharFormat f = TextStyle(9, color);
    f.setAnchor(true);
    f.setAnchorHref(TBusinessTodayTransfer::NoteLink(key));
    return f;
}
QTextCharFormat TimeStyle(qint64 key) {
    return LinkStyle(QColor(92, 92, 92), key);
}
QTextCharFormat JumpNoteStyle(qint64 key) {
    return LinkStyle(QColor(96, 96, 2), key);
}

QTextBlockFormat ParagraphStyle(Qt::Alignment alignment) {
    QTextBlockFormat b;
    b.setAlignment(alignment);
    b.setTopMargin(0);
    b.setBottomMargin(0);
    return b;
}
QTextBlockFormat LeftParagraph() {
    return ParagraphStyle(Qt::AlignLeft);
}
QTextBlockFormat CenteredParagraph() {
    QTextBlockFormat b = ParagraphStyle(Qt::AlignHCenter);
    b.setBackground(QColor(235, 243, 252));
    return b;
}
QTextBlockFormat CenteredNotItemParagraph() {
    return ParagraphStyle(Qt::AlignHCenter);
}

// Zero-pads to two digits: 7 gives "07", 12 stays "12".
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

TBusinessTodayTransfer::TBusinessTodayTransfer(const ITextSource* texts, const QDate& today,
                                               const QLocale& locale)
    : texts_(ScheduleTexts::TScheduleTexts::Read(texts)), today_(today), locale_(locale) {}

// Selects the notes dated on that day that are not deleted and not in the recycle-bin category;
// only with showCompleted false are fully completed notes left out as well. The parenthesised
// pieces join without spaces, e.g. "...(DATE_=<date>)AND(DELETERECORD=FALSE)AND(CATEGORY<>5);".
QString TBusinessTodayTransfer::DayQuery(const QDate& day, qint64 recycleBinKey, bool showCompleted) {
    const QString bin = SqlLiterals::Integer(recycleBinKey);
    const QString filter =
        showCompleted ? QStringLiteral("(DELETERECORD=FALSE)AND(CATEGORY<>") + bin + QStringLiteral(")")
                      : QStringLiteral("(DELETERECORD=FALSE)AND(ALLCOMPLETE=FALSE)AND(CATEGORY<>") + bin +
                            QStringLiteral(")");
    return QStringLiteral(
               "SELECT KEY,TITLE,DATE_,TIME_,TIMEEMPTY,PRIORITY,COLOR FROM TBNOTE WHERE "
               "(DATEEMPTY=FALSE)AND(DATE_=") +
           SqlLiterals::Date(DayNumbers::FromDate(day)) + QStringLiteral(")") + QStringLiteral("AND") +
           filter + QStringLiteral(";");
}

// Fixed-width text so the time column lines up: 9:05 gives "  09:05    ", and a note without a
// time shows dots instead.
QString TBusinessTodayTransfer::TimeText(const RDataToDoBusinessToday& entry) {
    if (entry.TimeEmpty)
        return QStringLiteral("      ...        ");
    const QTime time = DayNumbers::ToTime(entry.Time);
    return QStringLiteral("  ") + TwoDigits(time.hour()) + QStringLiteral(":") + TwoDigits(time.minute()) +
           QStringLiteral("    ");
}

// The key is written negated: key 42 gives "note:-42".
QString TBusinessTodayTransfer::NoteLink(qint64 key) {
    return QStringLiteral("note:") + QString::number(-key);
}

// Accepts "note:-42", "-42" or "42" and always yields the absolute value, 42 here; non-numeric
// text fails. key may be null to test a link without reading it.
bool TBusinessTodayTransfer::NoteKeyFromLink(const QString& link, qint64* key) {
    QString tag = link;
    if (tag.startsWith(QLatin1String("note:")))
        tag = tag.mid(5);
    bool ok = false;
    const qint64 value = tag.toLongLong(&ok);
    if (!ok || tag.isEmpty())
        return false;
    if (key != nullptr)
        *key = value < 0 ? -value : value;
    return true;
}

// A date the locale writes in short form, followed by the weekday caption in brackets; an invalid
// date, whose dayOfWeek is 0, gets an empty name.
QString TBusinessTodayTransfer::DatedHeading(const QDate& day) const {
    const int weekday = day.dayOfWeek();  // 1 Monday ... 7 Sunday
    const QString name = weekday >= 1 && weekday <= 7 ? texts_.Weekdays.value(weekday - 1) : QString();
    return locale_.toString(day, QLocale::ShortFormat) + QStringLiteral(" ( ") + name + QStringLiteral(" ) ");
}

// Does nothing when either pointer is null; view_ and query_ are cleared again before returning,
// so they never outlive the call.
void TBusinessTodayTransfer::BuildSchedule(QTextDocument* view, TQuery* query, qint64 recycleBinKey,
                                           bool showCompleted, const QDate& day) {
    if (view == nullptr || query == nullptr)
        return;
    view_ = view;
    query_ = query;
    recycleBinKey_ = recycleBinKey;
    showCompleted_ = showCompleted;

    StartDocument();
    entries_.clear();
    AddScheduleHeading();
    // The first day always gets a heading, and a remark when it has no notes; it is called "Today"
    // only when it equals the date given to the constructor.
    AddDayHeading(day == today_ ? texts_.Today : DatedHeading(day));
    bool anyNotes = LoadDayEntries(day);
    if (anyNotes)
        AddDayTable();
    else
        AddScheduleRemark(texts_.NoItemsToday);

    // The following days run from day+1 to day+kDayCount-1.
    for (int k = 1; k < kDayCount; ++k) {
        const QDate next = day.addDays(k);
        if (!LoadDayEntries(next))
            continue;  // a day without notes leaves no trace
        anyNotes = true;
        // next equals tomorrow only when day is today_. For example, with day as yesterday, k=1
        // gives today, which gets a dated heading.
        if (k == 1 && next == today_.addDays(1))
            AddDayHeading(texts_.Tomorrow);
        else
            AddDayHeading(DatedHeading(next));
        AddDayTable();
    }

    // No notes on any day: the whole document is rebuilt with just the heading and the general
    // remark, replacing the remark written for the first day.
    if (!anyNotes) {
        StartDocument();
        AddScheduleHeading();
        AddScheduleRemark(texts_.NoItems);
    }
    // Dropping the cursor keeps no reference into the document after the call.
    cursor_ = QTextCursor();
    view_ = nullptr;
    query_ = nullptr;
}

bool TBusinessTodayTransfer::LoadDayEntries(const QDate& day) {
    entries_.clear();
    // Closing first lets the same query be reused for each day in turn.
    query_->Close();
    query_->SetSQL(DayQuery(day, recycleBinKey_, showCompleted_));
    query_->Open();
    // Field positions are looked up once per day, and rows are then read in the order the query
    // returns them.
    const int key = query_->RequireField(QStringLiteral("KEY"));
    const int title = query_->RequireField(QStringLiteral("TITLE"));
    const int time = query_->RequireField(QStringLiteral("TIME_"));
    const int timeEmpty = query_->RequireField(QStringLiteral("TIMEEMPTY"));
    const int priority = query_->RequireField(QStringLiteral("PRIORITY"));
    const int color = query_->RequireField(QStringLiteral("COLOR"));
    for (; !query_->Eof(); query_->Next()) {
        RDataToDoBusinessToday e;
        e.Key = query_->AsInteger(key);
        e.Title = query_->AsString(title);
        e.Time = query_->AsFloat(time);
        e.TimeEmpty = query_->AsBoolean(timeEmpty);
        e.Priority = int(query_->AsInteger(priority));
        e.Color = int(query_->AsInteger(color));
        e.Kind = kKindNote;
        entries_.push_back(e);
    }
    return !entries_.empty();
}

// A cleared document holds one empty block, so the next paragraph takes it instead of adding
// another.
void TBusinessTodayTransfer::StartDocument() {
    view_->clear();
    QFont font(kFont);
    font.setPointSizeF(9);
    view_->setDefaultFont(font);
    cursor_ = QTextCursor(view_);
    blockFree_ = true;
}

void TBusinessTodayTransfer::NewParagraph(const QTextBlockFormat& block, const QTextCharFormat& chars) {
    // Every text item starts a paragraph of its own; the empty block that follows a table, or
    // the first block of the document, is taken instead of adding another one.
    if (blockFree_) {
        cursor_.setBlockFormat(block);
        cursor_.setBlockCharFormat(chars);
    } else {
        cursor_.insertBlock(block, chars);
    }
    blockFree_ = false;
}

void TBusinessTodayTransfer::AddScheduleHeading() {
    NewParagraph(CenteredParagraph(), MainHeaderStyle());
    cursor_.insertText(texts_.Heading, MainHeaderStyle());
}

void TBusinessTodayTransfer::AddDayHeading(const QString& text) {
    NewParagraph(LeftParagraph(), HeaderStyle());
    cursor_.insertText(text, HeaderStyle());
}

void TBusinessTodayTransfer::AddScheduleRemark(const QString& text) {
    NewParagraph(CenteredNotItemParagraph(), NotElementsStyle());
    cursor_.insertText(text, NotElementsStyle());
}

// With no entries, no table is written and blockFree_ keeps its value.
void TBusinessTodayTransfer::AddDayTable() {
    if (entries_.empty())
        return;
    QTextTableFormat format;
    // Borderless: no frame, no cell borders, no spacing, a transparent table.
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellSpacing(0);
    format.setCellPadding(1);
    format.setMargin(0);
    format.setAlignment(Qt::AlignLeft);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Time 90 and icon 20 fixed, with the title taking the rest of the full width.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 90),
                                      QTextLength(QTextLength::FixedLength, 20),
                                      QTextLength(QTextLength::VariableLength, 0)});
    // One row per entry; the rows are then filled through cell cursors, not through cursor_.
    QTextTable* table = cursor_.insertTable(int(entries_.size()), 3, format);

    // The icon is encoded once per table and is used as the image name in every row.
    const QString picture = TNoteIcons::DataUrl(TNoteIcons::SmallNoteIcon());
    for (int row = 0; row < int(entries_.size()); ++row) {
        const RDataToDoBusinessToday& e = entries_[size_t(row)];
        QTextCursor time = table->cellAt(row, 0).firstCursorPosition();
        time.setBlockFormat(LeftParagraph());
        time.insertText(TimeText(e), TimeStyle(e.Key));

        QTextCursor icon = table->cellAt(row, 1).firstCursorPosition();
        icon.setBlockFormat(LeftParagraph());
        QTextImageFormat image;
        image.setName(picture);
        image.setWidth(16);
        image.setHeight(16);
        icon.insertImage(image);

        QTextCursor title = table->cellAt(row, 2).firstCursorPosition();
        title.setBlockFormat(LeftParagraph());
        title.insertText(e.Title, JumpNoteStyle(e.Key));
    }
    // Moves past the table into the empty block after it, which the next paragraph reuses because
    // blockFree_ is set.
    cursor_.movePosition(QTextCursor::End);
    blockFree_ = true;
}
