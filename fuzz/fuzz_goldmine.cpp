// The GoldMine import on arbitrary library answers: the login and count, the user list,
// the record list and each contact, written into a staging file as the import does.
#include "fuzz/FuzzSupport.h"
#include "import/GoldMine.h"
#include "import/ImportStaging.h"
#include "app/IniFile.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {

using Feed = void (*)(const unsigned char *, std::size_t);
Feed g_feed = nullptr;

ImportSettings settings()
{
    ImportSettings s;
    const QFileInfo library(QStringLiteral(FUZZ_GM_LIBRARY));
    s.goldMineLibrary = library.fileName();
    s.goldMineLibraryFolder = library.absolutePath();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Kept loaded for the whole run, so the import's own loads find the same copy.
    void *lib = dlopen(FUZZ_GM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib || !(g_feed = reinterpret_cast<Feed>(dlsym(lib, "FuzzGoldMineFeed"))))
        abort();
    // Answers in call order: codes and handles as bytes, values as chunks with their mode.
    struct Answers {
        QByteArray bytes;
        Answers &code(int c)
        {
            bytes += char(c);
            return *this;
        }
        Answers &value(const QByteArray &v, int mode = 0)
        {
            bytes += v + '\x1f' + char(mode);
            return *this;
        }
    };
    // Login 1, a container, a count query that succeeds, then an import of two records.
    fuzz::WriteSeed(QStringLiteral("two-contacts"), Answers()
                                                        .code(1)
                                                        .code(0)
                                                        .code(1)
                                                        .value("COUNT\r\n2")
                                                        .code(0)
                                                        .code(1)
                                                        .code(0)
                                                        .code(1)
                                                        .value("RECID\r\nA1\r\nB2\r\n")
                                                        .code(0)
                                                        .code(1)
                                                        .code(5)
                                                        .value("Ann Marie Lee")
                                                        .value("Lee")
                                                        .value("1 Main\r\nBack", 4)
                                                        .value("+47 1")
                                                        .value("ext")
                                                        .code(0)
                                                        .code(1)
                                                        .code(0)
                                                        .bytes);
    fuzz::WriteSeed(QStringLiteral("users"), Answers().code(0).code(0).code(1).value("MASTER, ann ,,BO").bytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8 * 1024)
        return 0;
    g_feed(data, size);
    TGoldMine gm(settings());
    int number = 0;
    gm.TestLoginAndCount(QStringLiteral("sys"), QStringLiteral("gold"), QStringLiteral("common"),
                         QStringLiteral("MASTER"), QString(), number);
    QStringList users;
    gm.UserList(QStringLiteral("sys"), users);
    for (const QString &u : std::as_const(users))
        FUZZ_CHECK(!u.isEmpty() && u == u.trimmed());

    TIniFile staging(fuzz::ScratchPath(QStringLiteral("staging.ini")));
    staging.Clear();
    int row = 1;
    RetrieveGoldMine(gm,
                     GoldMineLogin{QStringLiteral("sys"), QStringLiteral("gold"), QStringLiteral("common"),
                                   QStringLiteral("MASTER"), QString()},
                     staging, row, {});
    FUZZ_CHECK(row >= 1 && row <= 10000);
    FUZZ_CHECK(StagedCount(staging) == row - 1);
    g_feed(nullptr, 0);
    return 0;
}
