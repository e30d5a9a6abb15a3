/*
 * Keeps tests away from the real user's files and builds their fixtures: it redirects the user
 * folders to one temporary folder for the whole process, copies note books from the built
 * template, reads and writes small files, and runs the built norvo-cli with an optional fault
 * plan. Failures are reported through ADD_FAILURE, which marks the running test failed but lets it
 * go on. Each helper still returns its path or an empty result, so callers do not need to branch
 * on failure.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>

namespace TestSupport {

void IsolateUserFolders() {
    // The static folder lives until the process exits, so every test in the run shares it; a
    // second call sets the same variables again.
    static QTemporaryDir root;  // lives for the process
    // If the temporary folder could not be made, the environment is left unchanged and the tests
    // run against the real folders.
    if (!root.isValid()) return;
    const QString r = root.path();
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) QDir(r).mkpath(QLatin1String(sub));
    // XDG_RUNTIME_DIR must be readable, writable and searchable by its owner only; Qt warns about
    // a runtime folder with looser permissions.
    QFile::setPermissions(r + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("HOME", (r + QStringLiteral("/home")).toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (r + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (r + QStringLiteral("/data")).toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (r + QStringLiteral("/cache")).toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (r + QStringLiteral("/runtime")).toUtf8().constData(), 1);
}

// The folder is fixed at build time through the NORVO_TEST_BIN_DIR macro.
QString BinDir() { return QStringLiteral(NORVO_TEST_BIN_DIR); }

QString TemplatePath() { return BinDir() + QStringLiteral("/Data.~nnm"); }

QString DataDir() { return QStringLiteral(NORVO_TEST_DATA_DIR); }

QString MakeNoteBook(const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    // QFile::copy does not overwrite an existing file, so an older book of the same name is
    // removed first.
    QFile::remove(path);
    if (!QFile::copy(TemplatePath(), path)) ADD_FAILURE() << "cannot copy the template to " << path.toStdString();
    // The copy is made writable for its owner even if the template file is read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return path;
}

QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The path is returned even on failure, so callers keep going with a missing file while
        // the test is already marked failed.
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    f.write(bytes);
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same result as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

CliResult RunCli(const QStringList& args, const QString& faultPlan) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is first removed from the inherited environment, so a plan set in the test
    // process never reaches a child that was asked to run without one.
    env.remove(QStringLiteral("NORVO_FAULT_INJECT"));
    if (!faultPlan.isEmpty())
        env.insert(QStringLiteral("NORVO_FAULT_INJECT"), faultPlan);
    p.setProcessEnvironment(env);
    p.start(BinDir() + QStringLiteral("/norvo-cli"), args);
    CliResult r;
    // The wait allows 120000 ms, two minutes. A timeout, a crash or a start failure leaves code at
    // -1 and both outputs empty.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "norvo-cli did not finish: " << args.join(u' ').toStdString();
        return r;
    }
    r.code = p.exitCode();
    // Both outputs are read after the child has exited and decoded as UTF-8.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace TestSupport
