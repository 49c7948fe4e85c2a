/*
 * Builds a pseudo-random SQL script of a requested size, either into a stdio stream or into a
 * string. Both public functions hand Generate a small callback, and Generate seeds one random
 * generator, appends statements to a chunk and passes the chunk on whenever it reaches 32 KiB. The
 * script opens with a transaction and is closed by COMMIT, which is added after the size has been
 * reached, so the result is a little longer than asked. Rows draw their values from the fixed word
 * lists, which means that changing a list or the number of draws changes the text for a given
 * seed.
 */
#include "tests/service/SqlScript.h"

#include <random>

namespace {

const char *const kFirst[] = {"Ann",  "Brian",  "Carla", "Dmitri",  "Elena", "Farid", "Grace",
                              "Hugo", "Ines",   "Jamal", "Kirsten", "Luis",  "Mei",   "Noah",
                              "Olga", "Pieter", "Quinn", "Rosa",    "Sven",  "Tomoko"};
// The doubled quote in O''Neill is SQL's escape for an apostrophe, since names are pasted between
// single quotes as they stand.
const char *const kLast[] = {"Baker",    "O''Neill", "Castillo", "Dubois",   "Eriksen",   "Fischer", "Gonzalez",
                             "Hartmann", "Ivanova",  "Jansen",   "Kowalski", "Lindqvist", "Moreau",  "Nakamura",
                             "Okafor",   "Petrov",   "Quintero", "Rossi",    "Schmidt",   "Thompson"};
const char *const kStreets[] = {"Oak Street",     "Maple Avenue", "Harbour Road", "Mill Lane",
                                "Station Square", "Elm Court",    "Ridge Drive",  "Canal Walk"};
const char *const kCities[] = {"Springfield", "Riverton",  "Lakeside",  "Fairview",
                               "Brookhaven",  "Westfield", "Northgate", "Kingsport"};
const char *const kStates[] = {"IL", "OR", "TX", "NY", "WA", "FL", "CO", "MA"};
const char *const kNotes[] = {"Met at the spring conference",
                              "Prefers calls after 5 pm",
                              "Follow up about the new catalogue",
                              "Referred by a neighbour; very keen",
                              "",
                              "Asked for samples, send them before the 15th",
                              "Moved house, new address confirmed"};
const char *const kActivities[] = {"Phone call", "Meeting", "Send letter", "Presentation", "Follow-up", "Training"};

// The array length is deduced from the argument, so lists can grow or shrink without touching the
// callers.
template <std::size_t n>
const char *Pick(std::mt19937 &rng, const char *const (&list)[n])
{
    return list[rng() % n];
}

// Appends one statement to line.
void Statement(std::string &line, std::mt19937 &rng, unsigned id)
{
    // The longest row stays well under this size, so n is also the number of characters held in
    // text.
    char text[640];
    int n;
    // Two of the four outcomes are contacts, so about half the rows are contacts and a quarter
    // each are activities and group members.
    switch (rng() % 4) {
    case 0:
    case 1: {
        // Both names are drawn beforehand because the row uses each twice, as a name and in the
        // e-mail address.
        const char *first = Pick(rng, kFirst);
        const char *last = Pick(rng, kLast);
        n = std::snprintf(text, sizeof text,
                          "INSERT INTO contacts (id, first_name, last_name, address1, city, state, zip, "
                          "home_phone, email, birthday, sponsor, notes) VALUES (%u, '%s', '%s', '%u %s', "
                          "'%s', '%s', '%05u', '(%03u) 555-%04u', '%s.%s%u@example.com', '%04u-%02u-%02u', "
                          "%u, '%s');\n",
                          id, first, last, 1 + static_cast<unsigned>(rng() % 9999), Pick(rng, kStreets),
                          Pick(rng, kCities), Pick(rng, kStates), static_cast<unsigned>(rng() % 100000),
                          200 + static_cast<unsigned>(rng() % 800), static_cast<unsigned>(rng() % 10000), first, last,
                          static_cast<unsigned>(rng() % 100), 1940 + static_cast<unsigned>(rng() % 65),
                          1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28),
                          static_cast<unsigned>(rng() % (id + 1)), Pick(rng, kNotes));
        break;
    }
    case 2:
        // Days stop at 28 so that each month accepts them; times run from 08:00 to 17:45 in
        // quarter hours.
        n = std::snprintf(text, sizeof text,
                          "INSERT INTO activities (id, contact_id, kind, due_date, due_time, "
                          "done) VALUES (%u, %u, '%s', '2026-%02u-%02u', '%02u:%02u:00', %u);\n",
                          id, static_cast<unsigned>(rng() % (id + 1)), Pick(rng, kActivities),
                          1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28),
                          8 + static_cast<unsigned>(rng() % 10), static_cast<unsigned>(rng() % 4) * 15,
                          static_cast<unsigned>(rng() % 2));
        break;
    default:
        n = std::snprintf(text, sizeof text,
                          "INSERT INTO groupmembers (id, group_id, contact_id) VALUES (%u, %u, "
                          "%u);\n",
                          id, static_cast<unsigned>(rng() % 3), static_cast<unsigned>(rng() % (id + 1)));
        break;
    }
    line.append(text, static_cast<std::size_t>(n));
}

template <typename Emit>
std::uint64_t Generate(std::uint64_t bytes, std::uint32_t seed, Emit emit)
{
    std::mt19937 rng(seed);
    std::string chunk = "-- Backup script\nBEGIN TRANSACTION;\n";
    std::uint64_t written = 0;
    // Text still in the chunk counts towards the size. With bytes = 0 no row is made and the
    // result is the 36-byte opening plus the 8-byte COMMIT line, 44 bytes in all.
    for (unsigned id = 1; written + chunk.size() < bytes; ++id) {
        Statement(chunk, rng, id);
        if (chunk.size() >= 32768) {
            emit(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    chunk += "COMMIT;\n";
    emit(chunk);
    return written + chunk.size();
}

}  // namespace

std::uint64_t WriteSqlScript(std::FILE *out, std::uint64_t bytes, std::uint32_t seed)
{
    // Chunks are written as they fill, so memory use does not grow with bytes.
    return Generate(bytes, seed, [out](const std::string &chunk) { std::fwrite(chunk.data(), 1, chunk.size(), out); });
}

std::string SqlScript(std::size_t bytes, std::uint32_t seed)
{
    std::string text;
    // The spare 1024 bytes cover the overshoot of one last statement and the COMMIT line, so the
    // string need not grow.
    text.reserve(bytes + 1024);
    Generate(bytes, seed, [&text](const std::string &chunk) { text += chunk; });
    return text;
}
