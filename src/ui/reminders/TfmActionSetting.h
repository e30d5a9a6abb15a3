#pragma once

#include <QString>
#include <functional>

#include "TNorvoDialog.h"

class IProgramRunner;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One action of a reminder: a title, the file to open or program to start, its arguments, the
// start folder and the window the program starts in. OK hands the values to the reminder
// options through AddOrSetActionRow.
class TfmActionSetting : public TNorvoDialog {
    Q_OBJECT
  public:
    // title, file name, arguments, start folder, run mode, row index (-1: a new row)
    using AddOrSetActionRow =
        std::function<void(const QString&, const QString&, const QString&, const QString&, int, int)>;

    TfmActionSetting(const TDialogEnvironment& env, IProgramRunner& runner, AddOrSetActionRow onOk,
                     QWidget* parent = nullptr);

    // The row being edited; -1 for a new action.
    int RowIndex = -1;

    void SetValues(const QString& title, const QString& fileName, const QString& arguments,
                   const QString& startIn);
    // Chooses the run mode whose value is runText ("0", "1", "2"); none for another text.
    void SelectRunText(const QString& runText);
    // The position of the chosen value; -1 when none is chosen.
    int RunMode() const;

    // The file and folder dialogs; tests answer them. An empty answer means cancelled.
    std::function<QString(const QString& current)> ChooseFile;
    std::function<QString(const QString& current)> ChooseFolder;

    Q_INVOKABLE void ApplyLanguage() override;

  private:
    void btnFileNameClick();
    void btnDirectoryClick();
    void btnTestActionClick();
    void btnOKClick();

    IProgramRunner& runner_;
    AddOrSetActionRow onOk_;
    QLabel* lbTitleAction_ = nullptr;
    QLabel* lbFileNameAction_ = nullptr;
    QLabel* lbArgumentAction_ = nullptr;
    QLabel* lbStartInAction_ = nullptr;
    QLabel* lbRunAction_ = nullptr;
    QLineEdit* edTitle_ = nullptr;
    QLineEdit* edFileName_ = nullptr;
    QLineEdit* edArguments_ = nullptr;
    QLineEdit* edDirectory_ = nullptr;
    QComboBox* cbRun_ = nullptr;
    QPushButton* btnTestAction_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
