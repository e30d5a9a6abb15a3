// What the main window remembers between runs.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

#include "TCardDelegate.h"
#include "TOptions.h"
#include "TfmMainNorvoABook.h"

namespace {

// Used when the stored folder panel width is outside the accepted range.
constexpr int kDefaultTreeWidth = 185;
constexpr int kDefaultCardWidth = 300;

QString CardGroup() {
    // Card row visibility is kept in a subgroup of the main options group; table columns use their
    // own subgroup.
    return TOptions::MainGroup() + QStringLiteral("/GVPC");
}

QString TableGroup() {
    return TOptions::MainGroup() + QStringLiteral("/GVPC_TABLE");
}

}  // namespace

void TfmMainNorvoABook::RestoreSettings() {
    // Window bounds.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024x768 area serves as both the desktop and the work area.
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;
    const QRect r =
        TOptions::RestoredBounds(TOptions::ReadBounds(TOptions::MainWindowGroup()), desktop, workArea, true);
    move(r.topLeft());
    resize(r.size());

    // Toolbar layout; a layout that cannot be read leaves the toolbars where they are.
    const QByteArray toolbars = TOptions::ReadToolbarState();
    if (!toolbars.isEmpty())
        restoreState(toolbars);
    // The toolbar action follows the visibility that restoreState left.
    actToolBar->setChecked(!tbToolPanel_->isHidden());

    // Folder panel: its width and whether it is open. A width that could not be a panel's
    // gives way to the default.
    int treeWidth = TOptions::ReadTreePanelWidth(kDefaultTreeWidth);
    // The accepted range runs from the panel's minimum width (60, set in CreateCentralArea) up to
    // 4000.
    if (treeWidth < pnTree_->minimumWidth() || treeWidth > 4000)
        treeWidth = kDefaultTreeWidth;
    // The notes pane gets the rest of the window, at least 1. For example, a 900-wide window with
    // a 185 panel gives 715.
    spMain_->setSizes({treeWidth, std::max(1, width() - treeWidth)});
    const bool open = TOptions::ReadSplitterOpen();
    pnTree_->setVisible(open);
    actFolders->setChecked(open);

    // The view.
    const QString page = TOptions::ReadActivePage();
    if (page == QLatin1String("tsListView")) {
        // 1 means small icons and 2 means list; any other stored number, or an unknown page, falls
        // back to icons. ApplyView reads these checked actions, so it must come after them.
        switch (TOptions::ReadOptionInt(QStringLiteral("ListViewOptions"), 0)) {
            case 1:
                actSmallIcon->setChecked(true);
                break;
            case 2:
                actList->setChecked(true);
                break;
            default:
                actIcon->setChecked(true);
                break;
        }
    } else if (page == QLatin1String("tsTable")) {
        actTable->setChecked(true);
    } else if (page == QLatin1String("tsCards")) {
        actCards->setChecked(true);
    } else {
        actIcon->setChecked(true);
    }
    ApplyView();

    // Card rows and table columns shown, card width.
    TOptions::Visibility rows;
    for (const QString& name : CardRowNames())
        rows.append({name, CardRowVisible(name) || name == QLatin1String("cxTitle")});
    for (const auto& [name, visible] : TOptions::ReadVisibility(CardGroup(), rows))
        SetCardRowVisible(name, visible);
    int cardWidth = TOptions::ReadCardWidth();
    // A width outside 120 to 2000 falls back to 300.
    if (cardWidth < 120 || cardWidth > 2000)
        cardWidth = kDefaultCardWidth;
    cardDelegate_->SetCardWidth(cardWidth);
    TOptions::Visibility columns;
    for (const QString& name : TableColumnNames())
        columns.append({name, TableColumnVisible(name)});
    for (const auto& [name, visible] : TOptions::ReadVisibility(TableGroup(), columns))
        SetTableColumnVisible(name, visible);

    // Sort actions. Of several criteria stored as on, the last in the menu's order wins; with
    // none on, nothing is sorted.
    const auto restoreGroup = [](QActionGroup* group, const std::initializer_list<QAction*> actions,
                                 QAction* onByDefault) {
        // Each action's stored flag defaults to on only for onByDefault, so with nothing stored,
        // title ascending is restored.
        bool any = false;
        for (QAction* a : actions)
            if (TOptions::ReadOptionBool(a->objectName(), a == onByDefault)) {
                a->setChecked(true);
                any = true;
            }
        if (!any)
            if (QAction* checked = group->checkedAction())
                checked->setChecked(false);
    };
    restoreGroup(sortGroup_, {actTitle, actCompleted, actPriority, actColor, actDate, actTime}, actTitle);
    restoreGroup(directionGroup_, {actIncrease, actDecrease}, actIncrease);

    // Find history; the box itself starts empty.
    {
        // Signals are blocked while the list is refilled and the edit text emptied; the buttons
        // are then updated once.
        const QSignalBlocker block(edName_);
        edName_->clear();
        edName_->addItems(TOptions::ReadFindHistory());
        edName_->setEditText(QString());
    }
    UpdateFindButtons();

    // Completed notes are shown unless the stored flag says otherwise.
    actShowComplete->setChecked(TOptions::ReadOptionBool(QStringLiteral("actShowComplete"), true));
}

void TfmMainNorvoABook::SaveSettings() {
    // A minimized or maximized window keeps the bounds it had as a normal window.
    const QRect bounds = isMinimized() || isMaximized() ? normalGeometry() : QRect(pos(), size());
    TOptions::WriteBounds(TOptions::MainWindowGroup(),
                          {bounds.x(), bounds.y(), bounds.width(), bounds.height()});
    TOptions::WriteToolbarState(saveState());
    // A hidden panel's width is not written, so the stored width stays the last one seen while the
    // panel was open.
    if (!pnTree_->isHidden())
        TOptions::WriteTreePanelWidth(pnTree_->width());
    TOptions::WriteSplitterOpen(!pnTree_->isHidden());
    TOptions::WriteActivePage(ActivePageName());

    TOptions::Visibility rows;
    for (const QString& name : CardRowNames())
        rows.append({name, name == QLatin1String("cxTitle") || CardRowVisible(name)});
    TOptions::WriteVisibility(CardGroup(), rows);
    TOptions::WriteCardWidth(CardWidth());
    TOptions::Visibility columns;
    for (const QString& name : TableColumnNames())
        columns.append({name, TableColumnVisible(name)});
    TOptions::WriteVisibility(TableGroup(), columns);

    // Each action is stored under its object name, the same keys RestoreSettings reads.
    for (QAction* a :
         {actTitle, actCompleted, actPriority, actColor, actDate, actTime, actIncrease, actDecrease})
        TOptions::WriteOptionBool(a->objectName(), a->isChecked());

    QStringList history;
    for (int i = 0; i < edName_->count(); ++i)
        history.append(edName_->itemText(i));
    TOptions::WriteFindHistory(history);

    // The reverse of RestoreSettings' mapping: 0 icons, 1 small icons, 2 list.
    int listViewOptions = 0;
    if (actSmallIcon->isChecked())
        listViewOptions = 1;
    else if (actList->isChecked())
        listViewOptions = 2;
    TOptions::WriteOptionInt(QStringLiteral("ListViewOptions"), listViewOptions);
    TOptions::WriteOptionBool(QStringLiteral("actShowComplete"), actShowComplete->isChecked());
}
