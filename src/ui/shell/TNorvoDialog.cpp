/*
 * Gives the program's dialogs their shared behaviour: texts looked up in the environment's
 * language source with built-in fallbacks, captions applied according to the widget's kind, and F1
 * opening help at the dialog's context number.
 */
#include "TNorvoDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>

#include "ITextSource.h"
#include "TShellOpen.h"

TNorvoDialog::TNorvoDialog(const TDialogEnvironment& environment, int helpContext, QWidget* parent)
    : QDialog(parent), environment_(environment), helpContext_(helpContext) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

const ITextSource& TNorvoDialog::Texts() const {
    // Without a language source, every dialog falls back to one shared built-in source, created on
    // first use.
    static const TBuiltinTextSource builtin;
    return environment_.Texts ? *environment_.Texts : builtin;
}

QString TNorvoDialog::Caption(const QString& section, QStringView builtin) const {
    return Texts().Text(section, QStringLiteral("Caption"), builtin.toString());
}

void TNorvoDialog::ApplyCaption(QWidget* widget, const QString& section, QStringView builtin) {
    const QString text = Caption(section, builtin);
    // A widget that is neither the dialog, a button nor a label keeps its text, although the
    // caption is still looked up.
    if (widget == this)
        setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
}

void TNorvoDialog::keyPressEvent(QKeyEvent* event) {
    // Only a bare F1 opens help; every other key, Esc included, goes to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        TShellOpen::OpenHelp(environment_.HelpFile, helpContext_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
