#pragma once

#include <QString>
#include <QtGlobal>

// One note as the note-list sources hold it. Kept small: a list source may hold every note of a
// note book (a 100,000-note book is a normal case), so the flags are bits and the codes 32-bit.
struct RDataNote {
    QString Title;
    double Date = 0.0;  // day number; meaningful unless DateEmpty
    double Time = 0.0;  // fraction of a day; meaningful unless TimeEmpty
    qint64 Key = -1;
    qint32 Priority = -1;  // code 0..6; anything else has no name
    qint32 Color = -1;     // code 0..6; anything else has no name
    bool DateEmpty : 1 = true;
    bool TimeEmpty : 1 = true;
    bool Complete : 1 = false;
    bool Remind : 1 = false;
    bool Repetition : 1 = false;
    bool Action : 1 = false;
    bool ExpirationUse : 1 = false;
};
