#pragma once

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace DocumentTestSupport {

// The text of one table cell, pictures shown as "<img>".
inline QString CellText(QTextTable* table, int row, int column) {
    // Selecting from the cell's first position to its last covers every paragraph in the cell.
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    cell.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
    QString text = cell.selectedText();
    // selectedText gives images as the object replacement character and paragraph breaks as
    // U+2029; both are turned into readable text.
    text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("<img>"));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The top level of a document as lines: a paragraph with text as its text, a horizontal line
// as "----", each table row as "|cell|cell"; empty paragraphs are left out.
inline QStringList Outline(const QTextDocument& doc) {
    QStringList out;
    // The root frame iterator visits only direct children, so a table nested inside a cell is not
    // listed on its own.
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            for (int r = 0; r < table->rows(); ++r) {
                QString row;
                for (int c = 0; c < table->columns(); ++c)
                    row += QLatin1Char('|') + CellText(table, r, c);
                out << row;
            }
        } else if (it.currentBlock().blockFormat().hasProperty(
                       QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            out << QStringLiteral("----");
        } else if (!it.currentBlock().text().isEmpty()) {
            out << it.currentBlock().text();
        }
    }
    return out;
}

// The tables at the top level of a document, in order.
inline QList<QTextTable*> Tables(const QTextDocument& doc) {
    QList<QTextTable*> out;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            out << table;
    return out;
}

// What an RTF reader needs: balanced groups, well-formed control words and symbols, 7-bit
// bytes. Gives the text a reader shows (destinations such as tables of fonts and colours,
// pictures and field instructions skipped; \par and \row as line ends, \cell as a tab) or an
// error.
struct RtfReading {
    QString text;
    QString error;
    int pictures = 0;
};

inline RtfReading ReadRtf(const QByteArray& rtf) {
    RtfReading r;
    struct Group {
        bool skip;
        int uc;
    };
    QList<Group> stack;
    int skipAfterUnicode = 0;
    // Set at the first "{"; once the outermost group closes, only whitespace may follow.
    bool started = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        // Any byte of 0x80 or above is an error, reported with its offset.
        if (uchar(c) >= 0x80) {
            r.error = QStringLiteral("8-bit byte at %1").arg(i);
            return r;
        }
        if (started && stack.isEmpty()) {
            if (!QChar(c).isSpace()) {
                r.error = QStringLiteral("text after the closing brace");
                return r;
            }
            continue;
        }
        if (c == '{') {
            stack << Group{stack.isEmpty() ? false : stack.last().skip,
                           stack.isEmpty() ? 1 : stack.last().uc};
            started = true;
            continue;
        }
        if (c == '}') {
            if (stack.isEmpty()) {
                r.error = QStringLiteral("unbalanced closing brace at %1").arg(i);
                return r;
            }
            stack.removeLast();
            continue;
        }
        if (stack.isEmpty()) {
            r.error = QStringLiteral("content outside the document group");
            return r;
        }
        // This is a reference into the innermost group, so \* or a destination word marks only
        // this group and the groups opened inside it afterwards.
        bool& skip = stack.last().skip;
        if (c == '\\') {
            if (++i >= rtf.size()) {
                r.error = QStringLiteral("backslash at the end");
                return r;
            }
            const char s = rtf[i];
            if (!QChar(s).isLetter()) {
                if (s == '\\' || s == '{' || s == '}') {
                    if (!skip && skipAfterUnicode == 0)
                        r.text += QLatin1Char(s);
                } else if (s == '~') {
                    if (!skip)
                        r.text += QChar(0xA0);
                } else if (s == '*') {
                    skip = true;
                } else if (s == '\'') {
                    // Skips the two hex digits of a \'hh escape without adding text.
                    i += 2;
                } else if (s != '\n' && s != '\r') {
                    r.error = QStringLiteral("unknown control symbol \\%1").arg(QLatin1Char(s));
                    return r;
                }
                continue;
            }
            QByteArray word;
            while (i < rtf.size() && QChar(rtf[i]).isLetter())
                word += rtf[i++];
            QByteArray number;
            if (i < rtf.size() && (rtf[i] == '-' || QChar(rtf[i]).isDigit())) {
                number += rtf[i++];
                while (i < rtf.size() && QChar(rtf[i]).isDigit())
                    number += rtf[i++];
            }
            // A blank after the word is its delimiter and is used up; any other character is
            // stepped back so the loop's ++i reads it next. For example, "\par}" steps back so
            // that "}" closes the group.
            if (i < rtf.size() && rtf[i] != ' ')
                --i;  // the delimiter belongs to what follows
            // Font tables, colour tables and field instructions skip the rest of their group.
            // \pict does too and is counted before the skip check, so pictures in skipped groups
            // still count.
            if (word == "fonttbl" || word == "colortbl" || word == "fldinst")
                skip = true;
            if (word == "pict") {
                skip = true;
                ++r.pictures;
            }
            if (skip)
                continue;
            if (word == "u") {
                // toShort reads the signed value, and the cast to char16_t turns -10188 back into
                // the high surrogate, so surrogate pairs rebuild the character.
                r.text += QChar(char16_t(number.toShort()));
                // The next uc plain characters are fallback text and are dropped.
                skipAfterUnicode = stack.last().uc;
            } else if (word == "uc") {
                stack.last().uc = number.toInt();
            } else if (word == "par" || word == "row" || word == "line") {
                r.text += QLatin1Char('\n');
            } else if (word == "cell" || word == "tab") {
                r.text += QLatin1Char('\t');
            } else if (word == "bullet") {
                r.text += QChar(0x2022);
            }
            continue;
        }
        // Raw line ends are layout, not text.
        if (c == '\n' || c == '\r')
            continue;
        if (skipAfterUnicode > 0) {
            --skipAfterUnicode;
            continue;
        }
        if (!skip)
            r.text += QLatin1Char(c);
    }
    // Groups still open at the end give an error, but the text read so far is kept.
    if (!stack.isEmpty())
        r.error = QStringLiteral("%1 groups left open").arg(stack.size());
    return r;
}

}  // namespace DocumentTestSupport
