/*
 * Base of the folder dialogs. It builds a single-selection, non-editable tree with OK and Cancel
 * below it, loads its own folder tree through a TDataSource_Tree and fills the widget from that
 * tree. Every selection change calls the subclass's SetOKState; OK calls Ok only while enabled,
 * and Cancel rejects.
 */
#include "TFolderDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DialogTexts.h"
#include "FolderTreeItems.h"
#include "ITextSource.h"
#include "TDataSource_Tree.h"

TFolderDialog::TFolderDialog(TQuery& query, qint64 binKey, const TDialogEnvironment& environment,
                             QWidget* parent)
    : TNorvoDialog(environment, 0, parent), query_(query), binKey_(binKey) {
    // Uses the environment's folder images, or the drawn defaults when it supplies none.
    images_ =
        environment.FolderImages.isEmpty() ? FolderTreeItems::DefaultImages() : environment.FolderImages;

    tvFolder_ = new QTreeWidget(this);
    tvFolder_->setObjectName(QStringLiteral("tvFolder"));
    tvFolder_->setHeaderHidden(true);
    tvFolder_->setColumnCount(1);
    tvFolder_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFolder_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFolder_->setIconSize(QSize(16, 16));

    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    // OK starts disabled, and only SetOKState enables it.
    btnOK_->setEnabled(false);
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(tvFolder_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout_->addLayout(buttons);
    resize(340, 420);

    // The dialog's own copy of the tree; the main window's tree is not touched.
    store_ = std::make_unique<TDataSource_Tree>(query_, folders_);
    FolderTreeItems::Fill(tvFolder_, folders_, images_);
    FolderTreeItems::SetSpecialFolderCaptions(tvFolder_, store_->BinKey(), store_->AllNotesKey(), Texts());
    if (QTreeWidgetItem* first = tvFolder_->topLevelItem(0))
        first->setExpanded(true);

    connect(tvFolder_, &QTreeWidget::itemSelectionChanged, this, [this] { SetOKState(); });
    connect(btnOK_, &QPushButton::clicked, this, [this] {
        if (btnOK_->isEnabled())
            Ok();
    });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { Cancel(); });
}

TFolderDialog::~TFolderDialog() = default;

void TFolderDialog::Preselect(qint64 key) {
    // Making the node current selects it in single-selection mode, so itemSelectionChanged follows
    // and OK's state is recomputed.
    if (QTreeWidgetItem* node = FolderTreeItems::FindByKey(tvFolder_, key)) {
        tvFolder_->setCurrentItem(node);
        tvFolder_->scrollToItem(node);
    }
}

QTreeWidgetItem* TFolderDialog::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = tvFolder_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool TFolderDialog::IsBin(const QTreeWidgetItem* node) const {
    return node != nullptr && FolderTreeItems::KeyOf(node) == binKey_;
}

void TFolderDialog::AddAbove(QWidget* w) {
    // Each call inserts at the running count, so the widgets keep their call order and all stay
    // above the tree, which moves down one place each time.
    layout_->insertWidget(aboveCount_++, w);
}

void TFolderDialog::Cancel() {
    reject();
}

void TFolderDialog::ApplyButtonCaptions() {
    ApplyCaption(btnOK_, QStringLiteral("btnOK"), DialogTexts::btnOK);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), DialogTexts::btnCancel);
}
