#include "TfmAlarmSetting.h"

TfmAlarmSetting::TfmAlarmSetting(const TDialogEnvironment& env, QWidget* parent)
    : TNorvoDialog(env, 3202, parent) {
    setObjectName(QStringLiteral("fmAlarmSetting"));
    ApplyLanguage();
}

TfmAlarmSetting::~TfmAlarmSetting() = default;

void TfmAlarmSetting::ShowPage(const QString&) {}

void TfmAlarmSetting::ShowRecord(const RAlarm& alarm) {
    CopyAlarm(alarm, alarm_);
}

void TfmAlarmSetting::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmAlarmSetting"), u"Options");
}
