/*
 * Reads and writes the ACTIONTEXT list. Each block is kBegin, then five tagged fields in a fixed
 * order (title, file name, arguments, start folder, run mode), then kEnd. Decoding locates tags by
 * their first occurrence. DecodeAll repeatedly peels the first block off the remaining text, so
 * CountActions and DecodeFirstAction must agree on where a block ends.
 */
#include "TActionText.h"

#include <QList>

namespace {

const QString kBegin = QStringLiteral("<BEGINACTIONSTRING>");
const QString kEnd = QStringLiteral("</BEGINACTIONSTRING>");

struct TField {
    const char* open;
    const char* close;
};
constexpr TField kTitle{"<ACTIONTITLE>", "</ACTIONTITLE>"};
constexpr TField kFileName{"<ACTIONFILENAME>", "</ACTIONFILENAME>"};
constexpr TField kArguments{"<ACTIONARGUMENTS>", "</ACTIONARGUMENTS>"};
constexpr TField kStartIn{"<ACTIONSTARTIN>", "</ACTIONSTARTIN>"};
constexpr TField kRun{"<ACTIONRUN>", "</ACTIONRUN>"};

QString Tagged(const TField& field, const QString& value) {
    return QLatin1String(field.open) + value + QLatin1String(field.close);
}

// The text between the first opening and the first closing tag, when both are there in order.
QString FieldOf(const QString& inner, const TField& field) {
    const QLatin1String open(field.open);
    const qsizetype a = inner.indexOf(open);
    const qsizetype b = inner.indexOf(QLatin1String(field.close));
    if (a < 0 || b < 0 || a >= b)
        return QString();
    const qsizetype from = a + open.size();
    return from <= b ? inner.mid(from, b - from) : QString();
}

}  // namespace

QString TActionText::EncodeAction(const QString& title, const QString& fileName, const QString& arguments,
                                  const QString& startIn, const QString& runText) {
    return kBegin + Tagged(kTitle, title) + Tagged(kFileName, fileName) + Tagged(kArguments, arguments) +
           Tagged(kStartIn, startIn) + Tagged(kRun, runText) + kEnd;
}

QString TActionText::EncodeAction(const RActionItem& item) {
    // The run mode is written as a decimal number; DecodeFirstAction reads it back with toInt.
    return EncodeAction(item.Title, item.FileName, item.Arguments, item.StartIn, QString::number(item.Run));
}

// The search for each closing tag starts after its opening tag. Counting stops at the first block
// that lacks a closing tag, so trailing incomplete text is never counted.
int TActionText::CountActions(const QString& text) {
    int count = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(kBegin, from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(kEnd, open + kBegin.size());
        if (close < 0)
            break;
        from = close + kEnd.size();
        ++count;
    }
    return count;
}

// Uses the first kBegin and the first kEnd anywhere in the text. If the first kEnd comes before
// the first kBegin, the result is an empty item and rest stays the whole text.
RActionItem TActionText::DecodeFirstAction(const QString& text, QString* rest) {
    RActionItem item;
    if (rest != nullptr)
        *rest = text;
    const qsizetype p = text.indexOf(kBegin);
    const qsizetype q = text.indexOf(kEnd);
    if (p < 0 || q < 0 || q < p)
        return item;
    const qsizetype innerFrom = p + kBegin.size();
    const QString inner = q > innerFrom ? text.mid(innerFrom, q - innerFrom) : QString();
    if (rest != nullptr)
        *rest = text.mid(q + kEnd.size());
    item.Title = FieldOf(inner, kTitle);
    item.FileName = FieldOf(inner, kFileName);
    item.Arguments = FieldOf(inner, kArguments);
    item.StartIn = FieldOf(inner, kStartIn);
    bool ok = false;
    // A run field that is missing or not numeric gives 0, the normal window.
    const int run = FieldOf(inner, kRun).toInt(&ok);
    item.Run = ok ? run : 0;
    return item;
}

QList<RActionItem> TActionText::DecodeAll(const QString& text) {
    QList<RActionItem> items;
    QString rest = text;
    const int count = CountActions(text);
    for (int i = 0; i < count; ++i)
        items.append(DecodeFirstAction(QString(rest), &rest));
    return items;
}
