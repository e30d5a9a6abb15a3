#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TDbConnection;

// Shared helpers for the test suites.
namespace TestSupport {

// Points HOME and the XDG config, data, cache and runtime folders at a fresh temporary
// folder for the whole test run, so no test touches the real user's files.
void IsolateUserFolders();

QString BinDir();        // where the built executables and the template note book are
QString TemplatePath();  // the built template note book
QString DataDir();       // tests/data

// Copies the template into dir under the given name and returns the full path.
QString MakeNoteBook(const QString& dir, const QString& name = QStringLiteral("test.nnm"));

// Writes bytes into dir/name and returns the full path.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes);

QByteArray ReadAll(const QString& path);

// One run of the built norvo-cli: exit code and both outputs. faultPlan, when given, becomes
// NORVO_FAULT_INJECT for the child; otherwise the child runs without one.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};
CliResult RunCli(const QStringList& args, const QString& faultPlan = QString());

}  // namespace TestSupport
