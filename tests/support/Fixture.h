#pragma once
// Fills a database with generated contacts for tests and benchmarks.
#include <QtGlobal>

class Tdm;

struct FixtureOptions {
    int contacts = 100;
    quint32 seed = 1;
    bool withSponsors = true;  // about a third get a sponsor among earlier contacts
    bool withGroups = true;    // every contact in group 0; about half in group 1 or 2
    bool withCouples = true;   // about a quarter have a contact 2
};

// Appends contacts with ids after the current largest (names from fixed lists, addresses,
// sponsors, memberships) in one transaction, then resynchronises the counters.
void FillContacts(Tdm &dm, const FixtureOptions &options);
