// The upgrade path: the steps that bring a database of an older schema version to the
// version this build writes, run in one transaction when the database is connected.
#include "data/DataModuleUnit.h"

#include "data/FieldOrder.h"
#include "data/LastPurchases.h"
#include "data/NameOrder.h"
#include "data/OccasionDays.h"
#include "data/PlanStore.h"
#include "data/TicklerCounts.h"
#include "data/Triggers.h"

#include <QSqlQuery>

namespace {

// Upgrade steps: upgradeSteps()[i] brings a database from version i to i + 1. Version 0 is
// a database written before the schema carried a version: its tables are those of
// version 1, so the step has nothing to change. Version 2 adds the import log (which
// contacts each import run created, so that a run can be undone). Version 3 adds the
// indexes the tickler reads through: open activities by due date, and birthdays and
// anniversaries by month and day. Version 4 adds the merge log (so that a merge of two
// contacts can be undone). Version 5 adds the stored name order of group memberships (sort
// key and letter, kept pending by triggers and computed by the program, see NameOrder.h) and
// the index of activities by type. Version 6 adds the letter counts of each group, kept by
// triggers (groupletters), the index of order totals by contact (the totals search reads
// every contact's amount from it alone), the index of completed activities by day and type
// (the weekly chart), and the indexes the tickler counts its rows from: open activities with
// their due date, and the birthdays and anniversaries that exist by month and day. Version 7
// adds the tickler's counts kept by triggers (TicklerCounts.h: birthdays and anniversaries by
// day, profiles and open activities without a contact), counted afresh once. Version 8 adds
// the search's stored field order (FieldOrder.h), empty until a search registers a field;
// each contact's last purchase of each item with the day it is due again, kept by triggers
// (LastPurchases.h), derived afresh once; and the open activities per due date kept by
// triggers (duecounts, TicklerCounts.h). Version 9 replaces the field order's three triggers
// on people with ones that seek a contact's keys by field and profile row: version 8's read
// every computed key of a field at each contact written. Version 10 adds the phone sync's
// state (SyncStore.h): address books, resources with their last server text, conflicts,
// and the contacts' change times kept by triggers. Version 11 adds the follow-up plans and
// the plans that come with the program (PlanStore.h).
// Built at first use, not during static initialisation: the trigger files are resources.
const QStringList &upgradeSteps()
{
    static const QStringList steps = {
        QString(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS importlog (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "group_id INTEGER DEFAULT 0, contact_id INTEGER DEFAULT 0, fingerprint TEXT DEFAULT '');"
                       "CREATE INDEX IF NOT EXISTS importlog_group_id ON importlog (group_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tickle_open ON tickle (completed, date);"
                       "CREATE INDEX IF NOT EXISTS people_x_birthday ON people_x (substr(birthdate, 6, 5));"
                       "CREATE INDEX IF NOT EXISTS people_x_anniversary ON people_x (substr(anniversary, 6, 5))"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS mergelog (id INTEGER PRIMARY KEY AUTOINCREMENT, kept_id INTEGER DEFAULT 0, "
            "removed_id INTEGER DEFAULT 0, merged_on TEXT, kept_name TEXT DEFAULT '', removed_name TEXT DEFAULT '', "
            "data TEXT DEFAULT '', fingerprint TEXT DEFAULT '')"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS groupmembers_order ON groupmembers (group_id, sortkey, contact_id, letter);"
            "CREATE INDEX IF NOT EXISTS groupmembers_letter ON groupmembers (group_id, letter, sortkey, contact_id);"
            "CREATE INDEX IF NOT EXISTS groupmembers_pending ON groupmembers (contact_id) WHERE sortkey IS NULL;")
            + TriggerFamily(QStringLiteral("1-nameorder"))
            + QStringLiteral("CREATE INDEX IF NOT EXISTS tickle_tickletype_id ON tickle (tickletype_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS orders_contact_total ON orders (contact_id, total);"
                       "CREATE TABLE IF NOT EXISTS groupletters (group_id INTEGER NOT NULL, letter INTEGER NOT NULL, "
                       "members INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (group_id, letter));")
            + TriggerFamily(QStringLiteral("2-groupletters"))
            + QStringLiteral(
                // Counted afresh from the letters already computed; those still pending are counted
                // by the triggers as the program computes them.
                "DELETE FROM groupletters;"
                "INSERT INTO groupletters (group_id, letter, members) "
                "SELECT group_id, letter, COUNT(*) FROM (SELECT DISTINCT group_id, contact_id, letter FROM "
                "groupmembers "
                "WHERE letter >= 0 AND group_id IS NOT NULL) GROUP BY group_id, letter;")
            + QStringLiteral(
                  "CREATE INDEX IF NOT EXISTS tickle_done_type ON tickle (completed, donedate, tickletype_id);"
                  "CREATE INDEX IF NOT EXISTS tickle_open_rows ON tickle (completed, date, priority, contact_id, "
                  "tickletype_id) WHERE completed = 0;"
                  "CREATE INDEX IF NOT EXISTS people_x_birthday_day ON people_x ((%1), people_id);"
                  "CREATE INDEX IF NOT EXISTS people_x_anniversary_day ON people_x ((%2), people_id)")
                  .arg(OccasionDayExpr(QStringLiteral("birthdate")), OccasionDayExpr(QStringLiteral("anniversary"))),
        TicklerCountsSchema() + QLatin1Char('\n') + TriggerFamily(QStringLiteral("3-occasioncounts"))
            + TriggerFamily(QStringLiteral("4-orphancounts")) + OccasionCountsRefill() + QLatin1Char('\n')
            + OrphanCountsRefill(),
        FieldOrderSchema() + QLatin1Char('\n') + LastPurchasesSchema() + QLatin1Char('\n') + DueCountsSchema()
            + QLatin1Char('\n') + TriggerFamily(QStringLiteral("5-orderkeys"))
            + TriggerFamily(QStringLiteral("6-lastpurchases")) + TriggerFamily(QStringLiteral("7-duecounts"))
            + LastPurchasesRefill() + QLatin1Char('\n') + DueCountsRefill(),
        // The contact triggers of the field order as the family file has them now.
        QStringLiteral(
            "DROP TRIGGER IF EXISTS orderkeys_contact_added;\nDROP TRIGGER IF EXISTS orderkeys_contact_removed;\n"
            "DROP TRIGGER IF EXISTS orderkeys_contact_changed;\n")
            + TriggerFamily(QStringLiteral("5-orderkeys")),
        QStringLiteral("CREATE TABLE IF NOT EXISTS syncbooks (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, "
                       "synctoken TEXT DEFAULT '');"
                       "CREATE TABLE IF NOT EXISTS syncitems (book_id INTEGER NOT NULL, href TEXT NOT NULL, contact_id "
                       "INTEGER DEFAULT 0, etag TEXT DEFAULT '', card TEXT DEFAULT '', fieldhash TEXT DEFAULT '', "
                       "PRIMARY KEY (book_id, href));"
                       "CREATE INDEX IF NOT EXISTS syncitems_contact ON syncitems (contact_id);"
                       "CREATE TABLE IF NOT EXISTS syncconflicts (id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id "
                       "INTEGER DEFAULT 0, field TEXT DEFAULT '', kept TEXT DEFAULT '', other TEXT DEFAULT '', "
                       "lost_side TEXT DEFAULT '', noted TEXT);"
                       "CREATE TABLE IF NOT EXISTS syncstamps (contact_id INTEGER PRIMARY KEY, changed TEXT NOT NULL);")
            + TriggerFamily(QStringLiteral("8-syncstamps")),
        PlansSchema() + QLatin1Char('\n') + PlanPresets(),
    };
    return steps;
}

// The columns a step adds (before its script runs), each only where it is missing: a
// database whose version number was lowered may already hold them.
struct AddedColumn {
    int step;  // index into upgradeSteps()
    const char *table, *column, *type;
};
const AddedColumn kAddedColumns[] = {
    {4, "groupmembers", "sortkey", "BLOB"},
    {4, "groupmembers", "letter", "INTEGER"},
};

bool hasColumn(const Connection &conn, const QString &table, const QString &column)
{
    QSqlQuery q = conn.run(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void Tdm::UpgradeSchema(int fromVersion)
{
    TransactionGuard guard(AdsConnection1);
    for (int v = fromVersion; v < kSchemaVersion; ++v) {
        for (const AddedColumn &c : kAddedColumns)
            if (c.step == v && !hasColumn(AdsConnection1, QLatin1String(c.table), QLatin1String(c.column)))
                Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type)));
        if (!upgradeSteps().value(v).isEmpty())
            dmQuery1.executeScript(upgradeSteps().at(v));
    }
    // The memberships the steps left pending get their keys now, so that the first showing
    // of the group "All" reads only what it shows.
    RefreshNameOrder(AdsConnection1);
    Exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    guard.commit();
}
