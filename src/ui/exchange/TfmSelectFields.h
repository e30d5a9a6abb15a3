#pragma once

#include <QStringList>
#include <optional>

#include "TNorvoDialog.h"

class QListWidget;
class QPushButton;

// The field choice of the import master: the names of the file's columns; the one equal to the
// current value (without regard to letter case) is selected, else the first.
class TfmSelectFields : public TNorvoDialog {
    Q_OBJECT
  public:
    TfmSelectFields(const QStringList& names, const QString& current, const TDialogEnvironment& environment,
                    QWidget* parent = nullptr);

    Q_INVOKABLE void ApplyLanguage() override;

    // After OK with an entry selected: its name; otherwise nothing.
    std::optional<QString> Chosen() const { return chosen_; }

    // Runs the dialog modally.
    static std::optional<QString> Execute(const QStringList& names, const QString& current,
                                          const TDialogEnvironment& environment, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Ok();

    QListWidget* lbFields_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    std::optional<QString> chosen_;
};
