#pragma once
// The one-entry archive "backup.lfb" sent with feedback reports: a 6-byte archive header,
// one entry header (sizes, DOS time, checksum, stored name) and an LZARI stream that runs
// to the end of the file. All integers are little-endian.
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>

namespace lfb {

enum class ErrorKind {
    Io,                // a file could not be opened, read, written or renamed
    TooLarge,          // the source or the stream does not fit the 32-bit size fields
    BadSignature,      // not an archive of this format
    BadHeader,         // the entry header contradicts itself
    UnknownMethod,     // the entry was not completed or uses another method
    TruncatedStream,   // the archive ends before its compressed data does
    SizeMismatch,      // the sizes in the header do not fit the compressed data
    ChecksumMismatch,  // the decoded bytes are not the ones that were compressed
};

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(ErrorKind kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    ErrorKind kind() const { return m_kind; }

private:
    ErrorKind m_kind;
};

constexpr std::uint8_t kMethodIncomplete = 0;
constexpr std::uint8_t kMethodLzari = 3;

// What the entry header says.
struct EntryInfo {
    std::string storedName;
    std::uint8_t method = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t dosTime = 0;         // date in the upper 16 bits, time in the lower
    std::uint32_t storedChecksum = 0;  // the checksum field (running sum XOR 1)
    std::uint64_t dataOffset = 0;      // where the compressed stream starts
};

// Running 32-bit checksum: reflected, table-driven, polynomial 0x00B88320, starting at 1.
class Checksum {
public:
    void update(const unsigned char *data, std::size_t size);
    std::uint32_t sum() const { return m_sum; }
    // The value stored in the entry header.
    std::uint32_t stored() const { return m_sum ^ 1u; }

private:
    std::uint32_t m_sum = 1;
};

// The source path without its drive: when it contains a colon, everything up to and
// including the character after the first colon goes; other paths are kept whole.
std::string StoredName(const std::string &sourcePath);

// A moment in local time in DOS form; moments before 1980 give 1980-01-01 00:00:00, after
// 2107 the last moment of 2107. Seconds are rounded down to even.
std::uint32_t DosDateTime(std::time_t moment);
// The DOS form as "yyyy-mm-dd hh:mm:ss".
std::string FormatDosDateTime(std::uint32_t dosTime);

// Writes archivePath holding the file sourcePath. The archive is written to a temporary
// file in the same folder (readable by the user only) and renamed over archivePath only
// when complete, so on failure (ArchiveError) an earlier archive stays as it was. An
// archivePath that is a symbolic link is refused, never written through.
void Compress(const std::string &sourcePath, const std::string &archivePath);

// Reads and checks the archive and entry headers; the compressed data is not read.
EntryInfo ReadEntry(const std::string &archivePath);

// Decodes the whole entry and checks sizes and checksum, writing nothing.
EntryInfo TestArchive(const std::string &archivePath);

// Decodes the entry into a new file at outputPath after every check has passed. Nothing
// that already has that name is replaced or written through, whether it was there before
// or appeared while decoding: "already exists" (ArchiveError) instead. On failure no file
// is left at outputPath and an existing one is untouched.
EntryInfo Extract(const std::string &archivePath, const std::string &outputPath);

// A plain file name for a stored name: backslashes count as separators, and only the text
// after the last separator and after the last colon is kept. Empty when nothing usable is
// left ("", ".", "..").
std::string SafeFileName(const std::string &storedName);

// A stored name (or any text holding one) fit for a terminal: control characters (C0, DEL,
// C1) and bytes that are not UTF-8 become "\xNN"; everything else is kept.
std::string PrintableName(const std::string &name);

}  // namespace lfb
