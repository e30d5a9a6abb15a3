#pragma once

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace DocumentTestSupport {

// The text of one table cell, pictures shown as "<img>".
inline QString CellText(QTextTable* table, int row, int column) {
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    cell.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
    QString text = cell.selectedText();
    text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("<img>"));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The top level of a document as lines: a paragraph with text as its text, a horizontal line
// as "----", each table row as "|cell|cell"; empty paragraphs are left out.
inline QStringList Outline(const QTextDocument& doc) {
    QStringList out;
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

}  // namespace DocumentTestSupport
