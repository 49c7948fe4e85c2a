// A GoldMine programming library whose every answer is taken from the fuzzer's input, in
// call order: result codes and handles from single bytes, values from chunks ended by the
// byte 0x1F. A value's reported length may be honest, larger than the value, negative or
// huge, as a damaged or foreign library might answer. It never writes past the buffer
// it is given.
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const unsigned char *g_data = nullptr;
std::size_t g_size = 0;
std::size_t g_pos = 0;

unsigned char nextByte() { return g_pos < g_size ? g_data[g_pos++] : 0; }

int nextResult() { return static_cast<signed char>(nextByte()); }

void nextChunk(const unsigned char *&begin, std::size_t &length)
{
    begin = g_data + std::min(g_pos, g_size);
    const std::size_t start = g_pos;
    while (g_pos < g_size && g_data[g_pos] != 0x1F)
        ++g_pos;
    length = std::min(g_pos, g_size) - std::min(start, g_size);
    if (g_pos < g_size)
        ++g_pos;  // the chunk's end mark
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void FuzzGoldMineFeed(const unsigned char *data, std::size_t size)
{
    g_data = data;
    g_size = size;
    g_pos = 0;
}

__attribute__((visibility("default"))) int GMW_LoadBDE(const char *, const char *, const char *, const char *,
                                                       const char *)
{
    return nextResult();
}

__attribute__((visibility("default"))) int GMW_UnloadBDE() { return 1; }

__attribute__((visibility("default"))) std::intptr_t GMW_NV_Create() { return nextByte() == 0xFF ? 0 : 77; }

__attribute__((visibility("default"))) void GMW_NV_Delete(std::intptr_t) {}
__attribute__((visibility("default"))) void GMW_NV_SetValue(std::intptr_t, const char *, const char *) {}
__attribute__((visibility("default"))) void GMW_NV_EraseAll(std::intptr_t) {}

__attribute__((visibility("default"))) int GMW_NV_GetValue(std::intptr_t, const char *, const char *, char *buffer,
                                                           int size)
{
    const unsigned char *value = nullptr;
    std::size_t length = 0;
    nextChunk(value, length);
    const int n = size > 0 ? int(std::min<std::size_t>(length, std::size_t(size) - 1)) : 0;
    const unsigned char mode = nextByte();
    switch (mode & 7) {
    case 1:  // no terminating zero: the whole buffer filled
        if (size > 0) {
            std::memset(buffer, 'x', std::size_t(size));
            std::memcpy(buffer, value, std::size_t(n));
        }
        return int(length);
    case 2: return -1 - int(mode >> 3);
    case 3: return 0x7fffffff;
    case 4:  // a length larger than the value
        if (size > 0) {
            std::memcpy(buffer, value, std::size_t(n));
            buffer[n] = '\0';
        }
        return int(length) + (int(mode) << 6);
    default:
        if (size > 0) {
            std::memcpy(buffer, value, std::size_t(n));
            buffer[n] = '\0';
        }
        return int(length);
    }
}

__attribute__((visibility("default"))) int GMW_NV_Count(std::intptr_t) { return nextResult(); }

__attribute__((visibility("default"))) int GMW_Execute(const char *, std::intptr_t) { return nextResult(); }

}  // extern "C"
