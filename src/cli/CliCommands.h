#pragma once

#include <QStringList>

namespace NorvoCli {

// One subcommand: its name, its arguments as shown in the usage, one line of help, how many
// arguments it takes, and the function that carries it out (returns the exit code; throws
// UsageError or CommandError).
struct TCliCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    int minArgs;
    int maxArgs;
    int (*run)(const QStringList& args);
};

// Every subcommand, in the order the usage lists them. A new subcommand is one function and
// one row of this table.
const QList<TCliCommand>& Commands();

QString Usage();

// Runs the command line (without the program name) and returns the exit code.
int Run(const QStringList& args);

}  // namespace NorvoCli
