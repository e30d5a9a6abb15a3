// The folder tree and the three note views of the main window.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "NoteCodeTexts.h"
#include "TCardDelegate.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Tree.h"
#include "TMainIcons.h"
#include "TNoteGridDelegate.h"
#include "TNoteIconView.h"
#include "TNoteSortProxy.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"

namespace {

using Field = TNoteListSource::Field;

// The criterion of each sort action, in the order of the sort menu.
constexpr Field kSortFields[6] = {Field::Title, Field::Complete, Field::Priority,
                                  Field::Color, Field::Date,     Field::Time};

// Gives the view a model and lets go of the selection model it had (the view does not).
void SetViewModel(QAbstractItemView* view, QAbstractItemModel* model) {
    // Taken before setModel, which gives the view a selection model for the new model. The old one
    // is deleted only when it was actually replaced.
    QItemSelectionModel* old = view->selectionModel();
    view->setModel(model);
    if (old != nullptr && old != view->selectionModel())
        delete old;
}

// A caption with one trailing colon removed, for the table's headers.
QString ColumnCaption(QString caption) {
    // For example, " Title: " becomes "Title"; only one colon is removed.
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

}  // namespace

void TfmMainNorvoABook::CreateCentralArea() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("TBDockMain_Client"));
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    spMain_ = new QSplitter(Qt::Horizontal, central);
    spMain_->setObjectName(QStringLiteral("spMain"));
    // Dragging the splitter can never shrink either pane to nothing.
    spMain_->setChildrenCollapsible(false);
    centralLayout->addWidget(spMain_);
    setCentralWidget(central);

    // Folder tree.
    pnTree_ = new QWidget(spMain_);
    pnTree_->setObjectName(QStringLiteral("pnTree"));
    // RestoreSettings rejects any stored panel width below this minimum.
    pnTree_->setMinimumWidth(60);
    auto* treeLayout = new QVBoxLayout(pnTree_);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    tvFolder_ = new QTreeWidget(pnTree_);
    tvFolder_->setObjectName(QStringLiteral("tvFolder"));
    tvFolder_->setHeaderHidden(true);
    tvFolder_->setColumnCount(1);
    tvFolder_->setIconSize(QSize(16, 16));
    tvFolder_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFolder_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFolder_->setContextMenuPolicy(Qt::CustomContextMenu);
    tvFolder_->setUniformRowHeights(true);
    treeLayout->addWidget(tvFolder_);
    // A change of the current node runs FolderChanged, which reloads the notes unless the tree is
    // being built.
    connect(tvFolder_, &QTreeWidget::currentItemChanged, this, &TfmMainNorvoABook::FolderChanged);
    connect(tvFolder_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right-click on a node makes it current first, which also reloads the views, so the
        // rules below and the menu apply to that node. A click on empty space keeps the current
        // node.
        if (QTreeWidgetItem* item = tvFolder_->itemAt(pos))
            tvFolder_->setCurrentItem(item);
        // The menu offers what the node under it allows.
        const qint64 key = SelectedFolderKey();
        const bool selected = key != -1;
        // These are the same rules as in FolderChanged. Creating is refused only with no base open
        // or inside the recycle bin; renaming and deleting need an ordinary folder.
        const bool special = selected && (key == RecycleBinKey() || key == AllNotesKey());
        actCreateFolder->setEnabled(BaseOpen() && key != RecycleBinKey());
        actRenameFolder->setEnabled(selected && !special);
        actDeleteFolder->setEnabled(selected && !special);
        pmFolder_->popup(tvFolder_->viewport()->mapToGlobal(pos));
    });

    // Notes.
    pnData_ = new QWidget(spMain_);
    pnData_->setObjectName(QStringLiteral("pnData"));
    auto* dataLayout = new QVBoxLayout(pnData_);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->setSpacing(0);
    CreateFindBar();
    dataLayout->addWidget(pnFindName_);
    pcContact_ = new QStackedWidget(pnData_);
    pcContact_->setObjectName(QStringLiteral("pcContact"));
    dataLayout->addWidget(pcContact_, 1);
    // The alphabet panel is created hidden and is never put into the layout.
    auto* pnAlphabet = new QWidget(pnData_);
    pnAlphabet->setObjectName(QStringLiteral("pnAlphabet"));
    pnAlphabet->hide();

    // Each page is a container with a zero-margin vertical layout, added to the stack in the order
    // of these calls.
    const auto page = [this](const char* name) {
        auto* w = new QWidget(pcContact_);
        w->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        pcContact_->addWidget(w);
        return w;
    };
    tsListView_ = page("tsListView");
    tsTable_ = page("tsTable");
    tsCards_ = page("tsCards");
    QWidget* tsPrint = page("tsPrint");
    QWidget* tsPrintTemp = page("tsPrint_Temp");

    // Icon list.
    lvData_ = new TNoteIconView(tsListView_);
    tsListView_->layout()->addWidget(lvData_);
    lvData_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvData_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowViewPopup(lvData_, pos); });

    // Table.
    cxGridTableView_ = new QTableView(tsTable_);
    cxGridTableView_->setObjectName(QStringLiteral("cxGridTableView"));
    // The proxy is owned by the window, so it outlives every source set into it.
    tableProxy_ = new TNoteSortProxy(this);
    tableProxy_->SetHeaderIcon(Field::Complete, TMainIcons::Check());
    tableProxy_->SetHeaderIcon(Field::Remind, TMainIcons::Alarm());
    SetViewModel(cxGridTableView_, tableProxy_);
    // The grid delegate gets the proxy itself, since rows are shown through it.
    cxGridTableView_->setItemDelegate(new TNoteGridDelegate(*tableProxy_, cxGridTableView_));
    cxGridTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridTableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only by clicking an already selected cell or with the platform edit key.
    cxGridTableView_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    cxGridTableView_->setWordWrap(false);
    cxGridTableView_->setAlternatingRowColors(true);
    cxGridTableView_->setShowGrid(false);
    cxGridTableView_->setIconSize(QSize(16, 16));
    cxGridTableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    cxGridTableView_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Uniform rows: no per-row measuring, whatever the number of notes.
    QHeaderView* rows = cxGridTableView_->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6, at least 20.
    rows->setDefaultSectionSize(std::max(20, cxGridTableView_->fontMetrics().height() + 6));
    QHeaderView* header = cxGridTableView_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(22);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tsTable_->layout()->addWidget(cxGridTableView_);
    // A header click goes to HeaderSortChanged. Any section resize refits the title column;
    // FitTitleColumn's fittingTitle_ flag stops its own resize from looping back.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &TfmMainNorvoABook::HeaderSortChanged);
    connect(header, &QHeaderView::sectionResized, this, [this](int, int, int) { FitTitleColumn(); });
    // Resizes of the viewport reach eventFilter, which refits the title column to the new width.
    cxGridTableView_->viewport()->installEventFilter(this);
    connect(cxGridTableView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowViewPopup(cxGridTableView_, pos); });

    // Cards.
    auto* cards = new QListView(tsCards_);
    cards->setObjectName(QStringLiteral("cxGridPersonalContactCardView"));
    cxGridPersonalContactCardView_ = cards;
    cardProxy_ = new TNoteSortProxy(this);
    cardDelegate_ = new TCardDelegate(cards);
    SetViewModel(cards, cardProxy_);
    cards->setItemDelegate(cardDelegate_);
    // List mode flowing left to right with wrapping lays the cards in rows that break at the
    // view's width. Adjust lays them out again on resize. Uniform sizes mean one card's size
    // serves for all.
    cards->setViewMode(QListView::ListMode);
    cards->setFlow(QListView::LeftToRight);
    cards->setWrapping(true);
    cards->setResizeMode(QListView::Adjust);
    cards->setMovement(QListView::Static);
    cards->setUniformItemSizes(true);
    cards->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette cardsPalette = cards->palette();
    // The card area is painted in the window colour rather than the usual base colour.
    cardsPalette.setColor(QPalette::Base, cardsPalette.color(QPalette::Window));
    cards->setPalette(cardsPalette);
    tsCards_->layout()->addWidget(cards);
    // When the delegate reports a layout change, the cards are laid out again at once.
    connect(cardDelegate_, &TCardDelegate::LayoutChanged, cards, [cards] { cards->doItemsLayout(); });
    connect(cards, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowViewPopup(cxGridPersonalContactCardView_, pos); });

    // Print buffers of the print document, never shown.
    rvPrint_ = new QTextBrowser(tsPrint);
    rvPrint_->setObjectName(QStringLiteral("rvPrint"));
    rvPrint_->hide();
    rvPrint_Temp_ = new QTextBrowser(tsPrintTemp);
    rvPrint_Temp_->setObjectName(QStringLiteral("rvPrint_Temp"));
    rvPrint_Temp_->hide();
    // The temporary print buffer is given a fixed width of 400.
    rvPrint_Temp_->resize(400, rvPrint_Temp_->height());

    // Double-clicking in any view triggers actOpen. Selection signals are wired here only for the
    // two proxy views; the icon list gets a new selection model with each list source, so
    // CreateViewSource wires it.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(lvData_), static_cast<QAbstractItemView*>(cxGridTableView_),
          cxGridPersonalContactCardView_}) {
        connect(view, &QAbstractItemView::doubleClicked, actOpen, [this] { actOpen->trigger(); });
        if (view->selectionModel() == nullptr)
            continue;  // the list view gets its selection with its source
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TfmMainNorvoABook::ScheduleActionUpdate);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TfmMainNorvoABook::ScheduleActionUpdate);
    }

    spMain_->addWidget(pnTree_);
    spMain_->addWidget(pnData_);
    spMain_->setStretchFactor(0, 0);
    spMain_->setStretchFactor(1, 1);
    // Initial sizes; RestoreSettings later sets them from the stored width.
    spMain_->setSizes({185, 535});
    pcContact_->setCurrentWidget(tsListView_);
}

// ---- pages and sources ----

QString TfmMainNorvoABook::ActivePageName() const {
    // The list page and any other value both map to "tsListView".
    switch (page_) {
        case Page::Table:
            return QStringLiteral("tsTable");
        case Page::Cards:
            return QStringLiteral("tsCards");
        case Page::ListView:
            break;
    }
    return QStringLiteral("tsListView");
}

// Returns null when the page's source has not been created, for example with no base open or after
// ReleaseViewSources.
TNoteListSource* TfmMainNorvoABook::ActiveSource() const {
    switch (page_) {
        case Page::Table:
            return tableSource_.get();
        case Page::Cards:
            return cardSource_.get();
        case Page::ListView:
            return listSource_.get();
    }
    return nullptr;
}

QAbstractItemView* TfmMainNorvoABook::ActiveView() const {
    switch (page_) {
        case Page::Table:
            return cxGridTableView_;
        case Page::Cards:
            return cxGridPersonalContactCardView_;
        case Page::ListView:
            break;
    }
    return lvData_;
}

// With no source, the count is 0.
int TfmMainNorvoABook::RecordCount() const {
    const TNoteListSource* source = ActiveSource();
    return source ? source->RowCount() : 0;
}

void TfmMainNorvoABook::ApplyView() {
    // 1. The page and the list style.
    Page page = Page::ListView;
    // The table and card actions take priority. The list style is set only when the list page is
    // chosen.
    if (actTable->isChecked())
        page = Page::Table;
    else if (actCards->isChecked())
        page = Page::Cards;
    else if (actSmallIcon->isChecked())
        lvData_->SetStyle(TNoteIconView::Style::SmallIcon);
    else if (actList->isChecked())
        lvData_->SetStyle(TNoteIconView::Style::List);
    else
        lvData_->SetStyle(TNoteIconView::Style::Icon);
    page_ = page;
    pcContact_->setCurrentWidget(page == Page::Table   ? tsTable_
                                 : page == Page::Cards ? tsCards_
                                                       : tsListView_);

    // 2. Only the list source survives, and only a change of the list style.
    tableProxy_->setSourceModel(nullptr);
    tableSource_.reset();
    cardProxy_->setSourceModel(nullptr);
    cardSource_.reset();
    // Staying on the list page keeps the list source, so a style change alone neither recreates
    // nor reloads it.
    if (page != Page::ListView) {
        SetViewModel(lvData_, nullptr);
        listSource_.reset();
    }
    // 3. The new page's source, loaded.
    if (BaseOpen() && ActiveSource() == nullptr) {
        CreateViewSource();
        ReloadViews();
    }
    ScheduleActionUpdate();
}

void TfmMainNorvoABook::CreateViewSource() {
    TQuery* query = Query();
    switch (page_) {
        case Page::Table:
            tableSource_ = std::make_unique<TDataSource_Table>(query);
            AttachSource(*tableSource_);
            tableProxy_->setSourceModel(tableSource_.get());
            // Column widths and visibility are applied once the proxy has the source, so the
            // header sections exist.
            ApplyColumnStates();
            break;
        case Page::Cards:
            cardSource_ = std::make_unique<TDataSource_Card>(query);
            AttachSource(*cardSource_);
            cardProxy_->setSourceModel(cardSource_.get());
            break;
        case Page::ListView:
            listSource_ = std::make_unique<TDataSource_ListView>(query);
            AttachSource(*listSource_);
            SetViewModel(lvData_, listSource_.get());
            // These connections are made for each new list source, because SetViewModel gave the
            // icon list a new selection model.
            connect(lvData_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    &TfmMainNorvoABook::ScheduleActionUpdate);
            connect(lvData_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    &TfmMainNorvoABook::ScheduleActionUpdate);
            break;
    }
}

void TfmMainNorvoABook::AttachSource(TNoteListSource& source) {
    source.SetHost(this);
    source.SetTextSource(&applicationForm_.Texts());
    // Only sources that are table models get captions; for others the cast yields null.
    auto* model = dynamic_cast<TNoteTableModel*>(&source);
    if (model == nullptr)
        return;
    // Card rows take the note editor's label texts; the table the same without the colon.
    const QHash<QString, QString>& captions = columnCaptions_;
    for (int c = 0; c < model->columnCount(); ++c) {
        QString name = model->ColumnName(c);
        // For example, "cxTitle_T" looks up "cxTitle" and drops its trailing colon, while the card
        // name "cxTitle" uses the caption as it is. The check and bell columns keep no caption.
        const bool table = name.endsWith(QLatin1String("_T"));
        if (table) {
            name.chop(2);
            if (name == QLatin1String("cxComplete") || name == QLatin1String("cxRemind"))
                continue;  // pictures, no caption
        }
        const auto found = captions.constFind(name);
        if (found == captions.constEnd())
            continue;
        model->setHeaderData(c, Qt::Horizontal, table ? ColumnCaption(*found) : *found);
    }
}

void TfmMainNorvoABook::ReleaseViewSources() {
    // The same teardown order as ApplyView, with the list source released as well.
    tableProxy_->setSourceModel(nullptr);
    tableSource_.reset();
    cardProxy_->setSourceModel(nullptr);
    cardSource_.reset();
    SetViewModel(lvData_, nullptr);
    listSource_.reset();
    ScheduleActionUpdate();
}

void TfmMainNorvoABook::LoadActiveSource() {
    TNoteListSource* source = ActiveSource();
    const qint64 folder = SelectedFolderKey();
    // Nothing is loaded without a source, a selected folder or a built tree.
    if (source == nullptr || folder == -1 || !treeSource_)
        return;
    // The reload gets the folder key, both special keys and whether completed notes are shown.
    source->Reload(Query(), folder, AllNotesKey(), RecycleBinKey(), actShowComplete->isChecked());
}

void TfmMainNorvoABook::ReloadViews() {
    if (!BaseOpen())
        return;
    // Runs after the load, and before any exception is rethrown. It shows the new count, drops any
    // find result, empties the find text and sorts again.
    const auto finish = [this] {
        ShowTotalRecords();
        findActive_ = false;
        edName_->setEditText(QString());
        UpdateFindButtons();
        ApplySort();
    };
    try {
        LoadActiveSource();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    ScheduleActionUpdate();
}

// ---- sorting ----

void TfmMainNorvoABook::SortColumnOf(const TNoteTableModel& model, int& column, Qt::SortOrder& order) const {
    // Column -1 means no sort and is used when neither direction is checked. Otherwise the last
    // checked sort action wins, because the loop does not stop at the first. Index i of
    // sortActions_ pairs with kSortFields[i].
    column = -1;
    order = actDecrease->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (!actIncrease->isChecked() && !actDecrease->isChecked())
        return;
    for (size_t i = 0; i < sortActions_.size(); ++i)
        if (sortActions_[i]->isChecked())
            column = model.ColumnOf(kSortFields[i]);
}

void TfmMainNorvoABook::ApplySort() {
    if (!BaseOpen())
        return;
    switch (page_) {
        case Page::Table:
        case Page::Cards: {
            // A null model means the page's source was not created yet.
            TNoteTableModel* model = page_ == Page::Table ? static_cast<TNoteTableModel*>(tableSource_.get())
                                                          : static_cast<TNoteTableModel*>(cardSource_.get());
            TNoteSortProxy* proxy = page_ == Page::Table ? tableProxy_ : cardProxy_;
            if (model == nullptr)
                return;
            int column = -1;
            Qt::SortOrder order = Qt::AscendingOrder;
            SortColumnOf(*model, column, order);
            proxy->sort(column, order);
            if (page_ == Page::Table) {
                QHeaderView* header = cxGridTableView_->horizontalHeader();
                // Signals are blocked so setting the indicator does not run HeaderSortChanged
                // again.
                const QSignalBlocker block(header);
                header->setSortIndicator(column, order);
            }
            break;
        }
        case Page::ListView:
            // The list source sorts itself from the action flags.
            if (listSource_)
                listSource_->Sort(actIncrease->isChecked(), actTitle->isChecked(), actCompleted->isChecked(),
                                  actPriority->isChecked(), actColor->isChecked(), actDate->isChecked(),
                                  actTime->isChecked());
            break;
    }
}

void TfmMainNorvoABook::HeaderSortChanged(int column, Qt::SortOrder order) {
    QHeaderView* header = cxGridTableView_->horizontalHeader();
    // Only the table page with a live source responds to its header.
    if (page_ != Page::Table || !tableSource_) {
        return;
    }
    const Field field = tableSource_->ColumnField(column);
    // The check box and bell columns take no sorting from their headers.
    if (column < 0 || field == Field::Complete || field == Field::Remind) {
        const QSignalBlocker block(header);
        header->setSortIndicator(tableProxy_->SortColumn(), tableProxy_->SortOrder());
        return;
    }
    tableProxy_->sort(column, order);
    // The header's choice becomes the sort actions' state.
    bool matched = false;
    // Every sort action whose field sits in the clicked column is checked. If none matches, all
    // are unchecked. The direction actions follow the header's order.
    for (size_t i = 0; i < sortActions_.size(); ++i)
        if (tableSource_->ColumnOf(kSortFields[i]) == column) {
            sortActions_[i]->setChecked(true);
            matched = true;
        }
    if (!matched)
        for (QAction* a : sortActions_)
            a->setChecked(false);
    (order == Qt::AscendingOrder ? actIncrease : actDecrease)->setChecked(true);
}

// ---- table columns and card rows ----

QStringList TfmMainNorvoABook::TableColumnNames() {
    // A name's index in this list is used as its table column number, both by
    // SetTableColumnVisible and by tableColumnVisible_.
    return {QStringLiteral("cxComplete_T"), QStringLiteral("cxRemind_T"), QStringLiteral("cxTitle_T"),
            QStringLiteral("cxPriority_T"), QStringLiteral("cxColor_T"),  QStringLiteral("cxDate_T"),
            QStringLiteral("cxTime_T")};
}

// A name's index in this list is used as the card delegate's row number.
QStringList TfmMainNorvoABook::CardRowNames() {
    return {QStringLiteral("cxTitle"), QStringLiteral("cxComplete"), QStringLiteral("cxPriority"),
            QStringLiteral("cxColor"), QStringLiteral("cxDate"),     QStringLiteral("cxTime")};
}

void TfmMainNorvoABook::SetTableColumnVisible(const QString& name, bool visible) {
    const int column = int(TableColumnNames().indexOf(name));
    // Unknown names and the title column are ignored, so the title can never be hidden. The flag
    // is stored even without a source, and ApplyColumnStates applies it when a table source is
    // created.
    if (column < 0 || column == TDataSource_Table::ColTitle)
        return;
    tableColumnVisible_[size_t(column)] = visible;
    if (tableSource_)
        cxGridTableView_->setColumnHidden(column, !visible);
    FitTitleColumn();
}

void TfmMainNorvoABook::SetCardRowVisible(const QString& name, bool visible) {
    const int row = int(CardRowNames().indexOf(name));
    // The title row can never be hidden, and unknown names do nothing.
    if (row < 0 || row == TDataSource_Card::ColTitle)
        return;
    cardDelegate_->SetRowVisible(row, visible);
}

bool TfmMainNorvoABook::TableColumnVisible(const QString& name) const {
    const int column = int(TableColumnNames().indexOf(name));
    // An unknown name reads as hidden.
    return column >= 0 && tableColumnVisible_[size_t(column)];
}

bool TfmMainNorvoABook::CardRowVisible(const QString& name) const {
    return cardDelegate_->RowVisible(int(CardRowNames().indexOf(name)));
}

int TfmMainNorvoABook::CardWidth() const {
    return cardDelegate_->CardWidth();
}

int TfmMainNorvoABook::ColumnWidthFor(int column) const {
    const QFontMetrics fm = cxGridTableView_->fontMetrics();
    // Widths come from the default locale's short formats of a sample date and time with two-digit
    // fields, plus 28 pixels. They have floors of 90 and 70.
    const QLocale locale;
    // Widths come from the font and a sample value, never from measuring the rows.
    switch (column) {
        case TDataSource_Table::ColComplete:
        case TDataSource_Table::ColRemind:
            return 22;
        case TDataSource_Table::ColPriority:
        case TDataSource_Table::ColColor:
            return 100;
        case TDataSource_Table::ColDate:
            return std::max(
                90, fm.horizontalAdvance(locale.toString(QDate(2000, 12, 28), QLocale::ShortFormat)) + 28);
        case TDataSource_Table::ColTime:
            return std::max(70,
                            fm.horizontalAdvance(locale.toString(QTime(23, 58), QLocale::ShortFormat)) + 28);
        default:
            return 200;
    }
}

void TfmMainNorvoABook::ApplyColumnStates() {
    if (!tableSource_)
        return;
    QHeaderView* header = cxGridTableView_->horizontalHeader();
    // The flag stays set while every section is resized, so each sectionResized does not refit the
    // title against half-set widths. A single fit follows.
    fittingTitle_ = true;
    for (int c = 0; c < TDataSource_Table::ColumnCount; ++c) {
        // Only the check column has a fixed width; the others can be resized by the user.
        header->setSectionResizeMode(
            c, c == TDataSource_Table::ColComplete ? QHeaderView::Fixed : QHeaderView::Interactive);
        header->resizeSection(c, ColumnWidthFor(c));
        // The title column is shown whatever its stored flag says.
        cxGridTableView_->setColumnHidden(
            c, c != TDataSource_Table::ColTitle && !tableColumnVisible_[size_t(c)]);
    }
    fittingTitle_ = false;
    FitTitleColumn();
}

void TfmMainNorvoABook::FitTitleColumn() {
    if (!tableSource_ || fittingTitle_)
        return;
    QHeaderView* header = cxGridTableView_->horizontalHeader();
    const int title = tableSource_->ColumnOf(Field::Title);
    int others = 0;
    // Sums the visible sections other than the title. For example, an 800-pixel viewport with
    // 22+22+100+100+90+70 = 404 gives the title 800-404-2 = 394.
    for (int c = 0; c < header->count(); ++c)
        if (c != title && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    const int width = cxGridTableView_->viewport()->width();
    // With fewer than 60 pixels left, the title keeps its width and the table scrolls sideways.
    if (width - others < 60)
        return;
    // resizeSection emits sectionResized, which would call this method again without the flag.
    fittingTitle_ = true;
    header->resizeSection(title, width - others - 2);
    fittingTitle_ = false;
}

// ---- folder tree ----

void TfmMainNorvoABook::BuildFolderTree() {
    // The flag stops FolderChanged from reloading while clearing and adding nodes change the
    // current item.
    buildingTree_ = true;
    tvFolder_->clear();
    // The old widgets, tree source and folder store are all dropped first. If the new source
    // throws, the flag is reset and the tree stays empty with no tree source.
    treeSource_.reset();
    folderTree_.Clear();
    try {
        treeSource_ = std::make_unique<TDataSource_Tree>(*Query(), folderTree_);
    } catch (...) {
        buildingTree_ = false;
        throw;
    }
    // The store's nodes, mirrored in the same order.
    std::function<void(QTreeWidgetItem*, const TFolderTree::NodeList&)> add =
        [&](QTreeWidgetItem* parent, const TFolderTree::NodeList& nodes) {
            // Depth first, so each node's children are added under it before its next sibling. The
            // std::function lets the lambda call itself.
            for (const auto& node : nodes) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvFolder_);
                item->setText(0, node->Text);
                // The key stored here is what SelectedFolderKey, FolderItem and
                // SetSpecialFolderCaptions read back.
                item->setData(0, Qt::UserRole, QVariant(node->Key));
                // Nodes with the bin image get the bin icon; all others get the folder icon.
                item->setIcon(0, node->ImageIndex == TDataSource_Tree::kBinImage ? TMainIcons::RecycleBin()
                                                                                 : TMainIcons::Folder());
                add(item, node->Children);
            }
        };
    add(nullptr, folderTree_.Roots());
    buildingTree_ = false;
    // Runs after the build, so the special nodes show the program's texts instead of their stored
    // text.
    SetSpecialFolderCaptions(tvFolder_, *treeSource_);
    // The first root opens wholly; its first child (or itself) is the start folder.
    if (QTreeWidgetItem* first = tvFolder_->topLevelItem(0)) {
        tvFolder_->expandRecursively(tvFolder_->indexFromItem(first));
        QTreeWidgetItem* start = first->childCount() > 0 ? first->child(0) : first;
        // The flag is already cleared, so this change of the current node runs FolderChanged and
        // loads the start folder.
        tvFolder_->setCurrentItem(start);
    }
}

void TfmMainNorvoABook::SetSpecialFolderCaptions(QTreeWidget* tree,
                                                 const TDataSource_Tree& treeSource) const {
    if (tree == nullptr)
        return;
    // Both texts are looked up once; then every node in the tree is checked against the two
    // special keys.
    const QString bin = programTexts_.Get(u"BIN_CONST");
    const QString all = programTexts_.Get(u"ALLCONTACT_CONST");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const qint64 key = (*it)->data(0, Qt::UserRole).toLongLong();
        if (key == treeSource.BinKey())
            (*it)->setText(0, bin);
        else if (key == treeSource.AllNotesKey())
            (*it)->setText(0, all);
    }
}

void TfmMainNorvoABook::FolderChanged() {
    // Skips the updates and the reload while BuildFolderTree fills the tree.
    if (buildingTree_)
        return;
    const qint64 key = SelectedFolderKey();
    const bool selected = key != -1;
    const bool special = selected && (key == RecycleBinKey() || key == AllNotesKey());
    actCreateFolder->setEnabled(BaseOpen() && key != RecycleBinKey());
    actRenameFolder->setEnabled(selected && !special);
    actDeleteFolder->setEnabled(selected && !special);
    RunGuarded([this] { ReloadViews(); });
}

QTreeWidgetItem* TfmMainNorvoABook::SelectedFolderItem() const {
    QTreeWidgetItem* item = tvFolder_->currentItem();
    // A current item that is not selected counts as no folder.
    return item != nullptr && item->isSelected() ? item : nullptr;
}

qint64 TfmMainNorvoABook::SelectedFolderKey() const {
    const QTreeWidgetItem* item = SelectedFolderItem();
    // -1 stands for no selected folder throughout.
    return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}

qint64 TfmMainNorvoABook::RecycleBinKey() const {
    // -1 when no tree is built. A selected key can then also be -1, so callers check treeSource_
    // separately.
    return treeSource_ ? treeSource_->BinKey() : -1;
}

qint64 TfmMainNorvoABook::AllNotesKey() const {
    return treeSource_ ? treeSource_->AllNotesKey() : -1;
}

QTreeWidgetItem* TfmMainNorvoABook::FolderItem(qint64 key) const {
    // Walks the whole tree and returns the first node with the key, or null.
    for (QTreeWidgetItemIterator it(tvFolder_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toLongLong() == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem* TfmMainNorvoABook::AddFolderNode(qint64 parentKey, qint64 key, const QString& name) {
    // An unknown parent key puts the folder under the all-notes node. If that is missing too, it
    // becomes a top-level node appended with a null parent.
    QTreeWidgetItem* parent = FolderItem(parentKey);
    if (parent == nullptr)
        parent = FolderItem(AllNotesKey());
    TFolderNode* parentNode =
        parent ? folderTree_.FindByKey(parent->data(0, Qt::UserRole).toLongLong()) : nullptr;
    // The store and the widget are both updated, so they stay mirrored without a rebuild. The new
    // node is not made current.
    folderTree_.Append(parentNode, name, key, TDataSource_Tree::kFolderImage,
                       TDataSource_Tree::kFolderSelectedImage);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvFolder_);
    item->setText(0, name);
    item->setData(0, Qt::UserRole, QVariant(key));
    item->setIcon(0, TMainIcons::Folder());
    // The parent is opened so the new folder can be seen.
    if (parent)
        parent->setExpanded(true);
    return item;
}

// ---- focus and selection ----

int TfmMainNorvoABook::FocusedSourceRow() const {
    switch (page_) {
        case Page::Table:
        case Page::Cards: {
            // The proxy views report proxy rows, which are mapped back to source rows.
            const TNoteSortProxy* proxy = page_ == Page::Table ? tableProxy_ : cardProxy_;
            if (proxy->Source() == nullptr)
                return -1;
            const QModelIndex current = ActiveView()->currentIndex();
            return current.isValid() ? proxy->SourceRow(current.row()) : -1;
        }
        case Page::ListView: {
            if (!listSource_ || lvData_->selectionModel() == nullptr)
                return -1;
            const QModelIndex current = lvData_->currentIndex();
            // The current row counts only while it is selected. Otherwise the first entry of
            // selectedIndexes is used, which is not necessarily the topmost row.
            if (current.isValid() && lvData_->selectionModel()->isSelected(current))
                return current.row();
            const QModelIndexList selected = lvData_->selectionModel()->selectedIndexes();
            return selected.isEmpty() ? -1 : selected.first().row();
        }
    }
    return -1;
}

qint64 TfmMainNorvoABook::FocusedNoteKey() const {
    const TNoteListSource* source = ActiveSource();
    const int row = FocusedSourceRow();
    // -1 when there is no source or no focused row.
    return source != nullptr && row >= 0 ? source->KeyAt(row) : -1;
}

QStringList TfmMainNorvoABook::SelectedNoteKeys() const {
    QStringList keys;
    const TNoteListSource* source = ActiveSource();
    QAbstractItemView* view = ActiveView();
    if (source == nullptr || view->selectionModel() == nullptr)
        return keys;
    // One key per selected row, whichever cells of it are selected; walked by ranges, so a
    // selection of every note costs one pass over the rows.
    const int count = view->model() ? view->model()->rowCount() : 0;
    // Ranges can repeat a row, for example one range per cell or block, so taken makes sure each
    // row gives at most one key.
    std::vector<bool> taken(size_t(std::max(0, count)), false);
    const TNoteSortProxy* proxy = page_ == Page::Table ? tableProxy_ : cardProxy_;
    for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (row < 0 || row >= count || taken[size_t(row)])
                continue;
            taken[size_t(row)] = true;
            // List rows are source rows already. Table and card rows are mapped through the page's
            // proxy, and rows with key -1 are skipped.
            const qint64 key = source->KeyAt(page_ == Page::ListView ? row : proxy->SourceRow(row));
            if (key != -1)
                keys.append(QString::number(key));
        }
    }
    return keys;
}

void TfmMainNorvoABook::ClearViewSelection() {
    ActiveView()->clearSelection();
}

void TfmMainNorvoABook::SetClipboard(const QStringList& keys, int mode) {
    // Modes 0 and 1 record the open base's trimmed name, or an empty name with no base; other
    // modes clear it. Only mode 0 passes its keys to SetCutKeys, and other modes pass an empty
    // set.
    if (mode == 0 || mode == 1)
        clipboardBook_ = BaseOpen() ? dataModule_->CurrentBaseName.trimmed() : QString();
    else
        clipboardBook_.clear();
    ClipboardKeys = keys;
    ClipboardMode = mode;
    QSet<qint64> cut;
    if (mode == 0)
        for (const QString& key : keys)
            cut.insert(key.toLongLong());
    lvData_->SetCutKeys(cut);
    ScheduleActionUpdate();
}

void TfmMainNorvoABook::ShowViewPopup(QAbstractItemView* view, const QPoint& pos) {
    // Actions are updated at once rather than scheduled, so the menu reflects the selection at the
    // moment of the click.
    UpdateActions();
    pmContact_->popup(view->viewport()->mapToGlobal(pos));
}

QString TfmMainNorvoABook::GetPriorityText(int index) const {
    // Out-of-range indexes give an empty string.
    return index >= 0 && index < priorityTexts_.size() ? priorityTexts_.at(index) : QString();
}

QString TfmMainNorvoABook::GetColorText(int index) const {
    return index >= 0 && index < colorTexts_.size() ? colorTexts_.at(index) : QString();
}

// ---- events of the parts ----

bool TfmMainNorvoABook::eventFilter(QObject* watched, QEvent* event) {
    // One filter serves several watched objects: resizes go to the matching layout method, and key
    // presses come from the combo box or its line edit.
    if (event->type() == QEvent::Resize) {
        if (watched == cxGridTableView_->viewport())
            FitTitleColumn();
        else if (watched == pnFindName_)
            LayoutFindBar();
        else if (watched == sbMain_)
            LayoutStatusBar();
    } else if (event->type() == QEvent::KeyPress && (watched == edName_ || watched == edName_->lineEdit())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter runs a find and Escape clears the result; both are consumed so the combo
        // box does not handle them as well.
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                RunGuarded([this] { Find(); });
                return true;
            case Qt::Key_Escape:
                RunGuarded([this] { ClearFindResult(); });
                return true;
            default:
                break;
        }
    }
    // Every other event goes on to the base class unchanged.
    return QMainWindow::eventFilter(watched, event);
}
