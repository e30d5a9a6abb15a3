// The stored action list of a reminder: arbitrary text is counted and decoded without harm, and
// actions whose values hold no tag come back from their stored form unchanged.
#include "FuzzSupport.h"
#include "TActionText.h"

namespace {

// The markers are matched case-sensitively. A generated value holding any of them ends the input
// early, since only tag-free values are held to the round trip.
bool HoldsTag(const QString& s) {
    return s.contains(QLatin1String("<ACTION"), Qt::CaseSensitive) ||
           s.contains(QLatin1String("</ACTION"), Qt::CaseSensitive) ||
           s.contains(QLatin1String("BEGINACTIONSTRING>"), Qt::CaseSensitive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(false);
    // The same bytes feed two halves: first as raw UTF-8 text for the decoders, then, at the
    // FuzzedDataProvider, as the source of generated items.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const int count = TActionText::CountActions(text);
    FUZZ_CHECK(count >= 0);
    QString rest;
    (void)TActionText::DecodeFirstAction(text, &rest);
    // What remains after the first action is a part of the input, so it can never be longer than
    // the input.
    FUZZ_CHECK(rest.size() <= text.size());
    const QList<RActionItem> all = TActionText::DecodeAll(text);
    // For any text, decoding everything must yield exactly as many items as the counter reports.
    FUZZ_CHECK(all.size() == count);

    FuzzedDataProvider fdp(data, size);
    QList<RActionItem> items;
    QString stored;
    const int n = fdp.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < n; ++i) {
        RActionItem item;
        item.Title = FuzzSupport::TakeText(fdp, 40);
        item.FileName = FuzzSupport::TakeText(fdp, 40);
        item.Arguments = FuzzSupport::TakeText(fdp, 40);
        item.StartIn = FuzzSupport::TakeText(fdp, 40);
        item.Run = fdp.ConsumeIntegralInRange(-3, 5);
        // The whole input is dropped, not just this item, so n below stays the number of items
        // actually encoded.
        if (HoldsTag(item.Title) || HoldsTag(item.FileName) || HoldsTag(item.Arguments) ||
            HoldsTag(item.StartIn))
            return 0;
        items << item;
        // The encoded items are simply concatenated, and the stored text must then count and
        // decode back to the same n items, field by field.
        stored += TActionText::EncodeAction(item);
    }
    FUZZ_CHECK(TActionText::CountActions(stored) == n);
    const QList<RActionItem> back = TActionText::DecodeAll(stored);
    FUZZ_CHECK(back.size() == n);
    for (int i = 0; i < n; ++i) {
        FUZZ_CHECK(back[i].Title == items[i].Title);
        FUZZ_CHECK(back[i].FileName == items[i].FileName);
        FUZZ_CHECK(back[i].Arguments == items[i].Arguments);
        FUZZ_CHECK(back[i].StartIn == items[i].StartIn);
        FUZZ_CHECK(back[i].Run == items[i].Run);
    }
    return 0;
}
