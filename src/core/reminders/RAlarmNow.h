#pragma once

#include <QString>
#include <QtGlobal>

// One due reminder, handed from the engine to the main window and the pop-up.
struct RAlarmNow {
    qint32 NoteKey = -1;
    quint8 RecordType = 0;
    bool ShowTaskWindow = false;  // copies of the three VISUALIZE... flags
    bool ShowTrayWindow = false;
    bool ShowNoWindow = false;
    bool RemindAgain = false;  // REMINDEVERY
    qint32 RemindAgainCount = 0;
    qint32 RemindAgainUnit = 0;
    QString SoundFile;
    bool SoundLimitByCount = false;
    qint32 SoundCount = 0;
    qint32 SoundInterval = 0;  // seconds
    bool Mute = false;         // not SOUND
};
