/*
 * Writes and reads archives that hold a single LZARI-compressed file behind a fixed header.
 * Compress writes a provisional header, streams the data, then overwrites the header with the
 * final sizes and checksum. Reading goes through ReadHeaders; TestArchive and Extract add the
 * length check in OpenEntry and the decoding in DecodeEntry, and differ only in where the decoded
 * bytes go. Output is built in a TempFile that takes its final name as the last step, so a failure
 * leaves no half-written file under that name. Problems are reported by throwing ArchiveError with
 * a kind and a text naming the path.
 */
#include "service/LfbArchive.h"

#include "service/Lzari.h"
#include "app/SafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {
namespace {

constexpr unsigned char kArchiveSignature[4] = {0x4C, 0x46, 0x42, 0xFF};
constexpr unsigned char kEntrySignature[4] = {0xFF, 0xAA, 0x46, 0x4C};
constexpr std::size_t kArchiveHeaderSize = 6;
// Counts 4 bytes of signature, 4 zero bytes, 2 single bytes, four 32-bit values and the 16-bit
// name length: 4 + 4 + 2 + 16 + 2 = 28.
constexpr std::size_t kEntryFixedSize = 28;  // entry header up to the stored name
constexpr std::uint64_t kEntryOffset = kArchiveHeaderSize;

// Lookup table for a checksum that works bit by bit from the low end, built at compile time. Index
// 128 is shifted down to 1 in seven steps, and the eighth gives 0x00B88320. That constant differs
// from the 0xEDB88320 of the common CRC-32, so a library crc32 function cannot stand in for this
// table: the checksums stored in archives would no longer match.
struct ChecksumTable {
    std::array<std::uint32_t, 256> t{};
    constexpr ChecksumTable()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ 0x00B88320u : c >> 1;
            t[i] = c;
        }
    }
};
constexpr ChecksumTable kChecksumTable;

std::string ErrnoText(int error) { return std::strerror(error); }

[[noreturn]] void ThrowIo(const std::string &what, const std::string &path, int error)
{
    throw ArchiveError(ErrorKind::Io, what + " " + path + ": " + ErrnoText(error));
}

std::string Hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Numbers are stored low byte first whatever the processor's own order: 0x1234 is written as 34
// 12.
void Put16(std::string &out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string &out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
std::uint32_t Get16(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
// Puts the value together from single bytes, so p needs no alignment. That matters because the
// header's 32-bit fields start at offsets such as 10 and 14.
std::uint32_t Get32(const unsigned char *p) { return Get16(p) | Get16(p + 2) << 16; }

// The entry header as it is written: fixed part, stored name with its zero byte, two zeros.
std::string EntryHeader(const EntryInfo &entry)
{
    std::string out(reinterpret_cast<const char *>(kEntrySignature), 4);
    Put16(out, 0);
    Put16(out, 0);
    out.push_back(static_cast<char>(0x77));
    out.push_back(static_cast<char>(entry.method));
    Put32(out, entry.compressedSize);
    Put32(out, entry.size);
    Put32(out, entry.dosTime);
    Put32(out, entry.storedChecksum);
    // The stored length includes the zero byte, so even an empty name gives 1. ReadHeaders treats
    // 0 as damage.
    Put16(out, static_cast<std::uint32_t>(entry.storedName.size() + 1));
    out += entry.storedName;
    out.push_back('\0');
    Put16(out, 0);
    return out;
}

// Owns one file descriptor and closes it when it goes out of scope, also when an exception passes.
// It can be moved but not copied, so two objects cannot close the same number; -1 means it holds
// nothing.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd &&other) noexcept : m_fd(other.release()) {}
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = other.release();
        }
        return *this;
    }
    int get() const { return m_fd; }
    // Gives up ownership: the caller now has to close the descriptor, and the destructor will do
    // nothing.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

Fd OpenForReading(const std::string &path, struct stat &info)
{
    // Opened without blocking: opening a FIFO for reading would otherwise wait for a
    // writer before the regular-file check could refuse it.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        ThrowIo("cannot open", path, errno);
    // The check asks the open descriptor rather than the path, so it describes the very file that
    // will be read, even if the path is changed in the meantime.
    if (::fstat(fd.get(), &info) != 0)
        ThrowIo("cannot read", path, errno);
    if (!S_ISREG(info.st_mode))
        throw ArchiveError(ErrorKind::Io, path + " is not a regular file");
    // Non-blocking mode was wanted only for the opening, so the flag is taken off again before the
    // first read.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowIo("cannot read", path, errno);
    return fd;
}

// Reads up to size bytes; fewer only at the end of the file.
std::size_t ReadUpTo(int fd, unsigned char *buffer, std::size_t size, const std::string &path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowIo("cannot read", path, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void WriteAll(int fd, const unsigned char *data, std::size_t size, const std::string &path)
{
    // A write may take only part of the data, so pointer and remaining size move on together until
    // nothing is left.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowIo("cannot write", path, errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// A file written beside its final path under a hidden temporary name, readable by the
// user only from the start, and renamed to the final path by commit(). Removed when not
// committed.
class TempFile {
public:
    explicit TempFile(const std::string &finalPath) : m_finalPath(finalPath)
    {
        // CreateBeside also fills m_path, the temporary name that the destructor and both commits
        // use. Staying in the final path's folder keeps the later rename within one file system.
        const int fd = safefile::CreateBeside(finalPath, m_path);
        if (fd < 0)
            ThrowIo("cannot create a temporary file for", finalPath, errno);
        m_fd = fd;
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // After a commit the temporary name is gone, having become the final one, so there is
        // nothing left to remove.
        if (!m_committed)
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    int fd() const { return m_fd; }
    void write(const std::string &bytes)
    {
        WriteAll(m_fd, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), m_finalPath);
    }
    void writeAt(const std::string &bytes, std::uint64_t offset)
    {
        // Writes at a given place without moving the file position. A short write is not continued
        // but reported as an I/O error.
        const ssize_t n = ::pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n != static_cast<ssize_t>(bytes.size()))
            ThrowIo("cannot write", m_finalPath, n < 0 ? errno : EIO);
    }
    // Replaces the final path; a final path that is a symbolic link is refused, never
    // written through.
    void commitReplacing()
    {
        close();
        const int error = safefile::Replace(m_path.c_str(), m_finalPath.c_str());
        if (error == ELOOP)
            throw ArchiveError(ErrorKind::Io, "cannot replace " + m_finalPath + ": it is a symbolic link");
        if (error != 0)
            ThrowIo("cannot replace", m_finalPath, error);
        m_committed = true;
    }
    // Takes the final path only while nothing has that name: an existing file, or a link
    // laid there meanwhile, is never replaced.
    void commitNew()
    {
        close();
        const int error = safefile::RenameNoReplace(m_path.c_str(), m_finalPath.c_str());
        if (error == EEXIST)
            throw ArchiveError(ErrorKind::Io, m_finalPath + " already exists");
        if (error != 0)
            ThrowIo("cannot write", m_finalPath, error);
        m_committed = true;
    }

private:
    // The data is flushed to disk before the rename, so that the final name should not come to
    // stand for contents that were never stored. Errors from closing count too, since some file
    // systems report a failed write only then.
    void close()
    {
        if (::fsync(m_fd) != 0)
            ThrowIo("cannot write", m_finalPath, errno);
        // m_fd is cleared before the close, so that the destructor does not close the same number
        // again if this throws.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            ThrowIo("cannot write", m_finalPath, errno);
    }

    std::string m_finalPath;
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

// Reads a file through the coder's blocks, adding every byte to a checksum.
class FileSource : public lzari::ByteSource {
public:
    FileSource(int fd, const std::string &path, Checksum *checksum = nullptr)
        : m_fd(fd), m_path(path), m_checksum(checksum)
    {}
    std::size_t read(unsigned char *buffer, std::size_t capacity) override
    {
        // Fills the whole block unless the file ends, and n is then what counts: bytes of the
        // buffer beyond it go into neither the checksum nor the count.
        const std::size_t n = ReadUpTo(m_fd, buffer, capacity, m_path);
        if (m_checksum)
            m_checksum->update(buffer, n);
        m_count += n;
        return n;
    }
    std::uint64_t count() const { return m_count; }

private:
    int m_fd;
    // Only a reference is kept, so the caller's path string must outlive this object. The same
    // holds for the checksum pointer.
    const std::string &m_path;
    Checksum *m_checksum;
    std::uint64_t m_count = 0;
};

// Writes to a file (nowhere when fd is negative), adding every byte to a checksum.
class FileSink : public lzari::ByteSink {
public:
    FileSink(int fd, const std::string &path, Checksum *checksum = nullptr)
        : m_fd(fd), m_path(path), m_checksum(checksum)
    {}
    void write(const unsigned char *data, std::size_t size) override
    {
        if (m_checksum)
            m_checksum->update(data, size);
        if (m_fd >= 0)
            WriteAll(m_fd, data, size, m_path);
    }

private:
    int m_fd;
    const std::string &m_path;
    Checksum *m_checksum;
};

// Reads and checks both headers, leaving fd at the start of the compressed data.
EntryInfo ReadHeaders(int fd, const std::string &path)
{
    unsigned char fixed[kArchiveHeaderSize + kEntryFixedSize];
    // Reads both headers at once, 6 + 28 = 34 bytes. The checks that follow run from the
    // signatures to the length, so a short file of another kind is reported as a bad signature,
    // while a genuine archive cut off early is reported as truncated.
    const std::size_t got = ReadUpTo(fd, fixed, sizeof fixed, path);
    if (got < 4 || std::memcmp(fixed, kArchiveSignature, 4) != 0)
        throw ArchiveError(ErrorKind::BadSignature, path + ": bad signature, not an LFB archive");
    const unsigned char *entry = fixed + kArchiveHeaderSize;
    if (got >= kArchiveHeaderSize + 4 && std::memcmp(entry, kEntrySignature, 4) != 0)
        throw ArchiveError(ErrorKind::BadSignature, path + ": bad signature of the entry");
    if (got < sizeof fixed)
        throw ArchiveError(ErrorKind::TruncatedStream, path + ": truncated, the archive ends inside the entry header");

    EntryInfo info;
    info.method = entry[9];
    info.compressedSize = Get32(entry + 10);
    info.size = Get32(entry + 14);
    info.dosTime = Get32(entry + 18);
    info.storedChecksum = Get32(entry + 22);
    const std::size_t nameField = Get16(entry + 26);
    // An entry that still has the provisional method from Compress is refused here, with its own
    // explanation.
    if (info.method != kMethodLzari)
        throw ArchiveError(ErrorKind::UnknownMethod,
                           path + ": unknown compression method " + std::to_string(info.method)
                               + (info.method == kMethodIncomplete ? " (the entry was never completed)" : ""));
    if (nameField == 0)
        throw ArchiveError(ErrorKind::BadHeader, path + ": damaged entry header, no stored name");

    // The two extra bytes are the zeros after the name. Reading them along with it leaves fd
    // exactly at the compressed data.
    std::string name(nameField + 2, '\0');
    if (ReadUpTo(fd, reinterpret_cast<unsigned char *>(name.data()), name.size(), path) < name.size())
        throw ArchiveError(ErrorKind::TruncatedStream, path + ": truncated, the archive ends inside the entry header");
    // Cuts the name at its first zero byte. A field without one is still handled, because the
    // string ends with a zero of its own.
    name.resize(std::strlen(name.c_str()));
    info.storedName = name;
    // With a name of 8 bytes the length field says 9, and the data starts at 34 + 9 + 2 = 45.
    info.dataOffset = sizeof fixed + nameField + 2;
    return info;
}

// Opens the archive, checks its headers and that the file holds exactly the compressed
// data the header announces; fd is left at the start of the compressed data.
EntryInfo OpenEntry(const std::string &path, Fd &fd)
{
    struct stat st;
    fd = OpenForReading(path, st);
    EntryInfo info = ReadHeaders(fd.get(), path);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    // The min keeps the unsigned subtraction from wrapping when the file is shorter than the
    // offset; held is then 0. For a file of 100 bytes with data from 45 on, held is 55: a header
    // that says 60 means truncated, one that says 50 means a size mismatch.
    const std::uint64_t held = fileSize - std::min(fileSize, info.dataOffset);
    if (held < info.compressedSize)
        throw ArchiveError(ErrorKind::TruncatedStream, path + ": truncated stream, the archive holds "
                                                           + std::to_string(held) + " of "
                                                           + std::to_string(info.compressedSize) + " compressed bytes");
    if (held > info.compressedSize)
        throw ArchiveError(ErrorKind::SizeMismatch, path + ": size mismatch, the archive holds " + std::to_string(held)
                                                        + " compressed bytes, its header says "
                                                        + std::to_string(info.compressedSize));
    return info;
}

// The checksum can be compared only after the last byte, when the output has already been written.
// Callers must therefore not use that output until this returns; Extract keeps it in a temporary
// file until then. With outFd at -1 the data is decoded and checked but stored nowhere.
EntryInfo DecodeEntry(const std::string &archivePath, int outFd, const std::string &outPath)
{
    Fd fd;
    EntryInfo info = OpenEntry(archivePath, fd);
    Checksum checksum;
    FileSource source(fd.get(), archivePath);
    FileSink sink(outFd, outPath, &checksum);
    const std::string size = std::to_string(info.size);
    switch (lzari::Decode(source, info.compressedSize, info.size, sink)) {
    case lzari::DecodeStatus::Ok: break;
    case lzari::DecodeStatus::Truncated:
        throw ArchiveError(ErrorKind::TruncatedStream, archivePath
                                                           + ": truncated stream, the compressed data ends before "
                                                           + size + " bytes were decoded");
    case lzari::DecodeStatus::Overrun:
        throw ArchiveError(ErrorKind::SizeMismatch,
                           archivePath + ": size mismatch, the compressed data holds more than " + size + " bytes");
    case lzari::DecodeStatus::Trailing:
        throw ArchiveError(ErrorKind::SizeMismatch,
                           archivePath + ": size mismatch, the compressed data goes on after " + size + " bytes");
    }
    if (checksum.stored() != info.storedChecksum)
        throw ArchiveError(ErrorKind::ChecksumMismatch, archivePath + ": checksum mismatch, the data gives "
                                                            + Hex32(checksum.stored()) + ", the header says "
                                                            + Hex32(info.storedChecksum));
    return info;
}

}  // namespace

// The running sum stays in m_sum between calls, so feeding a file block by block gives the same
// result as one call with all of it. An empty block changes nothing.
void Checksum::update(const unsigned char *data, std::size_t size)
{
    std::uint32_t sum = m_sum;
    for (std::size_t i = 0; i < size; ++i)
        sum = kChecksumTable.t[(sum ^ data[i]) & 0xFF] ^ (sum >> 8);
    m_sum = sum;
}

// Drops a drive prefix, meaning everything up to the first colon and the one character after it:
// "C:\data\a.txt" becomes "data\a.txt". A path without a colon is stored whole, and "C:\" alone
// gives an empty name.
std::string StoredName(const std::string &sourcePath)
{
    const std::size_t colon = sourcePath.find(':');
    if (colon == std::string::npos)
        return sourcePath;
    if (colon + 2 >= sourcePath.size())
        return std::string();
    return sourcePath.substr(colon + 2);
}

// Packs local time into 32 bits, the date in the upper half and the time in the lower. The year is
// held in 7 bits counted from 1980, so earlier moments become the start of 1980 and those after
// 2107 the last moment that fits. The result depends on the time zone set on the machine.
std::uint32_t DosDateTime(std::time_t moment)
{
    std::tm t{};
    if (!::localtime_r(&moment, &t))
        return (1u << 5 | 1u) << 16;
    const int year = t.tm_year + 1900;
    if (year < 1980)
        return (1u << 5 | 1u) << 16;
    if (year > 2107)
        return (127u << 9 | 12u << 5 | 31u) << 16 | 23u << 11 | 59u << 5 | 29u;
    const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    // Seconds are halved to fit 5 bits, so odd ones lose a second: 14:30:45 gives 14 * 2048 + 30 *
    // 32 + 22 = 29654, which reads back as 14:30:44.
    const auto time = static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | time;
}

std::string FormatDosDateTime(std::uint32_t dosTime)
{
    const std::uint32_t date = dosTime >> 16;
    const std::uint32_t time = dosTime & 0xFFFF;
    char text[32];
    // The fields are printed as they are stored, without a check, so a damaged value can show
    // month 0 or 15. The shifts and masks limit the year to 2107 and the others to two digits, so
    // the text fits the buffer.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (date >> 9) + 1980, (date >> 5) & 15, date & 31,
                  time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

void Compress(const std::string &sourcePath, const std::string &archivePath)
{
    // Created before the source is opened; if the source then turns out to be unreadable, the
    // destructor removes the temporary file and an existing archive stays as it was.
    TempFile out(archivePath);
    // The zeros are appended as single characters. As a string literal they would end at once and
    // add nothing.
    out.write(std::string(reinterpret_cast<const char *>(kArchiveSignature), 4) + '\0' + '\0');

    struct stat st;
    Fd in = OpenForReading(sourcePath, st);
    // Sizes are stored in 32 bits, so 4294967295 bytes is the largest that passes. This check
    // saves compressing a file that cannot fit; the one after Encode covers a file that grew while
    // it was read.
    if (static_cast<std::uint64_t>(st.st_size) > UINT32_MAX)
        throw ArchiveError(ErrorKind::TooLarge, sourcePath + " is too large for an archive (4 GiB at most)");
    EntryInfo entry;
    entry.storedName = StoredName(sourcePath);
    // The length field has 16 bits and counts the zero byte, which leaves 65534 bytes for the
    // name.
    if (entry.storedName.size() + 1 > 0xFFFF)
        throw ArchiveError(ErrorKind::TooLarge, "the source path is too long to be stored");
    // Sizes and checksum are known only after the encoding, so this header mainly reserves the
    // space. Its method marks the entry as unfinished until the final header replaces it.
    entry.method = kMethodIncomplete;
    entry.size = static_cast<std::uint32_t>(st.st_size);
    entry.dosTime = DosDateTime(st.st_mtime);
    out.write(EntryHeader(entry));

    Checksum checksum;
    FileSource source(in.get(), sourcePath, &checksum);
    FileSink sink(out.fd(), archivePath);
    const std::uint64_t streamSize = lzari::Encode(source, sink);
    // The header holds what was actually compressed, should the file have changed size.
    if (source.count() > UINT32_MAX || streamSize > UINT32_MAX)
        throw ArchiveError(ErrorKind::TooLarge, sourcePath + " is too large for an archive (4 GiB at most)");

    entry.method = kMethodLzari;
    entry.compressedSize = static_cast<std::uint32_t>(streamSize);
    entry.size = static_cast<std::uint32_t>(source.count());
    entry.storedChecksum = checksum.stored();
    // storedName must be the same as in the first header: a longer one would overwrite the start
    // of the compressed data.
    out.writeAt(EntryHeader(entry), kEntryOffset);
    out.commitReplacing();
}

// Looks at the headers alone. Missing or damaged compressed data goes unnoticed here; TestArchive
// is the call that finds it.
EntryInfo ReadEntry(const std::string &archivePath)
{
    struct stat st;
    Fd fd = OpenForReading(archivePath, st);
    return ReadHeaders(fd.get(), archivePath);
}

EntryInfo TestArchive(const std::string &archivePath) { return DecodeEntry(archivePath, -1, archivePath); }

EntryInfo Extract(const std::string &archivePath, const std::string &outputPath)
{
    TempFile out(outputPath);
    EntryInfo info = DecodeEntry(archivePath, out.fd(), outputPath);
    // Reached only if size and checksum agreed. An output file that already exists is therefore
    // refused only at this point, after the whole archive has been decoded.
    out.commitNew();
    return info;
}

// Keeps what follows the last slash, backslash or colon, so "C:\data\notes.txt" gives "notes.txt".
// The result is empty for "dir/", "." and "..", and callers have to handle that. Control
// characters are kept; PrintableName deals with those.
std::string SafeFileName(const std::string &storedName)
{
    std::string name = storedName;
    const std::size_t cut = name.find_last_of("/\\:");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    if (name == "." || name == "..")
        return std::string();
    return name;
}

// Makes a name fit to show on a terminal: control characters and bytes that are not valid UTF-8
// appear as \x and two hex digits, so the byte 0x1B becomes the four characters \x1B. A backslash
// in the name is copied as it is, so the text cannot be reliably turned back into the name.
std::string PrintableName(const std::string &name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    const auto escape = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence is kept, unless it is a C1 control (U+0080 to U+009F,
        // which terminals obey as well). A byte that starts no valid sequence is escaped:
        // a terminal that reads bytes as Latin-1 takes 0x80 to 0x9F for C1 controls.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        // The length test comes before the loop and guards its reads: a sequence cut off by the
        // end of the name is invalid and is not looked at further.
        bool valid = length > 0 && byte <= 0xF4 && i + length <= name.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (valid) {
            const auto second = static_cast<unsigned char>(name[i + 1]);
            // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
            if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0) || (byte == 0xF0 && second < 0x90)
                || (byte == 0xF4 && second >= 0x90))
                valid = false;
        }
        // Only the first byte is escaped and the scan goes on with the next, so C2 85 comes out as
        // \xC2\x85: the 85 left alone starts no sequence and is escaped in its turn. C3 A9 passes
        // and is copied whole.
        if (!valid || (byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0)) {
            escape(byte);
            ++i;
            continue;
        }
        out.append(name, i, length);
        i += length;
    }
    return out;
}

}  // namespace lfb
