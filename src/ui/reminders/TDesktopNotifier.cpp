#include "TDesktopNotifier.h"

#include <QAbstractButton>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPlainTextEdit>
#include <QVariantMap>

#include "TOptions.h"
#include "TfmAlarmTrey.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The program's name as the notification service lists it, and its icon and desktop entry.
const QString kAppName = QStringLiteral("Norvo Note Manager");
const QString kAppId = QStringLiteral("norvo-note");

QString& BusAddress() {
    static QString address;
    return address;
}

// A button's caption without its mnemonic marks.
QString ButtonText(const QWidget& popup, const char* name) {
    const auto* button = popup.findChild<QAbstractButton*>(QLatin1String(name));
    if (button == nullptr)
        return QString();
    QString text = button->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The button of the pop-up that a notification action stands for.
const char* ButtonOfAction(const QString& action) {
    if (action == QLatin1String(TDesktopNotifier::kActionOpen))
        return "btnOpen";
    if (action == QLatin1String(TDesktopNotifier::kActionCompleted))
        return "btnCheck";
    return nullptr;
}

}  // namespace

bool TDesktopNotifier::Enabled() {
    return TOptions::ReadOptionBool(QLatin1String(kOptionName), false);
}

TDesktopNotifier::TDesktopNotifier(QObject* parent) : QObject(parent) {}

TDesktopNotifier::~TDesktopNotifier() {
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        Withdraw(it.key());
}

void TDesktopNotifier::SetBusAddress(const QString& address) {
    BusAddress() = address;
}

bool TDesktopNotifier::Connect() {
    if (!bus_) {
        const QString address = BusAddress();
        bus_ = address.isEmpty()
                   ? QDBusConnection::sessionBus()
                   : QDBusConnection::connectToBus(address, QStringLiteral("norvo-notifications ") + address);
        if (bus_->isConnected()) {
            bus_->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                          SLOT(OnActionInvoked(uint, QString)));
            bus_->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                          SLOT(OnNotificationClosed(uint, uint)));
        }
    }
    return bus_->isConnected();
}

void TDesktopNotifier::NotifyFor(TfmAlarmTrey& popup) {
    if (Enabled())
        Notify(popup);
}

void TDesktopNotifier::Notify(TfmAlarmTrey& popup) {
    if (!Connect())
        return;
    const auto* titleBox = popup.findChild<QPlainTextEdit*>(QStringLiteral("stTitle"));
    QString summary = titleBox ? titleBox->toPlainText().trimmed() : QString();
    if (summary.isEmpty())
        summary = popup.windowTitle();

    // The labels are the pop-up's own captions, so they follow the chosen language.
    const QStringList actions = {QLatin1String(kActionDefault),   summary,
                                 QLatin1String(kActionOpen),      ButtonText(popup, "btnOpen"),
                                 QLatin1String(kActionCompleted), ButtonText(popup, "btnCheck")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kAppId);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The notification stays (timeout 0) as long as its pop-up does.
    call << kAppName << uint(0) << kAppId << summary << QString() << actions << hints << qint32(0);

    QPointer<QWidget> target(&popup);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, target](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            Q_EMIT Answered(false);
            return;
        }
        const uint id = reply.value();
        if (target.isNull() || !target->isVisible()) {
            // The pop-up was dealt with before the service answered.
            Withdraw(id);
        } else {
            shown_.insert(id, target);
            connect(target.data(), &QObject::destroyed, this, [this, id] {
                if (shown_.remove(id) > 0)
                    Withdraw(id);
            });
        }
        Q_EMIT Answered(true);
    });
}

void TDesktopNotifier::Withdraw(uint id) {
    if (!bus_ || !bus_->isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    call.setAutoStartService(false);
    bus_->send(call);
}

void TDesktopNotifier::OnActionInvoked(uint id, const QString& action) {
    const QPointer<QWidget> popup = shown_.value(id);
    // A pop-up that closed is only waiting to be deleted: it has told the engine already.
    if (popup.isNull() || !popup->isVisible())
        return;
    if (action == QLatin1String(kActionDefault)) {
        popup->raise();
        popup->activateWindow();
        return;
    }
    if (const char* name = ButtonOfAction(action))
        if (auto* button = popup->findChild<QAbstractButton*>(QLatin1String(name));
            button && button->isEnabled())
            button->click();
}

void TDesktopNotifier::OnNotificationClosed(uint id, uint /*reason*/) {
    // Dismissed on the desktop (or closed after an action): the pop-up stays as it is.
    shown_.remove(id);
}
