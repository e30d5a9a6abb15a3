#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QVector>

// New GUIDs for a block of imported notes, in registry form ("{XXXXXXXX-XXXX-4XXX-YXXX-
// XXXXXXXXXXXX}", random, version 4, upper case), handed out in ascending order: the notes of a
// block then reach the GUID_ID index in one sweep instead of at random places, which makes a big
// import several times faster. The GUIDs are as random as any others.
class TGuidBatch {
  public:
    explicit TGuidBatch(int blockSize = 10000);

    // Makes count new GUIDs; Next() then hands them out in ascending order.
    void Refill(int count);
    // The next GUID as UTF-8 text (38 bytes); makes a new block when none is left.
    const QByteArray& Next();

  private:
    int blockSize_;
    QRandomGenerator random_;
    QVector<QByteArray> guids_;
    qsizetype next_ = 0;
};
