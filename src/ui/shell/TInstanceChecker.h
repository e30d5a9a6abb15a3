#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

Q_DECLARE_LOGGING_CATEGORY(lcInstance)

// Lets one copy of the program run per user. The first copy registers with a lock file held for
// the whole run (a lock left by a copy that died is taken over) and listens on a local socket
// that only its user may reach; a later copy finds the lock taken and posts a text to the first.
// Lock and socket live side by side in the user's runtime folder.
class TInstanceChecker : public QObject {
    Q_OBJECT
  public:
    explicit TInstanceChecker(const QString& instanceName, QObject* parent = nullptr);
    ~TInstanceChecker() override;

    QString LockFilePath() const { return folder_ + baseName_ + QStringLiteral(".lock"); }
    QString ServerName() const { return folder_ + baseName_ + QStringLiteral(".socket"); }

    // Registers this process; true when no other live process holds the registration. Needs no
    // application object. A lock file that cannot be created at all counts as registered, so a
    // broken runtime folder never stops the program from starting.
    bool RegisterInstance();
    bool IsRegistered() const;

    // The registered copy: start receiving texts (needs the application object).
    bool Listen();

    // A later copy: deliver text to the registered one; true when it confirmed receipt. Waits at
    // most timeoutMs for the first copy to start listening and to answer.
    bool PostData(const QString& text, int timeoutMs = 3000);

  Q_SIGNALS:
    void DataReceived(const QString& text);

  private:
    void Accept();
    void ReadFrom(QLocalSocket* socket);

    QString folder_;    // ends with '/'
    QString baseName_;  // per-user name derived from the instance name
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
