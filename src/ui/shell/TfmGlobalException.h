#pragma once

#include <QUrl>
#include <functional>

#include "TNorvoDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error dialog: an exception that reached the message loop, with a button that starts a
// mail to the maker's support carrying the message.
class TfmGlobalException : public TNorvoDialog {
    Q_OBJECT
  public:
    explicit TfmGlobalException(const TDialogEnvironment& environment, QWidget* parent = nullptr);

    // The global exception handler's entry: beeps, then Execute.
    static void ShowException(const QString& message, const TDialogEnvironment& environment,
                              QWidget* parent = nullptr);
    // Shows the dialog modally with message as its description. An error that arrives while the
    // dialog is up is not shown again on top of it. Never throws.
    static void Execute(const QString& message, const TDialogEnvironment& environment,
                        QWidget* parent = nullptr);

    // Tests and other callers that must not block: when set, ShowException hands the filled
    // dialog to the presenter instead of running it modally. Returns the previous presenter.
    using Presenter = std::function<void(TfmGlobalException&)>;
    static Presenter SetPresenter(Presenter presenter);

    void SetDescription(const QString& message);
    QString Description() const;

    // mailto:<support>?subject=Error:<title>&body=<description>, subject and body percent-encoded
    // so the mail client shows the message exactly as it stands.
    static QUrl MailUrl(const QString& supportAddress, const QString& applicationTitle, const QString& body);

    void ApplyLanguage() override;

  private:
    void SendMail();

    QLabel* Image1_ = nullptr;
    QLabel* stText_ = nullptr;
    QLabel* lbDexcription_ = nullptr;
    QPlainTextEdit* etDescription_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnMail_ = nullptr;
};
