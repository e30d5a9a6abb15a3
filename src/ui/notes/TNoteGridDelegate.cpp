/*
 * Paints and edits the table view's note cells according to the field each column shows. FieldOf
 * maps a view column to a field through the proxy's source table. initStyleOption adds the
 * reminder, priority and colour pictures. createEditor, setEditorData and setModelData pick the
 * matching editor, load it and write it back, with priority and colour kept as their image code.
 */
#include "TNoteGridDelegate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include "TMainIcons.h"
#include "TNoteSortProxy.h"
#include "TNoteTableModel.h"

using Field = TNoteListSource::Field;

TNoteGridDelegate::TNoteGridDelegate(const TNoteSortProxy& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

Field TNoteGridDelegate::FieldOf(const QModelIndex& index) const {
    const TNoteTableModel* source = model_.Source();
    // With no source table every column counts as the title, so every cell gets the text editor.
    return source ? source->ColumnField(index.column()) : Field::Title;
}

void TNoteGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const Field field = FieldOf(index);
    QIcon icon;
    switch (field) {
        case Field::Remind:
            // The bell shows only when the cell has an image code. Reminder cells are centred,
            // with the picture above the text, either way.
            if (index.data(TNoteListSource::ImageIndexRole).isValid())
                icon = TMainIcons::Alarm();
            option->displayAlignment = Qt::AlignCenter;
            option->decorationAlignment = Qt::AlignCenter;
            option->decorationPosition = QStyleOptionViewItem::Top;
            break;
        case Field::Priority: {
            const QVariant code = index.data(TNoteListSource::ImageIndexRole);
            if (code.isValid())
                icon = TMainIcons::Priority(code.toInt());
            break;
        }
        case Field::Color: {
            const QVariant code = index.data(TNoteListSource::ImageIndexRole);
            if (code.isValid())
                icon = TMainIcons::Note(code.toInt());
            break;
        }
        default:
            break;
    }
    // A picture is set, at 16 by 16, only when one was found; other cells keep the base class
    // decoration.
    if (!icon.isNull()) {
        option->icon = icon;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }
}

QWidget* TNoteGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    switch (FieldOf(index)) {
        case Field::Title: {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(kMaxTitleLength);
            edit->setFrame(false);
            return edit;
        }
        case Field::Priority:
        case Field::Color: {
            const bool priority = FieldOf(index) == Field::Priority;
            const TNoteTableModel* source = model_.Source();
            auto* combo = new QComboBox(parent);
            // There are seven entries, codes 0 to 6, and each entry's row equals its code;
            // setEditorData and setModelData rely on this. The names stay empty without a source
            // table.
            for (int code = 0; code < 7; ++code) {
                const QString name =
                    source ? (priority ? source->PriorityName(code) : source->ColorName(code)) : QString();
                combo->addItem(priority ? TMainIcons::Priority(code) : TMainIcons::Note(code), name);
            }
            return combo;
        }
        case Field::Date: {
            auto* edit = new QDateEdit(parent);
            edit->setCalendarPopup(true);
            return edit;
        }
        case Field::Time:
            return new QTimeEdit(parent);
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TNoteGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QVariant code = index.data(TNoteListSource::ImageIndexRole);
        // A cell without a code leaves no entry selected (index -1).
        combo->setCurrentIndex(code.isValid() ? code.toInt() : -1);
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        const QDate d = index.data(Qt::EditRole).toDate();
        // An empty date opens at today, and an empty time opens at the current time.
        date->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        const QTime t = index.data(Qt::EditRole).toTime();
        time->setTime(t.isValid() ? t : QTime::currentTime());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TNoteGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Nothing is written while no entry is chosen; otherwise the row number is written as the
        // code.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentIndex(), Qt::EditRole);
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // The date and the time are always written, so committing an editor opened on an empty
        // cell stores today's date or the current time.
        model->setData(index, date->date(), Qt::EditRole);
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        model->setData(index, time->time(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}
