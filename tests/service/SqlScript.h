#pragma once
// Generates text shaped like the database's backup script: INSERT INTO statements with
// varied names, addresses, dates and notes. The same seed gives the same text.
#include <cstdint>
#include <cstdio>
#include <string>

// Writes statements to out until at least bytes bytes have been written; returns the count.
std::uint64_t WriteSqlScript(std::FILE *out, std::uint64_t bytes, std::uint32_t seed);
// The same text in memory.
std::string SqlScript(std::size_t bytes, std::uint32_t seed);
