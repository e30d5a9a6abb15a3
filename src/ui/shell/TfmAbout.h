#pragma once

#include "TNorvoDialog.h"

class QFrame;
class QLabel;
class QPushButton;

// The about box: program name and version, the edition, the maker's site and support address.
class TfmAbout : public TNorvoDialog {
    Q_OBJECT
  public:
    static constexpr const char* kVersion = "1.1.1.21";

    TfmAbout(const TDialogEnvironment& environment, const QString& editionText, QWidget* parent = nullptr);

    // Shows the box modally; it frees itself when it closes.
    static void Execute(const TDialogEnvironment& environment, const QString& editionText,
                        QWidget* parent = nullptr);

    void ApplyLanguage() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* Link(const char* name);

    QFrame* sp_ = nullptr;
    QFrame* sp2_ = nullptr;
    QLabel* imLogo_ = nullptr;
    QLabel* lbZentrikSite_ = nullptr;
    QLabel* lbSupport_ = nullptr;
    QLabel* stNameAppl_ = nullptr;
    QLabel* stRedaction_ = nullptr;
    QLabel* stCivilInfo_ = nullptr;
    QPushButton* btnOk_ = nullptr;
};
