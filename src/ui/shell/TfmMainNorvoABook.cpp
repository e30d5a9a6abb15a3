#include "TfmMainNorvoABook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>

#include "TOptions.h"
#include "TfmNorvoABook.h"

namespace {

// A yellow note with a folded corner and three lines of writing.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal s = size / 16.0;
            QPainterPath note;
            note.moveTo(2 * s, 1 * s);
            note.lineTo(11 * s, 1 * s);
            note.lineTo(14 * s, 4 * s);
            note.lineTo(14 * s, 15 * s);
            note.lineTo(2 * s, 15 * s);
            note.closeSubpath();
            p.setPen(QPen(QColor(0x8a, 0x6d, 0x1f), std::max(1.0, s * 0.75)));
            p.setBrush(QColor(0xff, 0xe0, 0x66));
            p.drawPath(note);
            p.setBrush(QColor(0xe8, 0xc4, 0x3a));
            p.drawPolygon(
                QPolygonF({QPointF(11 * s, 1 * s), QPointF(11 * s, 4 * s), QPointF(14 * s, 4 * s)}));
            p.setPen(QPen(QColor(0x5a, 0x5a, 0x78), std::max(1.0, s * 0.8)));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(4 * s, (7 + 2.5 * i) * s), QPointF(12 * s, (7 + 2.5 * i) * s));
        }
        icon.addPixmap(pm);
    }
    return icon;
}

QString WithoutEllipsis(QString caption) {
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption.trimmed();
}

}  // namespace

TfmMainNorvoABook::TfmMainNorvoABook(TfmNorvoABook& applicationForm)
    : QMainWindow(nullptr), applicationForm_(applicationForm) {
    setObjectName(QStringLiteral("fmMainNorvoABook"));
    setWindowIcon(ProgramIcon());

    ChooseSaveName = [this](const QString& caption, const QString& preset) {
        // The data module asks before it replaces a file, so the dialog must not ask too.
        return QFileDialog::getSaveFileName(this, caption, preset, TdmMainBase::FileFilter(), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    ChooseOpenName = [this](const QString& caption, const QString& folder) {
        return QFileDialog::getOpenFileName(this, caption, folder, TdmMainBase::FileFilter());
    };
    ShowBox = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, TfmNorvoABook::ApplicationTitle(), text, buttons, this);
        return QMessageBox::StandardButton(box.exec());
    };

    actCreateBase_ = AddAction("actCreateBase", QStringLiteral("Create new note book"));
    actOpenBase_ = AddAction("actOpenBase", QStringLiteral("Open note book"));
    actSaveAsBase_ = AddAction("actSaveAsBase", QStringLiteral("Save note book as..."));
    actPackBase_ = AddAction("actPackBase", QStringLiteral("Compress note book..."));
    actExit_ = AddAction("actExit", QStringLiteral("Exit"));
    actOpenMainWindow_ = AddAction("actOpenMainWindow", QStringLiteral("Open"));
    connect(actCreateBase_, &QAction::triggered, this, &TfmMainNorvoABook::CreateBase);
    connect(actOpenBase_, &QAction::triggered, this, &TfmMainNorvoABook::OpenBase);
    connect(actSaveAsBase_, &QAction::triggered, this, &TfmMainNorvoABook::SaveAsBase);
    connect(actPackBase_, &QAction::triggered, this, &TfmMainNorvoABook::PackBase);
    connect(actExit_, &QAction::triggered, this, &QWidget::close);
    connect(actOpenMainWindow_, &QAction::triggered, this, &TfmMainNorvoABook::OpenMainWindow);

    menuBar()->setObjectName(QStringLiteral("tbMain"));
    tbFile_ = menuBar()->addMenu(QString());
    tbFile_->setObjectName(QStringLiteral("tbFile"));
    tbFile_->addAction(actCreateBase_);
    tbFile_->addAction(actOpenBase_);
    tbFile_->addSeparator();
    tbFile_->addAction(actSaveAsBase_);
    tbFile_->addSeparator();
    tbFile_->addAction(actExit_);
    tbxService_ = menuBar()->addMenu(QString());
    tbxService_->setObjectName(QStringLiteral("tbxService"));
    tbxService_->addAction(actPackBase_);

    // The note views and the folder tree take this place once they exist.
    auto* pnData = new QWidget(this);
    pnData->setObjectName(QStringLiteral("pnData"));
    setCentralWidget(pnData);

    ctiMain_ = new QSystemTrayIcon(windowIcon(), this);
    ctiMain_->setObjectName(QStringLiteral("ctiMain"));
    ctiMain_->setToolTip(TfmNorvoABook::ApplicationTitle());
    auto* pmTrey = new QMenu(this);
    pmTrey->setObjectName(QStringLiteral("pmTrey"));
    pmTrey->addAction(actOpenMainWindow_);
    pmTrey->setDefaultAction(actOpenMainWindow_);
    pmTrey->addSeparator();
    pmTrey->addAction(actExit_);
    ctiMain_->setContextMenu(pmTrey);
    connect(ctiMain_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            OpenMainWindow();
    });

    ApplyLanguage();
    SetMainCaption(QString());
    EnableBaseActions(false);  // no note book is open yet
    RestoreSettings();
}

TfmMainNorvoABook::~TfmMainNorvoABook() {
    while (busyDepth_ > 0)
        EndBusy();
}

QAction* TfmMainNorvoABook::AddAction(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
}

void TfmMainNorvoABook::ApplyLanguage() {
    const ITextSource& t = applicationForm_.Texts();
    const auto caption = [&t](QObject* o, const QString& builtin) {
        return t.Text(o->objectName(), QStringLiteral("Caption"), builtin);
    };
    tbFile_->setTitle(caption(tbFile_, QStringLiteral("&File")));
    tbxService_->setTitle(caption(tbxService_, QStringLiteral("&Service")));
    for (QAction* a :
         {actCreateBase_, actOpenBase_, actSaveAsBase_, actPackBase_, actExit_, actOpenMainWindow_})
        a->setText(caption(a, a->text()));
}

void TfmMainNorvoABook::SetMainCaption(const QString& path) {
    QString caption =
        TfmNorvoABook::ApplicationTitle() + QLatin1Char(' ') + QStringLiteral(NORVO_VERSION_SHORT);
    if (!path.isEmpty())
        caption += QStringLiteral(" - [") + path + QLatin1Char(']');
    setWindowTitle(caption);
}

void TfmMainNorvoABook::EnableBaseActions(bool flag) {
    for (QAction* a : {actSaveAsBase_, actPackBase_})
        a->setEnabled(flag);
}

void TfmMainNorvoABook::HideToTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a tray area nothing could bring the window back: it goes to the task bar instead.
        showMinimized();
        return;
    }
    hide();
    applicationForm_.MainWindowState = TfmNorvoABook::MainWindowInTray;
    ctiMain_->show();
}

void TfmMainNorvoABook::OpenMainWindow() {
    ctiMain_->hide();
    show();
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfmMainNorvoABook::RestoreSettings() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;
    const QRect r =
        TOptions::RestoredBounds(TOptions::ReadBounds(TOptions::MainWindowGroup()), desktop, workArea, true);
    move(r.topLeft());
    resize(r.size());
}

void TfmMainNorvoABook::SaveSettings() {
    TOptions::WriteBounds(TOptions::MainWindowGroup(), {x(), y(), width(), height()});
}

void TfmMainNorvoABook::closeEvent(QCloseEvent* event) {
    SaveSettings();
    ctiMain_->hide();
    event->accept();
    Q_EMIT MainWindowClosed();
}

void TfmMainNorvoABook::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        applicationForm_.MainWindowState = TfmNorvoABook::MainWindowShown;
}

void TfmMainNorvoABook::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        applicationForm_.MainWindowState = TfmNorvoABook::MainWindowHidden;
}

// ---- note-book commands ----

QString TfmMainNorvoABook::BaseFolder() const {
    const QString current = dataModule_ ? dataModule_->CurrentBaseName.trimmed() : QString();
    return current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
}

void TfmMainNorvoABook::RunBaseCommand(const std::function<void()>& command) {
    const int depth = busyDepth_;
    const auto unwind = [this, depth] {
        while (busyDepth_ > depth)
            EndBusy();
    };
    try {
        command();
    } catch (const std::exception& e) {
        unwind();
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        unwind();
        ShowError(QStringLiteral("Unknown error."));
    }
    unwind();
}

void TfmMainNorvoABook::CreateBase() {
    if (!dataModule_)
        return;
    const QString name = ChooseSaveName(WithoutEllipsis(actCreateBase_->text()),
                                        QDir(BaseFolder()).filePath(TdmMainBase::NewBaseFileName()));
    if (name.isEmpty())
        return;
    RunBaseCommand([this, &name] { dataModule_->CreateBase(name); });
}

void TfmMainNorvoABook::OpenBase() {
    if (!dataModule_)
        return;
    const QString name = ChooseOpenName(WithoutEllipsis(actOpenBase_->text()), BaseFolder());
    if (name.isEmpty())
        return;
    RunBaseCommand([this, &name] { dataModule_->OpenBaseFile(name); });
}

void TfmMainNorvoABook::SaveAsBase() {
    if (!dataModule_ || !dataModule_->BaseOpen())
        return;
    const QString name =
        ChooseSaveName(WithoutEllipsis(actSaveAsBase_->text()), dataModule_->CurrentBaseName);
    if (name.isEmpty())
        return;
    RunBaseCommand([this, &name] { dataModule_->SaveBaseAs(name); });
}

void TfmMainNorvoABook::PackBase() {
    if (!dataModule_ || !dataModule_->BaseOpen())
        return;
    RunBaseCommand([this] { dataModule_->PackBase(); });
}

// ---- IBaseHost ----

QMessageBox::StandardButton TfmMainNorvoABook::Box(QMessageBox::Icon icon, const QString& text,
                                                   QMessageBox::StandardButtons buttons) {
    // A question under the hourglass still gets the normal pointer.
    const bool busy = busyDepth_ > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QMessageBox::StandardButton answer = ShowBox(icon, text, buttons);
    if (busy)
        QApplication::restoreOverrideCursor();
    return answer;
}

void TfmMainNorvoABook::ShowError(const QString& text) {
    Box(QMessageBox::Critical, text, QMessageBox::Ok);
}

void TfmMainNorvoABook::ShowInformation(const QString& text) {
    Box(QMessageBox::Information, text, QMessageBox::Ok);
}

bool TfmMainNorvoABook::AskYesNo(const QString& text) {
    return Box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TfmMainNorvoABook::BeginBusy() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
}

void TfmMainNorvoABook::EndBusy() {
    if (busyDepth_ == 0)
        return;
    --busyDepth_;
    QApplication::restoreOverrideCursor();
}

void TfmMainNorvoABook::BaseOpened(const QString& path) {
    SetMainCaption(path.trimmed());
    EnableBaseActions(true);
}

void TfmMainNorvoABook::BaseFailed() {
    EnableBaseActions(false);
    // No note book is open: the caption must not name the one that was closed.
    SetMainCaption(QString());
}
