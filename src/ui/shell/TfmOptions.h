#pragma once

#include <functional>

#include "TNorvoDialog.h"

class QCheckBox;
class QPushButton;

// The options dialog: the three hide-to-tray settings and whether due reminders are shown as
// desktop notifications too. OK writes them and tells the program, so they act at once; Cancel
// writes nothing.
class TfmOptions : public TNorvoDialog {
    Q_OBJECT
  public:
    // applied runs after OK wrote the settings; the program re-reads its tray options there.
    TfmOptions(const TDialogEnvironment& environment, std::function<void()> applied,
               QWidget* parent = nullptr);

    void ApplyLanguage() override;

  private:
    void Ok();

    std::function<void()> applied_;
    QCheckBox* cbAsOpenHideWindowToTrey_ = nullptr;
    QCheckBox* cbMinimizeHideWindowToTrey_ = nullptr;
    QCheckBox* cbCloseHideProgramInTrey_ = nullptr;
    QCheckBox* cbDesktopNotifications_ = nullptr;
    QCheckBox* cbKeepBackups_ = nullptr;  // on unless switched off, unlike the others
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
