// Straightforward LZARI encoder: global tables, one byte at a time through stdio, the
// trees, model and coder written the plain way. Deliberately not optimised: it is the
// yardstick the library's coder is checked and timed against.
#include "tests/service/ReferenceLzari.h"
#include <cstdlib>
#include <cstring>

namespace {

// Both streams are borrowed: ReferenceLzariEncode sets them, and nothing here opens or closes
// them.
std::FILE *infile, *outfile;
unsigned long codesize;

unsigned int putbit_buffer, putbit_mask;

// Fills each byte from its highest bit down: putbit_mask starts at 128 and halves until it reaches
// zero, when the byte goes out and is counted.
void PutBit(int bit)
{
    if (bit)
        putbit_buffer |= putbit_mask;
    if ((putbit_mask >>= 1) == 0) {
        if (putc(static_cast<int>(putbit_buffer), outfile) == EOF)
            std::abort();
        putbit_buffer = 0;
        putbit_mask = 128;
        codesize++;
    }
}

void FlushBitBuffer()
{
    // Seven zeros complete a byte that holds one to seven bits, yet are too few to emit an extra
    // one when nothing is pending.
    for (int i = 0; i < 7; i++)
        PutBit(0);
}

#define N 4096
#define F 60
#define THRESHOLD 2
#define NIL N

// The first F - 1 bytes are repeated after position N, so comparing F bytes from near the end of
// the ring needs no wrapping.
unsigned char text_buf[N + F - 1];
// Binary search trees, one per first byte, rooted in rson[N + 1] to rson[N + 256]. Slot N is NIL;
// the relinking code may write dad[NIL] without testing for it.
int match_position, match_length, lson[N + 1], rson[N + 257], dad[N + 1];

void InitTree()
{
    int i;
    for (i = N + 1; i <= N + 256; i++)
        rson[i] = NIL;
    for (i = 0; i < N; i++)
        dad[i] = NIL;
}

// Adds the string at r to its tree and leaves the longest match met on the way down in
// match_length, with its distance back in match_position. Ties go to the nearer string.
void InsertNode(int r)
{
    int i, p, cmp, temp;
    unsigned char *key;

    // A root has just a right child, so the first step must go right.
    cmp = 1;
    key = &text_buf[r];
    p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    match_length = 0;
    for (;;) {
        if (cmp >= 0) {
            if (rson[p] != NIL)
                p = rson[p];
            else {
                rson[p] = r;
                dad[r] = p;
                return;
            }
        } else {
            if (lson[p] != NIL)
                p = lson[p];
            else {
                lson[p] = r;
                dad[r] = p;
                return;
            }
        }
        for (i = 1; i < F; i++)
            if ((cmp = key[i] - text_buf[p + i]) != 0)
                break;
        if (i > THRESHOLD) {
            if (i > match_length) {
                match_position = (r - p) & (N - 1);
                if ((match_length = i) >= F)
                    break;
            } else if (i == match_length) {
                if ((temp = (r - p) & (N - 1)) < match_position)
                    match_position = temp;
            }
        }
    }
    // All F bytes agree, so r takes over p's place in the tree: the newer copy is nearer and stays
    // in the window longer.
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p)
        rson[dad[p]] = r;
    else
        lson[dad[p]] = r;
    dad[p] = NIL;
}

void DeleteNode(int p)
{
    int q;

    if (dad[p] == NIL)
        return;
    if (rson[p] == NIL)
        q = lson[p];
    else if (lson[p] == NIL)
        q = rson[p];
    else {
        // With two children, the largest node of the left subtree replaces p, which keeps the
        // tree's order.
        q = lson[p];
        if (rson[q] != NIL) {
            do {
                q = rson[q];
            } while (rson[q] != NIL);
            rson[dad[q]] = lson[q];
            dad[lson[q]] = dad[q];
            lson[q] = lson[p];
            dad[lson[p]] = q;
        }
        rson[q] = rson[p];
        dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
        rson[dad[p]] = q;
    else
        lson[dad[p]] = q;
    dad[p] = NIL;
}

#define M 15
#define Q1 (1UL << M)
#define Q2 (2 * Q1)
#define Q3 (3 * Q1)
#define Q4 (4 * Q1)
#define MAX_CUM (Q1 - 1)
#define N_CHAR (256 - THRESHOLD + F)

unsigned long low, high;
int shifts;
int char_to_sym[N_CHAR], sym_to_char[N_CHAR + 1];
unsigned int sym_freq[N_CHAR + 1], sym_cum[N_CHAR + 1], position_cum[N + 1];

void StartModel()
{
    int ch, sym, i;

    sym_cum[N_CHAR] = 0;
    for (sym = N_CHAR; sym >= 1; sym--) {
        ch = sym - 1;
        char_to_sym[ch] = sym;
        sym_to_char[sym] = ch;
        sym_freq[sym] = 1;
        sym_cum[sym - 1] = sym_cum[sym] + sym_freq[sym];
    }
    sym_freq[0] = 0;
    position_cum[N] = 0;
    // Nearer positions get wider slices: the nearest has weight 10000 / 201 = 49, the farthest
    // 10000 / 4296 = 2. This table is not adapted later.
    for (i = N; i >= 1; i--)
        position_cum[i - 1] = position_cum[i] + 10000 / (i + 200);
}

void UpdateModel(int sym)
{
    int i, c, ch_i, ch_sym;

    // Halving rounds up, so no count drops to zero. The limit also keeps range * count within 32
    // bits: 131072 * 32767 is just below 2^32.
    if (sym_cum[0] >= MAX_CUM) {
        c = 0;
        for (i = N_CHAR; i > 0; i--) {
            sym_cum[i] = c;
            c += (sym_freq[i] = (sym_freq[i] + 1) >> 1);
        }
        sym_cum[0] = c;
    }
    // Finds the first symbol with the same count, so that raising it keeps the counts in
    // descending order. Coding 'a' first (symbol 98) stops at 1, because sym_freq[0] is 0, and
    // swaps 'a' with character 0.
    for (i = sym; sym_freq[i] == sym_freq[i - 1]; i--)
        ;
    if (i < sym) {
        ch_i = sym_to_char[i];
        ch_sym = sym_to_char[sym];
        sym_to_char[i] = ch_sym;
        sym_to_char[sym] = ch_i;
        char_to_sym[ch_i] = sym;
        char_to_sym[ch_sym] = i;
    }
    sym_freq[i]++;
    while (--i >= 0)
        sym_cum[i]++;
}

void Output(int bit)
{
    PutBit(bit);
    // Each postponed step is settled by the opposite of the bit just decided.
    for (; shifts > 0; shifts--)
        PutBit(!bit);
}

void EncodeChar(int ch)
{
    int sym;
    unsigned long range;

    sym = char_to_sym[ch];
    range = high - low;
    // high comes first because both bounds need the old low. For a leading 'a' the interval
    // 0..131072 becomes 90164..90581, and the loop below then puts out 10110000, or 0xB0.
    high = low + (range * sym_cum[sym - 1]) / sym_cum[0];
    low += (range * sym_cum[sym]) / sym_cum[0];
    for (;;) {
        if (high <= Q2)
            Output(0);
        else if (low >= Q2) {
            Output(1);
            low -= Q2;
            high -= Q2;
        } else if (low >= Q1 && high <= Q3) {
            // The interval straddles the middle, so the bit is still open; it is counted and the
            // middle half is stretched.
            shifts++;
            low -= Q1;
            high -= Q1;
        } else
            break;
        low += low;
        high += high;
    }
    UpdateModel(sym);
}

void EncodePosition(int position)
{
    unsigned long range;

    range = high - low;
    high = low + (range * position_cum[position]) / position_cum[0];
    low += (range * position_cum[position + 1]) / position_cum[0];
    for (;;) {
        if (high <= Q2)
            Output(0);
        else if (low >= Q2) {
            Output(1);
            low -= Q2;
            high -= Q2;
        } else if (low >= Q1 && high <= Q3) {
            shifts++;
            low -= Q1;
            high -= Q1;
        } else
            break;
        low += low;
        high += high;
    }
}

void EncodeEnd()
{
    // The extra pending step yields 01 or 10, naming a quarter that lies wholly inside the final
    // interval.
    shifts++;
    if (low < Q1)
        Output(0);
    else
        Output(1);
    FlushBitBuffer();
}

void Encode()
{
    int i, c, len, r, s, last_match_length;

    if ((c = getc(infile)) == EOF)
        return; /* an empty text gives an empty stream */
    ungetc(c, infile);
    StartModel();
    InitTree();
    s = 0;
    r = N - F;
    for (i = s; i < r; i++)
        text_buf[i] = ' ';
    for (len = 0; len < F && (c = getc(infile)) != EOF; len++)
        text_buf[r + len] = static_cast<unsigned char>(c);
    // Blank strings go in first, so leading blanks can already match; r goes in last because its
    // match is the one coded next.
    for (i = 1; i <= F; i++)
        InsertNode(r - i);
    InsertNode(r);
    do {
        if (match_length > len)
            match_length = len;
        if (match_length <= THRESHOLD) {
            match_length = 1;
            EncodeChar(text_buf[r]);
        } else {
            // Lengths 3 to 60 become codes 256 to 313, after the 256 literals.
            EncodeChar(255 - THRESHOLD + match_length);
            EncodePosition(match_position - 1);
        }
        last_match_length = match_length;
        for (i = 0; i < last_match_length && (c = getc(infile)) != EOF; i++) {
            DeleteNode(s);
            text_buf[s] = static_cast<unsigned char>(c);
            if (s < F - 1)
                text_buf[s + N] = static_cast<unsigned char>(c);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            InsertNode(r);
        }
        // Input has run out: the rest of the match is stepped over while len shrinks, and nothing
        // is inserted once it reaches zero.
        while (i++ < last_match_length) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                InsertNode(r);
        }
    } while (len > 0);
    EncodeEnd();
}

}  // namespace

unsigned long ReferenceLzariEncode(std::FILE *in, std::FILE *out)
{
    infile = in;
    outfile = out;
    codesize = 0;
    putbit_buffer = 0;
    putbit_mask = 128;
    low = 0;
    high = Q4;
    shifts = 0;
    match_position = match_length = 0;
    // The search can read window bytes that no input has filled, so they must be the same on each
    // call.
    std::memset(text_buf, 0, sizeof text_buf);
    std::memset(lson, 0, sizeof lson);
    std::memset(rson, 0, sizeof rson);
    std::memset(dad, 0, sizeof dad);
    Encode();
    return codesize;
}
