// Archive benchmark: writes a backup-like SQL script (20 MB by default), then measures
// compressing it into an archive, extracting it again, and the plain reference-style
// encoder on the same input. Each measurement runs in a child process, so its peak
// resident memory is its own. Usage: bench_archive [MEGABYTES] [RUNS]
#include "service/LfbArchive.h"
#include "tests/service/ReferenceLzari.h"
#include "tests/service/SqlScript.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double MaxRssMb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Processor time (user and system) used so far, in seconds.
double CpuSeconds()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::uint64_t FileSize(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::string ReadFile(const std::string &path, std::uint64_t from = 0)
{
    std::string bytes;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, static_cast<long>(from), SEEK_SET);
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Runs work in a child process the given number of times and reports the best wall-clock
// and processor times as MB/s of `bytes` (1 MB = 1,000,000 bytes), with the child's peak
// resident memory. On a busy machine the processor time is the steadier figure.
bool Measure(const char *name, std::uint64_t bytes, int runs, const std::function<void()> &work)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        const double before = MaxRssMb();
        double bestWall = 1e30;
        double bestCpu = 1e30;
        try {
            for (int i = 0; i < runs; ++i) {
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = CpuSeconds();
                work();
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                bestWall = std::min(bestWall, took.count());
                bestCpu = std::min(bestCpu, CpuSeconds() - cpuStart);
            }
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s: %s\n", name, error.what());
            std::_Exit(1);
        }
        const double mb = static_cast<double>(bytes) / 1e6;
        std::printf("%-24s wall %6.3f s %6.2f MB/s | CPU %6.3f s %6.2f MB/s | peak RSS %.2f MB"
                    " (%.2f MB before)\n",
                    name, bestWall, mb / bestWall, bestCpu, mb / bestCpu, MaxRssMb(), before);
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    char folderTemplate[] = "/tmp/bench_archive.XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    const std::string script = folder + "/backup.sql";
    const std::string archive = folder + "/backup.lfb";
    const std::string extracted = folder + "/extracted.sql";
    const std::string reference = folder + "/reference.lzari";

    if (std::FILE *out = std::fopen(script.c_str(), "wb")) {
        WriteSqlScript(out, megabytes * 1000000, 1);
        std::fclose(out);
    }
    const std::uint64_t size = FileSize(script);
    std::printf("input: %llu bytes of SQL script, best of %d runs, build %s\n", static_cast<unsigned long long>(size),
                runs, VRN_BUILD_TYPE);

    bool ok = Measure("compress (lfb)", size, runs, [&] { lfb::Compress(script, archive); });
    const lfb::EntryInfo entry = lfb::ReadEntry(archive);
    std::printf("archive: %llu bytes, stream %u bytes (%.1f%% of the input)\n",
                static_cast<unsigned long long>(FileSize(archive)), entry.compressedSize,
                100.0 * entry.compressedSize / static_cast<double>(size));
    // Extract never replaces a file: the previous run's output goes first.
    ok = Measure("extract (lfb)", size, runs,
                 [&] {
                     std::remove(extracted.c_str());
                     lfb::Extract(archive, extracted);
                 })
         && ok;
    ok = Measure("test (lfb, no output)", size, runs, [&] { lfb::TestArchive(archive); }) && ok;
    ok = Measure("reference-style encoder", size, runs,
                 [&] {
                     std::FILE *in = std::fopen(script.c_str(), "rb");
                     std::FILE *out = std::fopen(reference.c_str(), "wb");
                     if (!in || !out)
                         throw std::runtime_error("cannot open the reference encoder's files");
                     ReferenceLzariEncode(in, out);
                     std::fclose(in);
                     std::fclose(out);
                 })
         && ok;

    const bool sameStream = ReadFile(archive, entry.dataOffset) == ReadFile(reference);
    const bool sameText = ReadFile(extracted) == ReadFile(script);
    std::printf("stream identical to the reference encoder's: %s\n", sameStream ? "yes" : "NO");
    std::printf("extracted text identical to the input: %s\n", sameText ? "yes" : "NO");

    for (const std::string &path : {script, archive, extracted, reference})
        std::remove(path.c_str());
    ::rmdir(folder.c_str());
    return ok && sameStream && sameText ? 0 : 1;
}
