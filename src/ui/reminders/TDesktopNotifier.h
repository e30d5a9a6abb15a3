#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;
class TfmAlarmTrey;

// Shows a reminder pop-up on the desktop's notification service as well (freedesktop
// org.freedesktop.Notifications over D-Bus), when the user turned that on in the options. The
// notification carries the note's title and the actions "Open" and "Completed", which press the
// pop-up's own Open and Check buttons, so both ways end in the same calls. Closing the pop-up
// withdraws its notification.
//
// Nothing here waits on the bus: every call is asynchronous with a short timeout, and without a
// bus or a notification service the notification is simply not shown.
class TDesktopNotifier : public QObject {
    Q_OBJECT
  public:
    // The settings value of the option in the options dialog (off by default).
    static constexpr const char* kOptionName = "cbDesktopNotifications";
    static bool Enabled();

    // Action keys of the notification; "default" is a click on the notification itself.
    static constexpr const char* kActionOpen = "open";
    static constexpr const char* kActionCompleted = "completed";
    static constexpr const char* kActionDefault = "default";

    explicit TDesktopNotifier(QObject* parent = nullptr);
    ~TDesktopNotifier() override;

    // The bus the notifications go to: the user's session bus unless an address is set (tests
    // start a bus of their own). Takes effect for notifiers that have not connected yet.
    static void SetBusAddress(const QString& address);

    // Sends the pop-up's note when the option is on; does nothing otherwise.
    void NotifyFor(TfmAlarmTrey& popup);
    // Sends it regardless of the option.
    void Notify(TfmAlarmTrey& popup);

    // How long a call to the service may take before it counts as unanswered.
    int CallTimeout = 3000;

  Q_SIGNALS:
    // The service answered a notification (shown) or the call failed or timed out (not shown).
    void Answered(bool shown);

  private Q_SLOTS:
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

  private:
    bool Connect();
    void Withdraw(uint id);

    std::optional<QDBusConnection> bus_;
    QHash<uint, QPointer<QWidget>> shown_;  // notification id -> its pop-up
};
