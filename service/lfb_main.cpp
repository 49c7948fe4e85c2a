// lfb: writes, tests, lists and extracts the one-entry archives sent with feedback reports.
#include "service/LfbArchive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

const char kUsage[] = "Usage: lfb c SOURCE ARCHIVE     write ARCHIVE holding the file SOURCE\n"
                      "       lfb x ARCHIVE [FOLDER]   extract the entry into FOLDER (default: the current folder)\n"
                      "       lfb t ARCHIVE            test ARCHIVE: decode it and check sizes and checksum\n"
                      "       lfb l ARCHIVE            list the entry: name, sizes, time and checksum\n"
                      "       lfb --help               show this text\n"
                      "\n"
                      "The entry is extracted under the last part of its stored name, never outside FOLDER,\n"
                      "and never over an existing file. Every error ends lfb with a non-zero status.\n";

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int Usage()
{
    std::fputs(kUsage, stderr);
    return kBadUsage;
}

// Messages and listings may hold a stored name, which is the archive's to choose: control
// characters go out escaped, so none reaches the terminal.
int Fail(const std::string &message)
{
    std::fprintf(stderr, "lfb: %s\n", lfb::PrintableName(message).c_str());
    return kFailed;
}

int List(const std::string &archive)
{
    const lfb::EntryInfo e = lfb::ReadEntry(archive);
    std::printf("%12s %12s %-19s %-10s %s\n", "Size", "Compressed", "Modified", "Checksum", "Name");
    std::printf("%12u %12u %-19s 0x%08X %s\n", static_cast<unsigned>(e.size), static_cast<unsigned>(e.compressedSize),
                lfb::FormatDosDateTime(e.dosTime).c_str(), static_cast<unsigned>(e.storedChecksum),
                lfb::PrintableName(e.storedName).c_str());
    return 0;
}

int Test(const std::string &archive)
{
    const lfb::EntryInfo e = lfb::TestArchive(archive);
    std::printf("%s: OK, %s, %u bytes\n", lfb::PrintableName(archive).c_str(), lfb::PrintableName(e.storedName).c_str(),
                static_cast<unsigned>(e.size));
    return 0;
}

int ExtractInto(const std::string &archive, std::string folder)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return Fail("cannot use folder " + folder + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return Fail(folder + " is not a folder");
    if (folder.back() != '/')
        folder += '/';

    const lfb::EntryInfo e = lfb::ReadEntry(archive);
    std::string name = lfb::SafeFileName(e.storedName);
    if (name.empty())
        name = "lfb-entry";
    // Extract refuses a name that is taken when it renames the file into place, so a file
    // or link laid there while decoding is not replaced either.
    const std::string target = folder + name;
    lfb::Extract(archive, target);
    std::printf("%s: %u bytes\n", lfb::PrintableName(target).c_str(), static_cast<unsigned>(e.size));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "c" && argc == 4) {
            lfb::Compress(argv[2], argv[3]);
            return 0;
        }
        if (command == "x" && (argc == 3 || argc == 4))
            return ExtractInto(argv[2], argc == 4 ? argv[3] : ".");
        if (command == "t" && argc == 3)
            return Test(argv[2]);
        if (command == "l" && argc == 3)
            return List(argv[2]);
    } catch (const std::exception &error) {
        return Fail(error.what());
    }
    return Usage();
}
