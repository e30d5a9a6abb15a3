#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstring>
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

// A child process connects with plain system calls as the given user and posts a line: 1 when
// the first copy answered, 0 when it hung up, anything else when the child got nowhere.
int PostAsUser(const QString& serverName, uid_t uid) {
    const QByteArray path = QFile::encodeName(serverName);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid != ::getuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min<size_t>(path.size(), sizeof address.sun_path - 1));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        const char line[] = "hand-over\n";
        if (::write(fd, line, sizeof line - 1) != ssize_t(sizeof line - 1))
            ::_exit(4);
        pollfd p{fd, POLLIN, 0};
        char reply = 0;
        if (::poll(&p, 1, 5000) != 1)
            ::_exit(5);
        ::_exit(::read(fd, &reply, 1) == 1 && reply == '1' ? 1 : 0);
    }
    int status = -1;
    QElapsedTimer t;
    t.start();
    while (::waitpid(pid, &status, WNOHANG) == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Even when the socket could be reached by others (its folder made public by mistake), the
// first copy takes text only from its own user.
TEST(TInstanceChecker, TextFromAnotherUserIsRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    const QString name = UniqueName();
    TInstanceChecker first(name);
    ASSERT_TRUE(first.RegisterInstance());
    ASSERT_TRUE(first.Listen());
    QStringList received;
    QObject::connect(&first, &TInstanceChecker::DataReceived, [&](const QString& t) { received << t; });

    // Open the way to the socket for everyone (only below the test's own temporary folders).
    const QString top = QDir::tempPath() + QLatin1Char('/');
    if (!first.ServerName().startsWith(top))
        GTEST_SKIP() << "the runtime folder is not a test folder";
    // The folders get their modes back afterwards: Qt refuses a runtime folder others may enter.
    struct RModes {
        QList<QPair<QByteArray, mode_t>> saved;
        ~RModes() {
            for (const auto& [path, mode] : saved)
                ::chmod(path.constData(), mode);
        }
    } modes;
    ASSERT_EQ(::chmod(QFile::encodeName(first.ServerName()).constData(), 0777), 0);
    for (QString p = QFileInfo(first.ServerName()).absolutePath(); p.startsWith(top);
         p = QFileInfo(p).absolutePath()) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(p);
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        modes.saved.append({path, mode_t(st.st_mode & 07777)});
        ASSERT_EQ(::chmod(path.constData(), (st.st_mode & 07777) | 0005), 0);
    }

    const struct {
        uid_t uid;
        int answer;
        int texts;
    } cases[] = {{::getuid(), 1, 1}, {65534, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(PostAsUser(first.ServerName(), c.uid), c.answer);
        EXPECT_EQ(received.size(), c.texts);
    }
}

TEST(TInstanceChecker, PostingWithNobodyListeningGivesUp) {
    TInstanceChecker lonely(UniqueName());
    EXPECT_FALSE(lonely.PostData(QStringLiteral("anyone?"), 300));
}

}  // namespace
