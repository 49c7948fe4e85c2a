#include "service/Lzari.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace lzari {
namespace {

constexpr int kRing = 4096;                             // ring buffer size; distances are 1 to kRing
constexpr int kMaxMatch = 60;                           // longest match
constexpr int kThreshold = 2;                           // matches this long or shorter are sent as literals
constexpr int kNil = kRing;                             // "no node" in the trees
constexpr int kSymbols = 256 - kThreshold + kMaxMatch;  // literals, then lengths 3..60
constexpr int kStart = kRing - kMaxMatch;               // where the first input byte goes

// The coder works on 17-bit integers: the interval starts as [0, kQ4).
constexpr std::uint32_t kQ1 = 1u << 15;
constexpr std::uint32_t kQ2 = 2 * kQ1;
constexpr std::uint32_t kQ3 = 3 * kQ1;
constexpr std::uint32_t kQ4 = 4 * kQ1;
constexpr std::uint32_t kMaxCum = kQ1 - 1;  // the character model is halved at this total

constexpr std::size_t kBlock = 32 * 1024;

// Static model of match distances: cumulative frequencies growing from the far end, so
// near distances are cheaper. cum[d] - cum[d + 1] is the weight of distance d + 1.
struct PositionModel {
    std::array<std::uint32_t, kRing + 1> cum{};
    constexpr PositionModel()
    {
        cum[kRing] = 0;
        for (int i = kRing; i >= 1; --i)
            cum[i - 1] = cum[i] + 10000 / static_cast<std::uint32_t>(i + 200);
    }
};
constexpr PositionModel kPositions;
// Every product range * frequency below stays within 32 bits, and every distance keeps a
// non-empty share of any interval the coder can hold.
static_assert(kPositions.cum[0] < kQ1);

// Adaptive model of the 314 characters. Symbols are kept in order of falling frequency
// (symbol 1 the most frequent), so updating the cumulative counts touches few entries for
// common characters. cum[s] is the total frequency of the symbols after s; cum[0] is the
// grand total. freq[0] stays 0 as a sentinel below every real frequency.
class CharModel {
public:
    void reset()
    {
        cum_[kSymbols] = 0;
        for (int sym = kSymbols; sym >= 1; --sym) {
            const int ch = sym - 1;
            charToSym_[ch] = sym;
            symToChar_[sym] = ch;
            freq_[sym] = 1;
            cum_[sym - 1] = cum_[sym] + freq_[sym];
        }
        freq_[0] = 0;
    }

    int symbolOf(int ch) const { return charToSym_[ch]; }
    int charOf(int sym) const { return symToChar_[sym]; }
    std::uint32_t cum(int sym) const { return cum_[sym]; }

    // The symbol s with cum(s) <= x < cum(s - 1), clamped to 1 and kSymbols.
    int find(std::uint32_t x) const
    {
        int i = 1, j = kSymbols;
        while (i < j) {
            const int k = (i + j) / 2;
            if (cum_[k] > x)
                i = k + 1;
            else
                j = k;
        }
        return i;
    }

    // Counts one more occurrence of sym: halves all frequencies (rounding up) when the
    // total has reached its limit, then moves the character to the first symbol of its
    // frequency so the order stays sorted.
    void update(int sym)
    {
        if (cum_[0] >= kMaxCum) {
            std::uint32_t c = 0;
            for (int i = kSymbols; i > 0; --i) {
                cum_[i] = c;
                c += (freq_[i] = (freq_[i] + 1) >> 1);
            }
            cum_[0] = c;
        }
        int i = sym;
        while (freq_[i] == freq_[i - 1])
            --i;
        if (i < sym) {
            const int chI = symToChar_[i];
            const int chSym = symToChar_[sym];
            symToChar_[i] = chSym;
            symToChar_[sym] = chI;
            charToSym_[chI] = sym;
            charToSym_[chSym] = i;
        }
        ++freq_[i];
        for (int k = 0; k < i; ++k)
            ++cum_[k];
    }

private:
    int charToSym_[kSymbols];
    int symToChar_[kSymbols + 1];
    std::uint32_t freq_[kSymbols + 1];
    std::uint32_t cum_[kSymbols + 1];
};

// Eight bytes as a number that orders like the bytes do (the first byte most significant).
inline std::uint64_t LoadOrdered(const unsigned char *bytes)
{
    std::uint64_t v;
    std::memcpy(&v, bytes, 8);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    return v;
}

// Number of equal leading bytes of a and b, up to kMaxMatch, when the first `from` bytes
// are known to be equal (from >= 1). cmp receives the sign of a - b at the first
// difference, 0 when all kMaxMatch bytes agree. Compares eight bytes at a time, so both
// strings must be readable for kMaxMatch + 7 bytes.
inline int CommonLength(const unsigned char *a, const unsigned char *b, int from, int &cmp)
{
    for (int i = from; i < kMaxMatch; i += 8) {
        const std::uint64_t x = LoadOrdered(a + i);
        const std::uint64_t y = LoadOrdered(b + i);
        if (x != y) {
            i += std::countl_zero(x ^ y) / 8;
            if (i >= kMaxMatch)
                break;
            cmp = x > y ? 1 : -1;
            return i;
        }
    }
    cmp = 0;
    return kMaxMatch;
}

class Encoder {
public:
    Encoder(ByteSource &source, ByteSink &sink) : source_(source), sink_(sink) {}
    std::uint64_t run();

private:
    // Input through a block buffer; -1 at the end (and every call after it).
    int getByte()
    {
        if (inPos_ == inLen_) {
            if (inEnd_)
                return -1;
            inLen_ = source_.read(in_, kBlock);
            inPos_ = 0;
            if (inLen_ == 0) {
                inEnd_ = true;
                return -1;
            }
        }
        return in_[inPos_++];
    }

    // Bits go most significant first into bytes, bytes into a block buffer.
    void putBit(unsigned bit)
    {
        bitAcc_ = (bitAcc_ << 1) | bit;
        if (++bitCount_ == 8) {
            out_[outLen_++] = static_cast<unsigned char>(bitAcc_);
            bitAcc_ = 0;
            bitCount_ = 0;
            if (outLen_ == kBlock)
                flushOut();
        }
    }
    void flushOut()
    {
        if (outLen_ > 0)
            sink_.write(out_, outLen_);
        written_ += outLen_;
        outLen_ = 0;
    }
    // One decided bit, then the opposite bit for every pending middle-half expansion.
    void output(unsigned bit)
    {
        putBit(bit);
        for (; pending_ > 0; --pending_)
            putBit(bit ^ 1u);
    }

    void narrow(std::uint32_t cumHigh, std::uint32_t cumLow, std::uint32_t total)
    {
        const std::uint32_t range = high_ - low_;
        high_ = low_ + range * cumHigh / total;
        low_ += range * cumLow / total;
        // Sends every bit the interval has settled, widening it each time.
        for (;;) {
            if (high_ <= kQ2) {
                output(0);
            } else if (low_ >= kQ2) {
                output(1);
                low_ -= kQ2;
                high_ -= kQ2;
            } else if (low_ >= kQ1 && high_ <= kQ3) {
                ++pending_;
                low_ -= kQ1;
                high_ -= kQ1;
            } else {
                break;
            }
            low_ += low_;
            high_ += high_;
        }
    }
    void encodeChar(int ch)
    {
        const int sym = model_.symbolOf(ch);
        narrow(model_.cum(sym - 1), model_.cum(sym), model_.cum(0));
        model_.update(sym);
    }
    void encodePosition(int position)
    {
        narrow(kPositions.cum[position], kPositions.cum[position + 1], kPositions.cum[0]);
    }
    void encodeEnd()
    {
        ++pending_;
        output(low_ < kQ1 ? 0 : 1);
        // Seven zero bits complete the last byte when it holds any bit.
        if (bitCount_ > 0) {
            out_[outLen_++] = static_cast<unsigned char>(bitAcc_ << (8 - bitCount_));
            bitCount_ = 0;
        }
        flushOut();
    }

    void insertNode(int r);
    void deleteNode(int p);

    ByteSource &source_;
    ByteSink &sink_;

    // The ring buffer, followed by a copy of its first kMaxMatch - 1 bytes so a string
    // near the end compares without wrapping, and by padding for the eight-byte compares.
    // Never-written bytes stay 0: comparisons may look past the end of the data, and what
    // they see there decides which of equal matches is chosen.
    unsigned char text_[kRing + kMaxMatch - 1 + 8] = {};
    // Binary search trees of the strings in the ring buffer, one per first byte: node p
    // is the string at p, and nodes_[kRing + 1 + c].child[kRight] is the root of the tree
    // of strings starting with byte c. dad_[kNil] absorbs writes for missing children.
    static constexpr int kRight = 0;
    static constexpr int kLeft = 1;
    struct Node {
        std::uint64_t head;  // bytes 1 to 8 of the string, as LoadOrdered gives them
        int child[2];
    };
    Node nodes_[kRing + 257] = {};
    int dad_[kRing + 1] = {};
    int matchPosition_ = 0;  // distance of the longest match found by insertNode
    int matchLength_ = 0;

    CharModel model_;
    std::uint32_t low_ = 0;
    std::uint32_t high_ = kQ4;
    int pending_ = 0;

    unsigned char in_[kBlock];
    std::size_t inPos_ = 0;
    std::size_t inLen_ = 0;
    bool inEnd_ = false;

    unsigned char out_[kBlock];
    std::size_t outLen_ = 0;
    unsigned bitAcc_ = 0;
    int bitCount_ = 0;
    std::uint64_t written_ = 0;
};

// Inserts the kMaxMatch-byte string at r into its tree and leaves the longest match in
// matchLength_/matchPosition_ (a distance). Among matches of equal length the smallest
// distance seen on the way down wins. A full-length match ends the search, and the older
// node is replaced by r, since r stays in the window longer.
//
// Most strings differ from the key within their bytes 1 to 8, which each node keeps beside
// its children, so a step down the tree usually reads one node and no text. Beyond those,
// every node below the current one lies between the nearest ancestors smaller and larger
// than the key, so it shares with the key at least as many leading bytes as the shorter of
// their two common prefixes; the text comparison starts after those bytes.
void Encoder::insertNode(int r)
{
    const unsigned char *key = &text_[r];
    const std::uint64_t keyHead = LoadOrdered(key + 1);
    int p = kRing + 1 + key[0];
    int cmp = 1;
    int prefixBelow = 1;  // common prefix with the nearest smaller ancestor
    int prefixAbove = 1;  // and with the nearest larger one
    // Matches no longer than kThreshold do not count, so the best length starts there.
    int best = kThreshold;
    int bestDistance = 0;
    nodes_[r].head = keyHead;
    nodes_[r].child[kRight] = nodes_[r].child[kLeft] = kNil;
    for (;;) {
        const int side = cmp >= 0 ? kRight : kLeft;
        const int next = nodes_[p].child[side];
        if (next == kNil) {
            nodes_[p].child[side] = r;
            dad_[r] = p;
            matchLength_ = best > kThreshold ? best : 0;
            matchPosition_ = bestDistance;
            return;
        }
        p = next;
        int i;
        const std::uint64_t head = nodes_[p].head;
        if (head != keyHead) {
            i = 1 + std::countl_zero(head ^ keyHead) / 8;
            cmp = keyHead > head ? 1 : -1;
        } else {
            i = CommonLength(key, &text_[p], std::max(9, std::min(prefixBelow, prefixAbove)), cmp);
        }
        prefixBelow = cmp > 0 ? i : prefixBelow;
        prefixAbove = cmp > 0 ? prefixAbove : i;
        const int distance = (r - p) & (kRing - 1);
        if (i > best || (i == best && distance < bestDistance))
            bestDistance = distance;
        best = std::max(best, i);
        if (i >= kMaxMatch)
            break;
    }
    matchLength_ = kMaxMatch;
    matchPosition_ = bestDistance;
    dad_[r] = dad_[p];
    nodes_[r].child[kLeft] = nodes_[p].child[kLeft];
    nodes_[r].child[kRight] = nodes_[p].child[kRight];
    dad_[nodes_[p].child[kLeft]] = r;
    dad_[nodes_[p].child[kRight]] = r;
    Node &parent = nodes_[dad_[p]];
    parent.child[parent.child[kRight] == p ? kRight : kLeft] = r;
    dad_[p] = kNil;
}

void Encoder::deleteNode(int p)
{
    if (dad_[p] == kNil)
        return;
    int q;
    if (nodes_[p].child[kRight] == kNil) {
        q = nodes_[p].child[kLeft];
    } else if (nodes_[p].child[kLeft] == kNil) {
        q = nodes_[p].child[kRight];
    } else {
        // Replace p by the largest node of its left subtree.
        q = nodes_[p].child[kLeft];
        if (nodes_[q].child[kRight] != kNil) {
            do {
                q = nodes_[q].child[kRight];
            } while (nodes_[q].child[kRight] != kNil);
            nodes_[dad_[q]].child[kRight] = nodes_[q].child[kLeft];
            dad_[nodes_[q].child[kLeft]] = dad_[q];
            nodes_[q].child[kLeft] = nodes_[p].child[kLeft];
            dad_[nodes_[p].child[kLeft]] = q;
        }
        nodes_[q].child[kRight] = nodes_[p].child[kRight];
        dad_[nodes_[p].child[kRight]] = q;
    }
    dad_[q] = dad_[p];
    Node &parent = nodes_[dad_[p]];
    parent.child[parent.child[kRight] == p ? kRight : kLeft] = q;
    dad_[p] = kNil;
}

std::uint64_t Encoder::run()
{
    int c = getByte();
    if (c < 0)
        return 0;

    model_.reset();
    for (int i = kRing + 1; i <= kRing + 256; ++i)
        nodes_[i].child[kRight] = kNil;
    for (int i = 0; i < kRing; ++i)
        dad_[i] = kNil;

    // The window starts as blanks; the look-ahead holds up to kMaxMatch input bytes.
    int s = 0;       // oldest byte, overwritten by the next input byte
    int r = kStart;  // current position
    std::memset(text_, ' ', kStart);
    int len = 0;  // bytes in the look-ahead
    do {
        text_[r + len++] = static_cast<unsigned char>(c);
    } while (len < kMaxMatch && (c = getByte()) >= 0);

    // The blank strings just before the start can be matched too.
    for (int i = 1; i <= kMaxMatch; ++i)
        insertNode(r - i);
    insertNode(r);
    do {
        if (matchLength_ > len)
            matchLength_ = len;
        if (matchLength_ <= kThreshold) {
            matchLength_ = 1;
            encodeChar(text_[r]);
        } else {
            encodeChar(255 - kThreshold + matchLength_);
            encodePosition(matchPosition_ - 1);
        }
        // Slide the window past the bytes just sent, reading as many new ones.
        const int consumed = matchLength_;
        int i = 0;
        for (; i < consumed && (c = getByte()) >= 0; ++i) {
            deleteNode(s);
            text_[s] = static_cast<unsigned char>(c);
            if (s < kMaxMatch - 1)
                text_[s + kRing] = static_cast<unsigned char>(c);
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            insertNode(r);
        }
        // At the end of the input the look-ahead shrinks instead; the bytes past the end
        // keep whatever the window held there.
        for (; i < consumed; ++i) {
            deleteNode(s);
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            if (--len)
                insertNode(r);
        }
    } while (len > 0);
    encodeEnd();
    return written_;
}

class Decoder {
public:
    Decoder(ByteSource &source, std::uint64_t streamSize, ByteSink &sink)
        : source_(source), sink_(sink), remaining_(streamSize)
    {}
    DecodeStatus run(std::uint64_t size);

private:
    // The decoder reads 17 bits ahead of the symbols it has decoded, so a complete stream
    // is read at most two bytes past its end (those bits are taken as ones). Needing more
    // means the stream was cut short.
    static constexpr int kReadPastEnd = 2;

    unsigned nextByte()
    {
        if (inPos_ == inLen_) {
            if (remaining_ == 0) {
                ++pastEnd_;
                return 0xFF;
            }
            inLen_ = source_.read(in_, static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, remaining_)));
            inPos_ = 0;
            if (inLen_ == 0) {  // the source ends before the stream size says
                remaining_ = 0;
                ++pastEnd_;
                return 0xFF;
            }
            remaining_ -= inLen_;
        }
        return in_[inPos_++];
    }
    unsigned getBit()
    {
        if ((bitMask_ >>= 1) == 0) {
            bitByte_ = nextByte();
            bitMask_ = 128;
        }
        return (bitByte_ & bitMask_) != 0;
    }

    void putByte(unsigned char c)
    {
        out_[outLen_++] = c;
        if (outLen_ == kBlock) {
            sink_.write(out_, outLen_);
            outLen_ = 0;
        }
    }

    // Narrows the interval to [cumLow, cumHigh) of total and reads the bits that frees.
    void narrow(std::uint32_t cumHigh, std::uint32_t cumLow, std::uint32_t total)
    {
        const std::uint32_t range = high_ - low_;
        high_ = low_ + range * cumHigh / total;
        low_ += range * cumLow / total;
        for (;;) {
            if (low_ >= kQ2) {
                value_ -= kQ2;
                low_ -= kQ2;
                high_ -= kQ2;
            } else if (low_ >= kQ1 && high_ <= kQ3) {
                value_ -= kQ1;
                low_ -= kQ1;
                high_ -= kQ1;
            } else if (high_ > kQ2) {
                break;
            }
            low_ += low_;
            high_ += high_;
            value_ = 2 * value_ + getBit();
        }
    }
    // Where the current value falls within total, scaled from the interval.
    std::uint32_t target(std::uint32_t total) const { return ((value_ - low_ + 1) * total - 1) / (high_ - low_); }
    int decodeChar()
    {
        const int sym = model_.find(target(model_.cum(0)));
        narrow(model_.cum(sym - 1), model_.cum(sym), model_.cum(0));
        const int ch = model_.charOf(sym);
        model_.update(sym);
        return ch;
    }
    int decodePosition()
    {
        const std::uint32_t x = target(kPositions.cum[0]);
        int i = 1, j = kRing;
        while (i < j) {
            const int k = (i + j) / 2;
            if (kPositions.cum[k] > x)
                i = k + 1;
            else
                j = k;
        }
        const int position = i - 1;
        narrow(kPositions.cum[position], kPositions.cum[position + 1], kPositions.cum[0]);
        return position;
    }

    ByteSource &source_;
    ByteSink &sink_;
    std::uint64_t remaining_;  // stream bytes not yet read from the source
    int pastEnd_ = 0;

    unsigned char in_[kBlock];
    std::size_t inPos_ = 0;
    std::size_t inLen_ = 0;
    unsigned bitByte_ = 0;
    unsigned bitMask_ = 0;

    unsigned char out_[kBlock];
    std::size_t outLen_ = 0;

    unsigned char text_[kRing] = {};
    CharModel model_;
    std::uint32_t low_ = 0;
    std::uint32_t high_ = kQ4;
    std::uint32_t value_ = 0;
};

DecodeStatus Decoder::run(std::uint64_t size)
{
    if (size == 0)
        return remaining_ == 0 ? DecodeStatus::Ok : DecodeStatus::Trailing;
    for (int i = 0; i < 17; ++i)
        value_ = 2 * value_ + getBit();
    model_.reset();
    std::memset(text_, ' ', kStart);
    int r = kStart;
    std::uint64_t count = 0;
    while (count < size) {
        const int c = decodeChar();
        if (c < 256) {
            putByte(static_cast<unsigned char>(c));
            text_[r] = static_cast<unsigned char>(c);
            r = (r + 1) & (kRing - 1);
            ++count;
        } else {
            const int from = (r - decodePosition() - 1) & (kRing - 1);
            const int length = c - 255 + kThreshold;
            if (count + static_cast<std::uint64_t>(length) > size)
                return DecodeStatus::Overrun;
            for (int k = 0; k < length; ++k) {
                const unsigned char b = text_[(from + k) & (kRing - 1)];
                putByte(b);
                text_[r] = b;
                r = (r + 1) & (kRing - 1);
            }
            count += static_cast<std::uint64_t>(length);
        }
        if (pastEnd_ > kReadPastEnd)
            return DecodeStatus::Truncated;
    }
    if (outLen_ > 0)
        sink_.write(out_, outLen_);
    // A complete stream has been read to its end by now.
    return inPos_ < inLen_ || remaining_ > 0 ? DecodeStatus::Trailing : DecodeStatus::Ok;
}

}  // namespace

std::uint64_t Encode(ByteSource &source, ByteSink &sink)
{
    auto encoder = std::make_unique<Encoder>(source, sink);
    return encoder->run();
}

DecodeStatus Decode(ByteSource &source, std::uint64_t streamSize, std::uint64_t size, ByteSink &sink)
{
    auto decoder = std::make_unique<Decoder>(source, streamSize, sink);
    return decoder->run(size);
}

}  // namespace lzari
