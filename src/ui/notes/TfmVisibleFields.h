#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "TNorvoDialog.h"

class QListWidget;
class QAction;
class QMenu;
class QPushButton;

// One column of the table view or one row of the card view, as the main window describes it.
struct TVisibleFieldItem {
    int Id = -1;      // the grid item's id, handed back when the choice is applied
    QString Name;     // component name: cxTitle_T, cxComplete_T, cxRemind_T, ... or cxTitle, cxComplete, ...
    QString Caption;  // as the view shows it ("Priority:" on a card)
    bool Visible = true;
};

// The visible-fields dialog: which columns of the table view, or which rows of the card view,
// are shown. The title is never listed. OK applies the ticks; Cancel, Esc and Enter do not.
class TfmVisibleFields : public TNorvoDialog {
    Q_OBJECT
  public:
    enum Mode { Cards = 0, Table = 1 };

    TfmVisibleFields(const TDialogEnvironment& environment, QWidget* parent = nullptr);

    // Receives each grid item id with its new visibility on OK (the main window's
    // SetCardRowVisible or SetTableColumnVisible).
    std::function<void(int id, bool visible)> SetVisible;

    // Fills the list from the view's items in their order.
    void SetMode(int mode, const QList<TVisibleFieldItem>& items);
    int Mode() const { return mode_; }

    void SelectAll(bool checked);
    void ApplyLanguage() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Ok();

    int mode_ = Cards;
    QList<TVisibleFieldItem> items_;
    QList<int> entryIds_;  // the grid item id of each check entry, in entry order
    QListWidget* clbFields_ = nullptr;
    QMenu* pmFields_ = nullptr;
    QAction* tbiSelectAllVisibleFields_ = nullptr;
    QAction* tbiUnSelectAllVisibleFields_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
