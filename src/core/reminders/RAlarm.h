#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Record type codes: in memory 1 is a note; TBALARM stores a note as 3.
constexpr quint8 kRecordTypeNone = 0;
constexpr quint8 kRecordTypeNote = 1;
constexpr qint32 kStoredRecordTypeNote = 3;

// 1 -> 3, every other code -> -1.
qint32 StoredRecordType(quint8 recordType);
// 3 -> 1, every other value -> 0.
quint8 RecordTypeFromStored(qint64 stored);

// When and how to remind.
struct RRemind {
    bool REMIND = false;
    qint32 REMINDCOUNT = 1;
    qint32 REMINDTYPETIME = 0;  // 0 minutes, 1 hours, 2 days, 3 weeks
    qint32 REMINDWHEN = 0;      // 0 beginning of the task, 1 its end
    bool REMINDEVERY = false;
    qint32 REMINDEVERYCOUNT = 5;
    qint32 REMINDEVERYTYPETIME = 0;
    bool REMINDACTIVEPERIOD = true;
    bool REMINDACTIVETIME = false;
    bool REMINDACTIVEAFTER = false;
    bool REMINDACTIVEBEFORE = false;
    double REMINDACTIVEAFTERDATE = 0;
    double REMINDACTIVEBEFOREDATE = 0;
    double REMINDACTIVEAFTERTIME = 0;
    double REMINDACTIVEBEFORETIME = 0;
    bool SOUND = true;
    QString SOUNDFILENAME;  // empty: the default sound
    bool SOUNDREPEATE = true;
    bool SOUNDREPEATENOMBER = false;
    qint32 SOUNDREPEATENOMBERCOUNT = 60;
    bool SOUNDREPEATEWHENALARMWINDOW = true;
    qint32 SOUNDINTERVAL = 60;  // seconds
    bool VISUALIZETASKWINDOW = false;
    bool VISUALIZETREYWINDOW = true;
    bool VISUALIZENOTWINDOW = false;
};

// One reminder: a field for every TBALARM column but DELETERECORD, plus Suppressed. Dates, times
// and DATETIMELASTALARM are day numbers (days since 30 December 1899, the fraction the time).
// The defaults are those of ResetAlarm except the values that come from the clock.
struct RAlarm {
    qint32 KEY = -1;
    qint32 KEYRECORD = -1;
    quint8 TYPERECORD = kRecordTypeNone;  // in-memory code
    double DATEBEGIN = 0;
    bool DATEBEGINEMPTY = true;
    double TIMEBEGIN = 0;
    bool TIMEBEGINEMPTY = true;
    double DATEEND = 0;
    bool DATEENDEMPTY = true;
    double TIMEEND = 0;
    bool TIMEENDEMPTY = true;

    RRemind Remind;

    bool NOTREPETITION = true;
    double REPETITIONONCESTARTDATE = 0;
    double REPETITIONONCESTARTTIME = 0;
    bool REPETITIONONCE = false;
    bool REPETITIONHOURLY = false;
    qint32 REPETITIONHOURLYEVERYHOUR = 1;
    qint32 REPETITIONHOURLYEVERYMIN = 0;
    bool REPETITIONDAYLY = false;
    qint32 REPETITIONDAYLYEVERYDAY = 1;
    bool REPETITIONWEEKLY = false;
    bool REPETITIONWEEKLYEVERYWEEKCOUNT = true;
    qint32 REPETITIONWEEKLYEVERYWEEK = 1;
    bool REPETITIONWEEKLYEVERYWEEKEVEN = false;
    bool REPETITIONWEEKLYEVERYWEEKODD = false;
    bool REPETITIONWEEKLYEVERYWEEKMONTH = false;
    bool REPETITIONWEEKLYEVERYWEEKMONTH_1 = false;
    bool REPETITIONWEEKLYEVERYWEEKMONTH_2 = false;
    bool REPETITIONWEEKLYEVERYWEEKMONTH_3 = false;
    bool REPETITIONWEEKLYEVERYWEEKMONTH_4 = false;
    bool REPETITIONWEEKLYEVERYWEEKMONTH_5 = false;
    qint32 REPETITIONWEEKLYEVERYWEEKMONTHTYPE = 0;  // 0 every month, 1 January ... 12 December
    bool REPETITIONWEEKLYTYPEDAY_1 = false;         // Monday
    bool REPETITIONWEEKLYTYPEDAY_2 = false;
    bool REPETITIONWEEKLYTYPEDAY_3 = false;
    bool REPETITIONWEEKLYTYPEDAY_4 = false;
    bool REPETITIONWEEKLYTYPEDAY_5 = false;
    bool REPETITIONWEEKLYTYPEDAY_6 = false;
    bool REPETITIONWEEKLYTYPEDAY_7 = false;  // Sunday
    bool REPETITIONMONTLY = false;
    qint32 REPETITIONMONTLYEVERYCOUNT = 1;
    bool REPETITIONMONTLYEVERYDAYOFMONTH = true;
    bool REPETITIONMONTLYEVERYDAYSOFENDMONTH = false;
    qint32 REPETITIONMONTLYMONTHTYPE = 0;
    bool REPETITIONANNULARY = false;
    qint32 REPETITIONANNULARYCOUNT = 1;
    bool REPETITIONREGULAR = false;
    qint32 REPETITIONREGULAREVERY = 1;
    qint32 REPETITIONREGULAREVERYTYPETIME = 0;
    bool REPETITIONREGULARAFTER = false;
    bool REPETITIONREGULARBEFORE = true;
    qint32 REPETITIONREGULAREVENTTYPE = 0;
    bool EXPIRATIONUSE = false;
    bool EXPIRATIONKEEPALARM = true;
    bool EXPIRATIONDELETEALARM = false;
    bool LEAVETASKDATE = false;
    bool RESCHEDULETASKFORTHENEXTDATE = false;
    bool TRANSFERTHETASKTOCURRENTTIME = true;
    bool DONOTUSEREMIND = false;
    bool RESCHEDULETASKFORTHENEXTDATE_2 = true;
    bool COPYTHETASKFORTHENEXTDATE = false;
    bool ACTION_ = false;
    QString ACTIONTEXT;
    bool ACTIONRUN = false;
    bool REMINDMELATEST = false;
    double DATETIMELASTALARM = 0;
    bool DATETIMELASTALARMEMPTY = true;
    bool COMPLETERECORD = false;
    bool SHOWALARMFORM = false;

    // Not a column: set by the pop-up, cleared whenever the engine reads the row.
    bool Suppressed = false;
};

// A new reminder: keys -1, record type 0, every column its default; dates are now's date,
// times now's time of day, DATETIMELASTALARM now's date at 00:00; Suppressed false.
void ResetAlarm(RAlarm& alarm, const QDateTime& now);

// Copies every field, the texts and Suppressed included.
void CopyAlarm(const RAlarm& from, RAlarm& to);
