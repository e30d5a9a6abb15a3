#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>
#include <atomic>
#include <thread>

#include "TInstanceChecker.h"

namespace {

QString UniqueName() {
    return QStringLiteral("{checker-test-") + QUuid::createUuid().toString() + QLatin1Char('}');
}

// Runs the event loop until done() holds or ten seconds pass.
template <typename Pred>
bool SpinUntil(Pred done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(TInstanceChecker, OneRegistrationPerNameUntilTheHolderGoes) {
    const QString name = UniqueName();
    auto first = std::make_unique<TInstanceChecker>(name);
    TInstanceChecker second(name);
    EXPECT_EQ(first->ServerName(), second.ServerName());
    EXPECT_NE(first->ServerName(), TInstanceChecker(UniqueName()).ServerName());

    ASSERT_TRUE(first->RegisterInstance());
    EXPECT_FALSE(second.RegisterInstance());
    EXPECT_FALSE(second.IsRegistered());

    first.reset();
    EXPECT_TRUE(second.RegisterInstance());
}

TEST(TInstanceChecker, PostedTextReachesTheRegisteredCopy) {
    const QString name = UniqueName();
    TInstanceChecker first(name);
    ASSERT_TRUE(first.RegisterInstance());
    ASSERT_TRUE(first.Listen());
    // Only this user may connect.
    const QFile::Permissions perms = QFileInfo(first.ServerName()).permissions();
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    QStringList received;
    QObject::connect(&first, &TInstanceChecker::DataReceived, [&](const QString& t) { received << t; });

    std::atomic<int> accepted{-1};
    std::thread second([&] {
        TInstanceChecker copy(name);
        accepted = copy.RegisterInstance() ? 2 : int(copy.PostData(QStringLiteral("hello, first copy")));
    });
    EXPECT_TRUE(SpinUntil([&] { return accepted != -1; }));
    second.join();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(received, QStringList({QStringLiteral("hello, first copy")}));
}

TEST(TInstanceChecker, PostingWithNobodyListeningGivesUp) {
    TInstanceChecker lonely(UniqueName());
    EXPECT_FALSE(lonely.PostData(QStringLiteral("anyone?"), 300));
}

}  // namespace
