/*
 * Checks that TGuidBatch hands out braced upper-case version 4 GUIDs, ascending within each refill
 * of 1000 and distinct across three refills.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "TGuidBatch.h"

namespace {

TEST(GuidBatchTest, HandsOutDistinctVersion4GuidsInAscendingOrder) {
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
    TGuidBatch batch;
    QSet<QByteArray> seen;
    for (int block = 0; block < 3; ++block) {
        batch.Refill(1000);
        QByteArray previous;
        for (int i = 0; i < 1000; ++i) {
            const QByteArray g = batch.Next();
            EXPECT_TRUE(form.match(QString::fromLatin1(g)).hasMatch()) << g.constData();
            // The empty start value sorts before any GUID, and order is checked only within a
            // block, not across refills.
            EXPECT_LT(previous, g);
            previous = g;
            seen.insert(g);
        }
    }
    EXPECT_EQ(seen.size(), 3000);
    // Past the end of a block it goes on with fresh ones.
    EXPECT_FALSE(seen.contains(batch.Next()));
}

}  // namespace
