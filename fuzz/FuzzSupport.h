#pragma once
// What the fuzz targets share: a Qt application object, a scratch file per process for
// readers that take a path, and the seed inputs each target writes when asked.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

// Readers that trace or open databases expect an application object.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "vrn-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// A file of this process (parallel jobs never share one), removed at exit.
inline QString ScratchPath(const QString &name)
{
    static const QString base = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/vrn-fuzz-") + QString::number(getpid());
        QDir().mkpath(dir);
        std::atexit([] {
            QDir(QDir::tempPath() + QStringLiteral("/vrn-fuzz-") + QString::number(getpid())).removeRecursively();
        });
        return dir + QLatin1Char('/');
    }();
    return base + name;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as the scratch file of that name, for readers that take a path.
inline QString InputFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = ScratchPath(name);
    if (!WriteFile(path, Bytes(data, size)))
        abort();
    return path;
}

// With VRN_FUZZ_SEED_DIR set, the target writes its seed inputs there (scripts/fuzz.sh
// gives each target its own folder in the build tree). Called from LLVMFuzzerInitialize.
inline void WriteSeed(const QString &name, const QByteArray &bytes)
{
    const QByteArray dir = qgetenv("VRN_FUZZ_SEED_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    WriteFile(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name, bytes);
}

// A broken expectation: abort so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                                  \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)

}  // namespace fuzz
