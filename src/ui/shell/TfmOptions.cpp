/*
 * Builds the options dialog from five check boxes and an OK/Cancel row, then fills the boxes from
 * what is stored. Four boxes carry their settings key as object name: the constructor reads each
 * through TOptions under that name, and Ok writes each back under it. The backup box is read from
 * and written to TNoteBookBackups instead. Ok writes everything first, then runs the applied
 * callback, and only then accepts. Cancel rejects without writing, so stored values stay as they
 * were. ApplyLanguage sets every caption and can run again later.
 */
#include "TfmOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogTexts.h"
#include "NotificationTexts.h"
#include "TDesktopNotifier.h"
#include "TNoteBookBackups.h"
#include "TOptions.h"

// The applied callback is moved into the dialog and may be empty; Ok checks it before calling.
TfmOptions::TfmOptions(const TDialogEnvironment& environment, std::function<void()> applied, QWidget* parent)
    : TNorvoDialog(environment, 0, parent), applied_(std::move(applied)) {
    setObjectName(QStringLiteral("fmOptions"));

    auto* layout = new QVBoxLayout(this);
    // The boxes are created and laid out in this order, so it is also their order on screen from
    // top to bottom.
    for (QCheckBox** box : {&cbAsOpenHideWindowToTrey_, &cbMinimizeHideWindowToTrey_,
                            &cbCloseHideProgramInTrey_, &cbDesktopNotifications_, &cbKeepBackups_}) {
        *box = new QCheckBox(this);
        layout->addWidget(*box);
    }
    // These names double as the settings keys read and written below, so changing one reads and
    // writes a different stored value.
    cbAsOpenHideWindowToTrey_->setObjectName(QStringLiteral("cbAsOpenHideWindowToTrey"));
    cbMinimizeHideWindowToTrey_->setObjectName(QStringLiteral("cbMinimizeHideWindowToTrey"));
    cbCloseHideProgramInTrey_->setObjectName(QStringLiteral("cbCloseHideProgramInTrey"));
    // Its name is its settings value, as with the others; read at every due reminder.
    cbDesktopNotifications_->setObjectName(QLatin1String(TDesktopNotifier::kOptionName));
    cbKeepBackups_->setObjectName(QStringLiteral("cbKeepBackups"));

    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    // OK takes Enter. Cancel is not auto-default, so it does not take Enter even when it has
    // focus.
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, &TfmOptions::Ok);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The captions are set before the values are read; ApplyLanguage only sets texts, so the order
    // matters only for what is visible.
    ApplyLanguage();
    // A store that cannot be read shows every box cleared.
    for (QCheckBox* box : {cbAsOpenHideWindowToTrey_, cbMinimizeHideWindowToTrey_, cbCloseHideProgramInTrey_,
                           cbDesktopNotifications_})
        box->setChecked(TOptions::ReadOptionBool(box->objectName(), false));
    // Taken from the backup store, not from the options store, so it keeps that store's own
    // default.
    cbKeepBackups_->setChecked(TNoteBookBackups::Enabled());
    btnOK_->setFocus();
}

// Each control is passed with the name it carries and its built-in text. The notification box uses
// its option name and a text from NotificationTexts.
void TfmOptions::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmOptions"), DialogTexts::fmOptions);
    ApplyCaption(cbAsOpenHideWindowToTrey_, QStringLiteral("cbAsOpenHideWindowToTrey"),
                 DialogTexts::cbAsOpenHideWindowToTrey);
    ApplyCaption(cbMinimizeHideWindowToTrey_, QStringLiteral("cbMinimizeHideWindowToTrey"),
                 DialogTexts::cbMinimizeHideWindowToTrey);
    ApplyCaption(cbCloseHideProgramInTrey_, QStringLiteral("cbCloseHideProgramInTrey"),
                 DialogTexts::cbCloseHideProgramInTrey);
    ApplyCaption(cbDesktopNotifications_, QLatin1String(TDesktopNotifier::kOptionName),
                 NotificationTexts::cbDesktopNotifications);
    ApplyCaption(cbKeepBackups_, QStringLiteral("cbKeepBackups"), DialogTexts::cbKeepBackups);
    ApplyCaption(btnOK_, QStringLiteral("btnOK"), DialogTexts::btnOK);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), DialogTexts::btnCancel);
}

// Writing happens before applied_ runs, so the callback re-reads the values just stored.
void TfmOptions::Ok() {
    for (QCheckBox* box : {cbAsOpenHideWindowToTrey_, cbMinimizeHideWindowToTrey_, cbCloseHideProgramInTrey_,
                           cbDesktopNotifications_})
        TOptions::WriteOptionBool(box->objectName(), box->isChecked());
    TNoteBookBackups::SetEnabled(cbKeepBackups_->isChecked());
    // Re-read even when the store could not be written: the program then keeps what is stored.
    if (applied_)
        applied_();
    // The dialog closes only after the callback has returned.
    accept();
}
