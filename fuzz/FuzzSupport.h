#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

// What the fuzz targets share: a Qt application object and a private scratch folder that live for
// the whole run, and a few ways of turning fuzz bytes into the program's own values.
namespace FuzzSupport {

// Text documents need a GUI application (fonts); the other targets make do with the core one.
// The user folders point into the scratch folder so no run touches the real settings. The
// application and the scratch folder live until the process ends and are never destroyed: at exit
// Qt's own globals go first, and tearing either down after them would crash in Qt. scripts/fuzz.sh
// points TMPDIR at a folder of its own and removes it afterwards.
inline QTemporaryDir& Scratch() {
    static QTemporaryDir* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/norvo-fuzz-XXXXXX"));
    return *dir;
}

inline void StartApplication(bool gui) {
    static int argc = 1;
    static char name[] = "norvo-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = nullptr;
    if (app != nullptr)
        return;
    const QByteArray home = Scratch().path().toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", home.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (gui)
        app = new QGuiApplication(argc, argv);
    else
        app = new QCoreApplication(argc, argv);
}

inline QString ScratchFile(const QString& name) {
    return Scratch().filePath(name);
}

// Replaces the file with the bytes.
inline QString WriteScratch(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchFile(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Text as the readers get it from a file: UTF-8, invalid sequences replaced.
inline QString TakeText(FuzzedDataProvider& fdp, size_t maxLength = 256) {
    const std::string s = fdp.ConsumeRandomLengthString(maxLength);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Day numbers: mostly ordinary dates, now and then anything a damaged file might hold.
inline double TakeDayNumber(FuzzedDataProvider& fdp) {
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return fdp.ConsumeFloatingPointInRange(-700000.0, 3000000.0);
        case 1:
            return fdp.ConsumeFloatingPoint<double>();
        default:
            return fdp.ConsumeFloatingPointInRange(40000.0, 50000.0);
    }
}

// Aborts the run with a message when a property of the code under test does not hold.
#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            abort();                                                                  \
        }                                                                             \
    } while (0)

}  // namespace FuzzSupport
