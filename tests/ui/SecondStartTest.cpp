#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "TestSupport.h"

namespace {

// Runs the built program as a user would, each run in its own home, config, data and runtime
// folders and its own program folder (a copy of the executable beside the template), so the
// runs share nothing with the test process or with other tests.
class SecondStartTest : public ::testing::Test {
  protected:
    QTemporaryDir root;
    QString program;
    QProcessEnvironment env;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"home", "config", "data", "cache", "runtime", "prog"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(sub)));
        QFile::setPermissions(Sub("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program = Sub("prog") + QStringLiteral("/norvo-note");
        ASSERT_TRUE(QFile::copy(TestSupport::BinDir() + QStringLiteral("/norvo-note"), program));
        ASSERT_TRUE(QFile::copy(TestSupport::TemplatePath(), Sub("prog") + QStringLiteral("/Data.~nnm")));

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Sub("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Sub("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Sub("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Sub("cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Sub("runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("norvo.instance.info=true"));
    }

    QString Sub(const char* name) const { return QDir(root.path()).filePath(QLatin1String(name)); }
    QString SettingsFile() const { return Sub("config") + QStringLiteral("/Zentrik/NorvoNote.ini"); }

    void Launch(QProcess& p) const {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted(30000));
    }

    // Collects the program's output until it holds text; false if the program ends first or
    // nothing comes for a long while.
    static bool WaitForOutput(QProcess& p, QByteArray& log, const char* text) {
        QElapsedTimer t;
        t.start();
        while (!log.contains(text)) {
            if (t.elapsed() > 60000)
                return false;
            if (!p.waitForReadyRead(1000) && p.state() == QProcess::NotRunning) {
                log += p.readAll();
                return log.contains(text);
            }
            log += p.readAll();
        }
        return true;
    }

    // Every file a run could leave behind, with a digest of its content and its time stamp; the
    // runtime folder (lock and socket) is the registration itself and left out.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const char* sub : {"home", "config", "data", "cache", "prog"}) {
            QDirIterator it(Sub(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files[path.toStdString()] =
                    QCryptographicHash::hash(TestSupport::ReadAll(path), QCryptographicHash::Sha1)
                        .toHex()
                        .toStdString() +
                    " " + std::to_string(QFileInfo(path).lastModified().toMSecsSinceEpoch());
            }
        }
        return files;
    }

    static void EndCleanly(QProcess& p) {
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }
};

TEST_F(SecondStartTest, TheSecondCopyHandsOverAndEndsWithoutTouchingAnything) {
    QProcess first;
    QByteArray firstLog;
    Launch(first);
    ASSERT_TRUE(WaitForOutput(first, firstLog, "start-up complete")) << firstLog.toStdString();
    const std::map<std::string, std::string> before = Snapshot();

    QProcess second;
    Launch(second);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAll().contains("listening on"));

    EXPECT_TRUE(WaitForOutput(first, firstLog, "hand-over received")) << firstLog.toStdString();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Ending the first copy stores the note book it had open.
    EndCleanly(first);
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Mainoptions/CurrentBaseName")).toString(),
              Sub("prog") + QStringLiteral("/Default.nnm"));
}

TEST_F(SecondStartTest, TheRegistrationOfACopyThatDiedIsTakenOver) {
    QProcess crashed;
    QByteArray crashedLog;
    Launch(crashed);
    ASSERT_TRUE(WaitForOutput(crashed, crashedLog, "listening on")) << crashedLog.toStdString();
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(60000));

    QProcess next;
    QByteArray nextLog;
    Launch(next);
    ASSERT_TRUE(WaitForOutput(next, nextLog, "listening on")) << nextLog.toStdString();

    // And it is a proper first copy: a further start hands over to it.
    QProcess third;
    Launch(third);
    ASSERT_TRUE(third.waitForFinished(60000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(WaitForOutput(next, nextLog, "hand-over received")) << nextLog.toStdString();
    EndCleanly(next);
}

}  // namespace
