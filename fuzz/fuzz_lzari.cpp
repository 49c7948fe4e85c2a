// The archive's decoder on arbitrary streams, and the coder's round trip: the first four
// bytes (little-endian) give the size to decode, the rest is the stream. The whole input
// is also compressed and must decode to itself.
#include "fuzz/FuzzSupport.h"
#include "service/Lzari.h"

#include <cstring>
#include <vector>

namespace {

class MemorySource : public lzari::ByteSource {
public:
    MemorySource(const unsigned char *data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t read(unsigned char *buffer, std::size_t capacity) override
    {
        const std::size_t n = std::min(capacity, m_size - m_pos);
        if (n > 0)
            std::memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class MemorySink : public lzari::ByteSink {
public:
    std::vector<unsigned char> bytes;
    void write(const unsigned char *data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
};

std::vector<unsigned char> encode(const std::vector<unsigned char> &plain)
{
    MemorySource source(plain.data(), plain.size());
    MemorySink sink;
    const std::uint64_t n = lzari::Encode(source, sink);
    FUZZ_CHECK(n == sink.bytes.size());
    return sink.bytes;
}

QByteArray seed(const std::vector<unsigned char> &plain)
{
    const std::vector<unsigned char> stream = encode(plain);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((plain.size() >> (8 * i)) & 0xff);
    bytes.append(reinterpret_cast<const char *>(stream.data()), qsizetype(stream.size()));
    return bytes;
}

std::vector<unsigned char> text(const char *s) { return std::vector<unsigned char>(s, s + std::strlen(s)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::WriteSeed(QStringLiteral("empty"), seed({}));
    fuzz::WriteSeed(QStringLiteral("text"),
                    seed(text("INSERT INTO people\r\n  (id,name)\r\nVALUES\r\n  (1,'Ann');\r\n\r\n"
                              "INSERT INTO people\r\n  (id,name)\r\nVALUES\r\n  (2,'Bo');\r\n")));
    std::vector<unsigned char> runs(5000);
    for (std::size_t i = 0; i < runs.size(); ++i)
        runs[i] = static_cast<unsigned char>(i % 7 == 0 ? i : 'a' + i % 3);
    fuzz::WriteSeed(QStringLiteral("runs"), seed(runs));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    if (size >= 4) {
        // Sizes up to 64 KiB: sixteen times the coder's window, so every wrap of the ring
        // buffer is reached; larger ones only cost time on the same code.
        std::uint64_t want = 0;
        for (int i = 0; i < 4; ++i)
            want |= std::uint64_t(data[i]) << (8 * i);
        want %= (1u << 16);
        MemorySource source(data + 4, size - 4);
        MemorySink sink;
        const lzari::DecodeStatus status = lzari::Decode(source, size - 4, want, sink);
        FUZZ_CHECK(sink.bytes.size() <= want);
        if (status == lzari::DecodeStatus::Ok)
            FUZZ_CHECK(sink.bytes.size() == want);
    }

    const std::vector<unsigned char> plain(data, data + size);
    const std::vector<unsigned char> stream = encode(plain);
    MemorySource source(stream.data(), stream.size());
    MemorySink sink;
    FUZZ_CHECK(lzari::Decode(source, stream.size(), plain.size(), sink) == lzari::DecodeStatus::Ok);
    FUZZ_CHECK(sink.bytes == plain);
    return 0;
}
