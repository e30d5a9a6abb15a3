#include "TfmActionSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "IProgramRunner.h"
#include "ITextSource.h"
#include "ReminderTexts.h"

namespace {

QPushButton* BrowseButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(32);
    return b;
}

}  // namespace

TfmActionSetting::TfmActionSetting(const TDialogEnvironment& env, IProgramRunner& runner,
                                   AddOrSetActionRow onOk, QWidget* parent)
    : TNorvoDialog(env, 0, parent), runner_(runner), onOk_(std::move(onOk)) {
    setObjectName(QStringLiteral("fmActionSetting"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* grid = new QGridLayout;
    const auto addLabel = [&](QLabel*& label, const char* name, int row) {
        label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        grid->addWidget(label, row, 0);
    };
    const auto addEdit = [&](QLineEdit*& edit, const char* name, int maxLength, int row, QLabel* label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(maxLength);
        label->setBuddy(edit);
        grid->addWidget(edit, row, 1);
    };
    addLabel(lbTitleAction_, "lbTitleAction", 0);
    addEdit(edTitle_, "edTitle", 250, 0, lbTitleAction_);
    addLabel(lbFileNameAction_, "lbFileNameAction", 1);
    addEdit(edFileName_, "edFileName", 250, 1, lbFileNameAction_);
    QPushButton* btnFileName = BrowseButton("btnFileName", this);
    grid->addWidget(btnFileName, 1, 2);
    addLabel(lbArgumentAction_, "lbArgumentAction", 2);
    addEdit(edArguments_, "edArguments", 50, 2, lbArgumentAction_);
    addLabel(lbStartInAction_, "lbStartInAction", 3);
    addEdit(edDirectory_, "edDirectory", 250, 3, lbStartInAction_);
    QPushButton* btnDirectory = BrowseButton("btnDirectory", this);
    grid->addWidget(btnDirectory, 3, 2);
    addLabel(lbRunAction_, "lbRunAction", 4);
    cbRun_ = new QComboBox(this);
    cbRun_->setObjectName(QStringLiteral("cbRun"));
    const QStyle* st = style();
    const QIcon icons[3] = {st->standardIcon(QStyle::SP_TitleBarNormalButton),
                            st->standardIcon(QStyle::SP_TitleBarMinButton),
                            st->standardIcon(QStyle::SP_TitleBarMaxButton)};
    for (int i = 0; i < 3; ++i)
        cbRun_->addItem(icons[i], ReminderTexts::cbWindowStyle_T[size_t(i)].toString(), QString::number(i));
    lbRunAction_->setBuddy(cbRun_);
    grid->addWidget(cbRun_, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 300);

    btnTestAction_ = new QPushButton(this);
    btnTestAction_->setObjectName(QStringLiteral("btnTestAction"));
    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTestAction_);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);

    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addStretch(1);
    root->addLayout(buttons);

    ChooseFile = [this](const QString& current) {
        return QFileDialog::getOpenFileName(this, QString(), current,
                                            ReminderTexts::ActionFileFilter.toString());
    };
    ChooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QString(),
                                                 current.isEmpty() ? QDir::rootPath() : current);
    };

    connect(btnFileName, &QPushButton::clicked, this, [this] { btnFileNameClick(); });
    connect(btnDirectory, &QPushButton::clicked, this, [this] { btnDirectoryClick(); });
    connect(btnTestAction_, &QPushButton::clicked, this, [this] { btnTestActionClick(); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    ApplyLanguage();
    cbRun_->setCurrentIndex(0);
    adjustSize();
}

void TfmActionSetting::SetValues(const QString& title, const QString& fileName, const QString& arguments,
                                 const QString& startIn) {
    edTitle_->setText(title);
    edFileName_->setText(fileName);
    edArguments_->setText(arguments);
    edDirectory_->setText(startIn);
}

void TfmActionSetting::SelectRunText(const QString& runText) {
    cbRun_->setCurrentIndex(cbRun_->findData(runText));
}

int TfmActionSetting::RunMode() const {
    return cbRun_->currentIndex();
}

void TfmActionSetting::btnFileNameClick() {
    const QString path = ChooseFile ? ChooseFile(edFileName_->text()) : QString();
    if (path.isEmpty())
        return;
    edFileName_->setText(path);
    if (edTitle_->text().trimmed().isEmpty())
        edTitle_->setText(path);
}

void TfmActionSetting::btnDirectoryClick() {
    const QString folder = ChooseFolder ? ChooseFolder(edDirectory_->text()) : QString();
    if (!folder.isEmpty())
        edDirectory_->setText(folder);
}

void TfmActionSetting::btnTestActionClick() {
    try {
        runner_.RunProgram(edFileName_->text(), edArguments_->text(), edDirectory_->text(), RunMode());
    } catch (...) {
        // Starting an action never reports a failure.
    }
}

void TfmActionSetting::btnOKClick() {
    if (onOk_)
        onOk_(edTitle_->text(), edFileName_->text(), edArguments_->text(), edDirectory_->text(), RunMode(),
              RowIndex);
    accept();
}

void TfmActionSetting::ApplyLanguage() {
    namespace T = ReminderTexts;
    ApplyCaption(this, QStringLiteral("fmActionSetting"), T::fmActionSetting);
    ApplyCaption(lbTitleAction_, QStringLiteral("lbTitleAction"), T::lbTitleAction);
    ApplyCaption(lbFileNameAction_, QStringLiteral("lbFileNameAction"), T::lbFileNameAction);
    ApplyCaption(lbArgumentAction_, QStringLiteral("lbArgumentAction"), T::lbArgumentAction);
    ApplyCaption(lbStartInAction_, QStringLiteral("lbStartInAction"), T::lbStartInAction);
    ApplyCaption(lbRunAction_, QStringLiteral("lbRunAction"), T::lbRunAction);
    ApplyCaption(btnTestAction_, QStringLiteral("btnTestAction"), T::btnTestAction);
    ApplyCaption(btnOK_, QStringLiteral("btnOK"), T::btnOK);
    ApplyCaption(btnCancel_, QStringLiteral("btnCancel"), T::btnCancel);
    const QString list = QStringLiteral("cbWindowStyle_T");
    if (cbRun_->count() == int(T::cbWindowStyle_T.size()))
        for (int i = 0; i < cbRun_->count(); ++i)
            cbRun_->setItemText(i, Texts().Text(list, QStringLiteral("%1T").arg(i + 1),
                                                T::cbWindowStyle_T[size_t(i)].toString()));
}
