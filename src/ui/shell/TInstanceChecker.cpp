#include "TInstanceChecker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

Q_LOGGING_CATEGORY(lcInstance, "norvo.instance", QtWarningMsg)

namespace {

// Socket paths are limited to about 108 bytes, and the server binds in a temporary folder
// named after the path before renaming the socket into place.
constexpr int kMaxSocketPath = 90;

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A line that never ends is not one of ours.
constexpr qint64 kMaxLine = 4096;

// The socket's file mode already keeps other users out; the kernel's word on who is at the other
// end also covers a socket in a shared folder that someone else created or opened up.
bool PeerIsThisUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::getuid();
}

}  // namespace

TInstanceChecker::TInstanceChecker(const QString& instanceName, QObject* parent) : QObject(parent) {
    // One name per user: the instance name and the user id, hashed to keep the socket path short.
    const QByteArray key = instanceName.toUtf8() + '|' + QByteArray::number(qulonglong(::getuid()));
    baseName_ = QStringLiteral("norvo-") +
                QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));

    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    folder_ = WithSlash(folder);
    if (ServerName().toLocal8Bit().size() > kMaxSocketPath)
        folder_ = WithSlash(QDir::tempPath());
    if (ServerName().toLocal8Bit().size() > kMaxSocketPath)
        folder_ = QStringLiteral("/tmp/");
}

TInstanceChecker::~TInstanceChecker() {
    if (server_)
        server_->close();
}

bool TInstanceChecker::RegisterInstance() {
    if (IsRegistered())
        return true;
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(LockFilePath());
    // Only a holder that no longer runs makes the lock stale: a copy may run for weeks.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    if (lock_->error() == QLockFile::LockFailedError) {
        lock_.reset();
        return false;
    }
    // The runtime folder is unusable: start as a first copy rather than not at all.
    qCWarning(lcInstance) << "cannot register the running copy in" << LockFilePath();
    return true;
}

bool TInstanceChecker::IsRegistered() const {
    return lock_ != nullptr;
}

bool TInstanceChecker::Listen() {
    if (server_)
        return server_->isListening();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TInstanceChecker::Accept);
    bool ok = server_->listen(ServerName());
    if (!ok && lock_ && lock_->isLocked()) {
        // A socket left by a copy that died: the registration is ours, so nobody serves it.
        QLocalServer::removeServer(ServerName());
        ok = server_->listen(ServerName());
    }
    if (ok)
        qCInfo(lcInstance) << "listening on" << ServerName();
    else
        qCWarning(lcInstance) << "cannot listen on" << ServerName() << server_->errorString();
    return ok;
}

void TInstanceChecker::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            qCWarning(lcInstance) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        ReadFrom(socket);
    }
}

void TInstanceChecker::ReadFrom(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QString text = QString::fromUtf8(socket->readLine()).trimmed();
        socket->write("1\n");
        socket->flush();
        Q_EMIT DataReceived(text);
    }
    if (socket->bytesAvailable() > kMaxLine)
        socket->abort();
}

bool TInstanceChecker::PostData(const QString& text, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };

    QLocalSocket socket;
    // The first copy may hold the registration a moment before it listens.
    for (;;) {
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(std::min(left(), 500)))
            break;
        socket.abort();
        if (left() == 0)
            return false;
        QThread::msleep(50);
    }
    // Whoever serves the name must be this user's own first copy.
    if (!PeerIsThisUser(socket))
        return false;
    socket.write(text.toUtf8() + '\n');
    socket.flush();
    while (!socket.canReadLine()) {
        if (left() == 0 || !socket.waitForReadyRead(left()))
            return false;
    }
    const bool accepted = socket.readLine().trimmed() == "1";
    socket.disconnectFromServer();
    return accepted;
}
