/*
 * Lists a view's fields as check entries and applies the ticks when OK is pressed. SetMode()
 * builds the entries from a TVisibleFieldItem list and skips the title, so entryIds_ runs parallel
 * to the entries and maps each one back to its grid id. Ok() passes each entry's tick to
 * SetVisible. ApplyLanguage() rebuilds the entries in the new language but keeps the current
 * ticks. A context menu ticks or unticks every entry at once.
 */
#include "TfmVisibleFields.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogTexts.h"
#include "ITextSource.h"

namespace {

bool IsTitle(const QString& name) {
    // Accepts both the card name and the table name with _T.
    return name == QLatin1String("cxTitle") || name == QLatin1String("cxTitle_T");
}
bool IsComplete(const QString& name) {
    return name == QLatin1String("cxComplete") || name == QLatin1String("cxComplete_T");
}
bool IsRemind(const QString& name) {
    return name == QLatin1String("cxRemind") || name == QLatin1String("cxRemind_T");
}

// "Priority:" gives Priority.
QString CardCaption(const QString& caption) {
    // Trimming comes first, and only one trailing colon is removed: "Priority::" gives
    // "Priority:".
    QString text = caption.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

}  // namespace

TfmVisibleFields::TfmVisibleFields(const TDialogEnvironment& environment, QWidget* parent)
    : TNorvoDialog(environment, 2011, parent) {
    setObjectName(QStringLiteral("fmVisibleFields"));

    clbFields_ = new QListWidget(this);
    clbFields_->setObjectName(QStringLiteral("clbFields"));
    clbFields_->setContextMenuPolicy(Qt::CustomContextMenu);
    pmFields_ = new QMenu(this);
    pmFields_->setObjectName(QStringLiteral("pmFields"));
    tbiSelectAllVisibleFields_ = pmFields_->addAction(QString());
    tbiSelectAllVisibleFields_->setObjectName(QStringLiteral("tbiSelectAllVisibleFields"));
    tbiUnSelectAllVisibleFields_ = pmFields_->addAction(QString());
    tbiUnSelectAllVisibleFields_->setObjectName(QStringLiteral("tbiUnSelectAllVisibleFields"));
    connect(tbiSelectAllVisibleFields_, &QAction::triggered, this, [this] { SelectAll(true); });
    connect(tbiUnSelectAllVisibleFields_, &QAction::triggered, this, [this] { SelectAll(false); });
    connect(clbFields_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmFields_->popup(clbFields_->viewport()->mapToGlobal(at)); });

    // Enter closes without applying, so neither button takes it.
    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setAutoDefault(false);
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    connect(btnOK_, &QPushButton::clicked, this, &TfmVisibleFields::Ok);
    // Cancel only rejects, so SetVisible is never called.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clbFields_, 1);
    layout->addLayout(buttons);
    resize(260, 300);

    ApplyLanguage();
}

void TfmVisibleFields::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmVisibleFields"), DialogTexts::fmVisibleFields);
    ApplyCaption(btnOK_, QStringLiteral("btnOK"), DialogTexts::btnOK);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), DialogTexts::btnCancel);
    tbiSelectAllVisibleFields_->setText(
        Caption(QStringLiteral("tbiSelectAllVisibleFields"), DialogTexts::tbiSelectAllVisibleFields));
    tbiUnSelectAllVisibleFields_->setText(
        Caption(QStringLiteral("tbiUnSelectAllVisibleFields"), DialogTexts::tbiUnSelectAllVisibleFields));
    // The entries' own texts follow the language too.
    if (!items_.isEmpty()) {
        // Saves the ticks first, because SetMode() resets them from the stored Visible values.
        const QList<bool> ticks = [this] {
            QList<bool> t;
            for (int i = 0; i < clbFields_->count(); ++i)
                t << (clbFields_->item(i)->checkState() == Qt::Checked);
            return t;
        }();
        SetMode(mode_, items_);
        // Ticks are restored by position; the rebuild uses the same items, so the entries line up.
        for (int i = 0; i < ticks.size() && i < clbFields_->count(); ++i)
            clbFields_->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
}

void TfmVisibleFields::SetMode(int mode, const QList<TVisibleFieldItem>& items) {
    mode_ = mode;
    items_ = items;
    clbFields_->clear();
    entryIds_.clear();
    const QString complete =
        Texts().Message(QStringLiteral("COMPLETE_CONST_ST"), DialogTexts::COMPLETE_CONST_ST.toString());
    const QString remind =
        Texts().Message(QStringLiteral("REMIND_CONST_ST"), DialogTexts::REMIND_CONST_ST.toString());
    for (const TVisibleFieldItem& item : items) {
        // Skipping the title makes entry positions differ from item positions, which is why
        // entryIds_ exists.
        if (IsTitle(item.Name))
            continue;
        QString text;
        if (IsComplete(item.Name))
            text = complete;
        else if (mode == Table && IsRemind(item.Name))
            text = remind;  // the column shows only a picture in its header
        else
            text = mode == Cards ? CardCaption(item.Caption) : item.Caption;
        auto* entry = new QListWidgetItem(text, clbFields_);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(item.Visible ? Qt::Checked : Qt::Unchecked);
        // Each id is appended together with its entry, so both lists keep the same order.
        entryIds_ << item.Id;
    }
}

void TfmVisibleFields::SelectAll(bool checked) {
    for (int i = 0; i < clbFields_->count(); ++i)
        clbFields_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfmVisibleFields::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter closes the dialog without applying anything, before any default button handling
        // can act.
        reject();
        return;
    }
    TNorvoDialog::keyPressEvent(event);
}

void TfmVisibleFields::Ok() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out of Ok(), including an exception thrown by
    // SetVisible.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (SetVisible)
        for (int i = 0; i < clbFields_->count() && i < entryIds_.size(); ++i)
            SetVisible(entryIds_[i], clbFields_->item(i)->checkState() == Qt::Checked);
    accept();
}
