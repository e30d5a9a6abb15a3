/*
 * Shows an error that reached the top level in a modal dialog. The dialog holds a read-only
 * description and a button that opens a support mail carrying that description. Two function-local
 * statics are shared by every call: an optional presenter that replaces exec, and a flag that
 * keeps a second error from opening another dialog while one is up. ShowException beeps only when
 * no dialog is showing and then calls Execute. Execute builds the dialog on the stack, fills in
 * the description, and either hands the dialog to the presenter or runs it.
 */
#include "TfmGlobalException.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "DialogTexts.h"
#include "TShellOpen.h"

namespace {

TfmGlobalException::Presenter& CurrentPresenter() {
    static TfmGlobalException::Presenter presenter;
    return presenter;
}

// True for the whole span of Execute. ShowException reads it to skip the beep, and Execute reads
// it to log the error instead of stacking a second dialog.
bool& Showing() {
    static bool showing = false;
    return showing;
}

const QString kApplicationTitle = QStringLiteral("Norvo Note Manager");

}  // namespace

TfmGlobalException::TfmGlobalException(const TDialogEnvironment& environment, QWidget* parent)
    : TNorvoDialog(environment, 0, parent) {
    setObjectName(QStringLiteral("fmGlobalException"));

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    // The platform style's critical-message icon, drawn at 40x40 to match the label's fixed size.
    Image1_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
    Image1_->setFixedSize(40, 40);
    stText_ = new QLabel(this);
    stText_->setObjectName(QStringLiteral("stText"));
    stText_->setWordWrap(true);
    lbDexcription_ = new QLabel(this);
    lbDexcription_->setObjectName(QStringLiteral("lbDexcription"));
    QFont bold = lbDexcription_->font();
    bold.setBold(true);
    lbDexcription_->setFont(bold);
    etDescription_ = new QPlainTextEdit(this);
    etDescription_->setObjectName(QStringLiteral("etDescription"));
    etDescription_->setReadOnly(true);
    btnOk_ = new QPushButton(this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setDefault(true);
    btnMail_ = new QPushButton(this);
    btnMail_->setObjectName(QStringLiteral("btnMail"));
    // With auto-default off, the mail button never becomes the default when it takes focus, so
    // Enter keeps pressing OK.
    btnMail_->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1_, 0, Qt::AlignTop);
    top->addWidget(stText_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnMail_);
    buttons->addWidget(btnOk_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lbDexcription_);
    // Only the description has stretch, so resizing the dialog grows the text box while the icon
    // row and the buttons keep their height.
    layout->addWidget(etDescription_, 1);
    layout->addLayout(buttons);
    resize(440, 300);

    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnMail_, &QPushButton::clicked, this, &TfmGlobalException::SendMail);
    ApplyLanguage();
    btnOk_->setFocus();
}

void TfmGlobalException::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmGlobalException"), DialogTexts::fmGlobalException);
    ApplyCaption(btnOk_, QStringLiteral("btnOk"), DialogTexts::btnOK);
    ApplyCaption(btnMail_, QStringLiteral("fmErrorbtnMail"), DialogTexts::fmErrorbtnMail);
    ApplyCaption(lbDexcription_, QStringLiteral("fmErrorDescription"), DialogTexts::fmErrorDescription);
    ApplyCaption(stText_, QStringLiteral("fmErrorstText"), DialogTexts::fmErrorstText);
}

void TfmGlobalException::SetDescription(const QString& message) {
    etDescription_->setPlainText(message);
}

QString TfmGlobalException::Description() const {
    return etDescription_->toPlainText();
}

QUrl TfmGlobalException::MailUrl(const QString& supportAddress, const QString& applicationTitle,
                                 const QString& body) {
    // Every character outside the unreserved set is escaped, so "&", "=", "#", "+" and line
    // breaks in the message stay part of the body.
    const QByteArray text =
        QByteArray("mailto:") + QUrl::toPercentEncoding(supportAddress, "@") +
        "?subject=" + QUrl::toPercentEncoding(QStringLiteral("Error:") + applicationTitle) +
        "&body=" + QUrl::toPercentEncoding(body);
    // The address keeps only '@' unescaped, and StrictMode makes fromEncoded reject malformed
    // input instead of repairing it. For example, a title 'A B' gives the subject 'Error%3AA%20B',
    // and a body 'x&y' is sent as 'x%26y'.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

void TfmGlobalException::SendMail() {
    // The mail carries whatever the description box holds at the moment of the click.
    TShellOpen::OpenUrl(MailUrl(MakerAddresses::SupportMail.toString(), kApplicationTitle, Description()));
}

TfmGlobalException::Presenter TfmGlobalException::SetPresenter(Presenter presenter) {
    // The previous presenter is returned so that a caller can put it back when it is done.
    Presenter previous = std::move(CurrentPresenter());
    CurrentPresenter() = std::move(presenter);
    return previous;
}

void TfmGlobalException::ShowException(const QString& message, const TDialogEnvironment& environment,
                                       QWidget* parent) {
    if (!Showing())
        QApplication::beep();
    Execute(message, environment, parent);
}

void TfmGlobalException::Execute(const QString& message, const TDialogEnvironment& environment,
                                 QWidget* parent) {
    // An error raised while the dialog's loop or a presenter runs lands here; it is only logged,
    // and the running dialog stays alone on screen.
    if (Showing()) {
        qWarning("error while the error dialog is shown: %s", qPrintable(message));
        return;
    }
    Showing() = true;
    try {
        // The dialog lives on the stack, so it is destroyed before the flag is cleared, even when
        // exec or the presenter throws.
        TfmGlobalException dialog(environment, parent);
        dialog.SetDescription(message);
        if (const Presenter& present = CurrentPresenter())
            present(dialog);
        else
            dialog.exec();
    } catch (...) {
        // The handler of last resort must not throw itself.
    }
    // Reached on every path, because every exception is caught above; if the flag stayed set, no
    // later error would ever be shown.
    Showing() = false;
}
