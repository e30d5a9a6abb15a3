#pragma once

#include <QStringView>

// The built-in English texts of the desktop notifications of reminders, used when the language
// file lacks an entry. Each constant is named by its language section (entry "Caption").
namespace NotificationTexts {

// The options dialog's switch for sending due reminders to the desktop's notification service.
inline constexpr QStringView cbDesktopNotifications = u"Show reminders as desktop notifications";

}  // namespace NotificationTexts
