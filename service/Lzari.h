#pragma once
// LZARI coding: LZSS over a 4096-byte ring buffer (matches of 3 to 60 bytes found with
// binary search trees) whose literals, match lengths and match distances are sent with an
// adaptive arithmetic coder. Data flows through 32 KB blocks, so memory use is the coder's
// tables and buffers whatever the size of the data.
#include <cstddef>
#include <cstdint>

namespace lzari {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to capacity bytes into buffer; returns 0 only at the end. Throws on error.
    virtual std::size_t read(unsigned char *buffer, std::size_t capacity) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all size bytes or throws.
    virtual void write(const unsigned char *data, std::size_t size) = 0;
};

// Compresses everything source gives into sink and returns the number of bytes written.
// An empty source gives an empty stream. The stream carries no length of its own.
std::uint64_t Encode(ByteSource &source, ByteSink &sink);

enum class DecodeStatus {
    Ok,
    Truncated,  // the stream ended before size bytes were decoded
    Overrun,    // a match reaches past size bytes
    Trailing,   // size bytes were decoded long before the stream's end
};

// Decodes size bytes from a stream of streamSize bytes read from source. Decoded bytes go
// to sink as they come, so on a status other than Ok the sink has received garbage.
DecodeStatus Decode(ByteSource &source, std::uint64_t streamSize, std::uint64_t size, ByteSink &sink);

}  // namespace lzari
