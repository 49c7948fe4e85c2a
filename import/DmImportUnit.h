#pragma once
// The import's data module: a connection of its own to the main database, the key lists
// for duplicate detection, the description of an existing contact, identifiers, groups,
// and the insertion of staged contacts. An import run is one transaction: every row the
// user kept, or none.
#include "data/Engine.h"

#include <QList>
#include <QStringList>
#include <functional>

class TIniFile;
class TKeyList;

class TdmImport {
public:
    // Connects to path, or, when empty, to the program folder's "data/five.add" (or the
    // installation's fallback database when that file is missing). Throws DbError.
    explicit TdmImport(const QString &path = {});

    Connection AdsConnection1;

    void LoadEmailKeys(TKeyList &list);
    void LoadLastNameKeys(TKeyList &list);
    void DescribeContact(int id, QStringList &lines);
    // The next key of a table, by the rule of the main data module's counters.
    int NextIdentifier(const QString &table);
    // Takes count keys of a table at once and returns the first; the counter ends where
    // count calls of NextIdentifier would leave it. Throws DbError.
    int ReserveIdentifiers(const QString &table, int count);
    int CreateGroup(const QString &name);
    void AddGroupMember(int contactId, int groupId);
    // Inserts the contact of a staging section with its two profile rows, its memberships
    // of "All" and of the group, and its line in the import log, in one transaction.
    // Returns its id.
    int AddStagedContact(int section, const TIniFile &ini, int groupId);

    // The whole run in one transaction: creates the group named groupName and adds the
    // contact of each section; progress(i, n) before the i-th. Any failure rolls back
    // everything (counters included) and throws. Returns the group's id.
    int ImportRun(const QList<int> &sections, const TIniFile &ini, const QString &groupName,
                  const std::function<void(int, int)> &progress = {});

    // What the last run or staged contact changed on the way in, one sentence each: the
    // values cut to the longest a field holds, naming the contact and the field.
    QStringList Notes;

    // Test hook: a run fails (throws DbError) just before adding its contact number n.
    int failBeforeContact = 0;
    // A run of at least this many contacts sets aside the triggers that keep the tickler's
    // counts and counts afresh once at its end: about 60 us a contact kept row by row against
    // about 0.15 s for a recount at 100,000 contacts and 1,000,000 activities. It sets aside
    // the search's field order triggers too, and makes its contacts' keys pending at the end.
    int countsAsideFrom = 5000;
};

extern TdmImport *dmImport;
