#pragma once
// A plain, unoptimised LZARI encoder kept as close as possible to the classic public-domain
// program (global tables, getc/putc, bit by bit output), without its 4-byte length prefix.
// Tests compare the library's streaming coder against it; the benchmark times it.
#include <cstdio>

// Encodes everything readable from in and writes the stream to out; returns the number of
// stream bytes written. Resets every table first, so it can be called repeatedly.
unsigned long ReferenceLzariEncode(std::FILE *in, std::FILE *out);
