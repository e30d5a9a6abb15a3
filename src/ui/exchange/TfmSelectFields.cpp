/*
 * Builds a modal list of column names, preselects the entry that matches the current value
 * regardless of letter case, and reports the name that was picked. When nothing matches, the first
 * entry is preselected; an empty list leaves no selection. OK, a double click, Return and Enter
 * all go through Ok. Ok stores the name and accepts only when an entry is both current and
 * selected, and rejects otherwise. Execute builds the dialog, runs it and hands back Chosen, which
 * stays empty after Cancel or a rejected Ok.
 */
#include "TfmSelectFields.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "MasterTexts.h"

namespace {
constexpr int kHelpContext = 0;
}

TfmSelectFields::TfmSelectFields(const QStringList& names, const QString& current,
                                 const TDialogEnvironment& environment, QWidget* parent)
    : TNorvoDialog(environment, kHelpContext, parent) {
    setObjectName(QStringLiteral("fmSelectFields"));
    lbFields_ = new QListWidget(this);
    lbFields_->setObjectName(QStringLiteral("lbFields"));
    lbFields_->addItems(names);
    // The first row is the default, or -1 when there are no names so that no row is selected. For
    // example, names {Title, Date} with current "date" end on row 1.
    int selected = names.isEmpty() ? -1 : 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(current, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    }
    lbFields_->setCurrentRow(selected);
    connect(lbFields_, &QListWidget::itemDoubleClicked, this, [this] { Ok(); });

    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // Neither button turns Return into a click; keyPressEvent sends Return and Enter to Ok
    // instead.
    btnOK_->setAutoDefault(false);
    btnCancel_->setAutoDefault(false);
    connect(btnOK_, &QPushButton::clicked, this, [this] { Ok(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbFields_);
    layout->addLayout(buttons);
    resize(280, 320);
    ApplyLanguage();
}

void TfmSelectFields::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmSelectFields"), MasterTexts::fmSelectFields);
    ApplyCaption(btnOK_, QStringLiteral("btnOK"), MasterTexts::btnOK);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), MasterTexts::btnCancel);
}

void TfmSelectFields::Ok() {
    const QListWidgetItem* item = lbFields_->currentItem();
    // A list can have a current item that is not selected, so both conditions are tested before
    // the name is taken.
    if (item == nullptr || !item->isSelected()) {
        // Nothing chosen: the cell keeps its value.
        reject();
        return;
    }
    chosen_ = item->text();
    accept();
}

void TfmSelectFields::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Ok();
        event->accept();
        return;
    }
    TNorvoDialog::keyPressEvent(event);
}

std::optional<QString> TfmSelectFields::Execute(const QStringList& names, const QString& current,
                                                const TDialogEnvironment& environment, QWidget* parent) {
    TfmSelectFields dialog(names, current, environment, parent);
    dialog.exec();
    // chosen_ is written only in Ok just before accept, so Cancel, Escape or closing the window
    // return nothing.
    return dialog.Chosen();
}
