/*
 * Builds random version-4 GUIDs as 38-byte brace-wrapped upper-case hex text. It makes them in
 * blocks, each sorted ascending, and Next() hands them out in that order, refilling with a new
 * block when the current one runs out.
 */
#include "TGuidBatch.h"

#include <algorithm>

namespace {

QByteArray MakeGuid(QRandomGenerator& random) {
    static const char kHex[] = "0123456789ABCDEF";
    quint64 bits[2];
    random.fillRange(bits);
    // Version 4 and the RFC 4122 variant.
    bits[0] = (bits[0] & ~quint64(0xF000)) | quint64(0x4000);
    // This forces the top two bits of the second word to binary 10, so hex digit 16 (the first of
    // the fourth group) is always 8, 9, A or B.
    bits[1] = (bits[1] & ~(quint64(0xC) << 60)) | (quint64(0x8) << 60);
    QByteArray out(38, Qt::Uninitialized);
    char* p = out.data();
    int nibble = 0;
    auto put = [&](int count) {
        for (int i = 0; i < count; ++i, ++nibble) {
            // Digits 0–15 come from bits[0] and 16–31 from bits[1], most significant nibble first.
            // Digit 12, at shift 12, is the forced 4.
            const quint64 word = bits[nibble / 16];
            *p++ = kHex[(word >> (60 - 4 * (nibble % 16))) & 0xF];
        }
    };
    *p++ = '{';
    put(8);
    *p++ = '-';
    put(4);
    *p++ = '-';
    put(4);
    *p++ = '-';
    put(4);
    *p++ = '-';
    put(12);
    *p++ = '}';
    return out;
}

}  // namespace

TGuidBatch::TGuidBatch(int blockSize)
    : blockSize_(blockSize > 0 ? blockSize : 1), random_(QRandomGenerator::securelySeeded()) {}

void TGuidBatch::Refill(int count) {
    guids_.clear();
    guids_.reserve(count);
    for (int i = 0; i < count; ++i)
        guids_.append(MakeGuid(random_));
    // All GUIDs are the same length with the same braces and dashes, so byte order here is the
    // order of their hex text.
    std::sort(guids_.begin(), guids_.end());
    next_ = 0;
}

const QByteArray& TGuidBatch::Next() {
    if (next_ >= guids_.size())
        Refill(blockSize_);
    return guids_[next_++];
}
