#include "data/DerivedTables.h"

#include "data/Engine.h"
#include "data/FieldOrder.h"
#include "data/LastPurchases.h"
#include "data/TicklerCounts.h"

#include <QHash>
#include <QSqlQuery>
#include <utility>

const QVector<DerivedTable> &DerivedTables()
{
    static const QVector<DerivedTable> tables{
        // Sort keys and letters: the triggers clear them whenever a name or a membership
        // changes, and the program computes the cleared ones (NameOrder.h). Clearing any
        // that are set is always right; after a load they are all pending anyway.
        {"groupmembers",
         {QStringLiteral("people_name_changed"), QStringLiteral("people_added"), QStringLiteral("people_removed"),
          QStringLiteral("groupmembers_added"), QStringLiteral("groupmembers_moved")},
         {QStringLiteral("UPDATE groupmembers SET sortkey = NULL, letter = NULL "
                         "WHERE sortkey IS NOT NULL OR letter IS NOT NULL")}},
        // Each contact once per group and letter, as the triggers count it: a membership
        // without a contact id is never "another entry of the same contact", so each counts.
        {"groupletters",
         {QStringLiteral("groupletters_added"), QStringLiteral("groupletters_removed"),
          QStringLiteral("groupletters_changed")},
         {QStringLiteral("DELETE FROM groupletters"),
          QStringLiteral("INSERT INTO groupletters (group_id, letter, members) "
                         "SELECT group_id, letter, COUNT(DISTINCT contact_id) + SUM(contact_id IS NULL) "
                         "FROM groupmembers WHERE letter >= 0 AND group_id IS NOT NULL GROUP BY group_id, letter")}},
        // The tickler's day counts and orphan counts (TicklerCounts.h).
        {"occasioncounts",
         {QStringLiteral("occasioncounts_added"), QStringLiteral("occasioncounts_removed"),
          QStringLiteral("occasioncounts_changed")},
         splitSqlScript(OccasionCountsRefill())},
        {"orphancounts",
         {QStringLiteral("orphancounts_profile_added"), QStringLiteral("orphancounts_profile_removed"),
          QStringLiteral("orphancounts_profile_moved"), QStringLiteral("orphancounts_contact_added"),
          QStringLiteral("orphancounts_contact_removed"), QStringLiteral("orphancounts_contact_renumbered"),
          QStringLiteral("orphancounts_activity_added"), QStringLiteral("orphancounts_activity_removed"),
          QStringLiteral("orphancounts_activity_changed"), QStringLiteral("orphancounts_type_added"),
          QStringLiteral("orphancounts_type_removed"), QStringLiteral("orphancounts_type_renumbered")},
         splitSqlScript(OrphanCountsRefill())},
        {"duecounts",
         {QStringLiteral("duecounts_added"), QStringLiteral("duecounts_removed"), QStringLiteral("duecounts_changed")},
         splitSqlScript(DueCountsRefill())},
        // The search's stored field order (FieldOrder.h): forgotten, and registered again with
        // every key computed by the next search in a field's order.
        {"orderkeys",
         {QStringLiteral("orderkeys_profile_added"), QStringLiteral("orderkeys_profile_removed"),
          QStringLiteral("orderkeys_profile_changed"), QStringLiteral("orderkeys_contact_added"),
          QStringLiteral("orderkeys_contact_removed"), QStringLiteral("orderkeys_contact_changed")},
         splitSqlScript(FieldOrderRefill())},
        // Each contact's last purchase of each item and its due day (LastPurchases.h).
        {"lastpurchases", LastPurchasesTriggers(), splitSqlScript(LastPurchasesRefill())},
    };
    return tables;
}

void RefillDerivedTable(Connection &conn, const DerivedTable &derived)
{
    for (const QString &statement : derived.refill)
        conn.run(statement);
}

DerivedTablesSuspended::DerivedTablesSuspended(Connection &conn, const QStringList &only) : m_conn(conn)
{
    QStringList drops;
    // The schema's triggers, read once, by their names in any case.
    QHash<QString, std::pair<QString, QString>> existing;
    {
        QSqlQuery q = m_conn.run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"));
        while (q.next())
            existing.insert(q.value(0).toString().toCaseFolded(), {q.value(0).toString(), q.value(1).toString()});
    }
    const QVector<DerivedTable> &tables = DerivedTables();
    for (int i = 0; i < tables.size(); ++i) {
        if (!only.isEmpty() && !only.contains(QLatin1String(tables.at(i).table)))
            continue;
        bool found = false;
        for (const QString &trigger : tables.at(i).triggers) {
            const auto it = existing.constFind(trigger.toCaseFolded());
            if (it == existing.constEnd())
                continue;  // an older schema without it
            QString name = it->first;
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            drops.append(QStringLiteral("DROP TRIGGER \"") + name + QLatin1Char('"'));
            m_creates.append(it->second);
            found = true;
        }
        if (found)
            m_suspended.append(i);
    }
    for (const QString &drop : std::as_const(drops))
        m_conn.run(drop);
}

void DerivedTablesSuspended::finish()
{
    for (int i : std::as_const(m_suspended))
        RefillDerivedTable(m_conn, DerivedTables().at(i));
    putBack();
}

void DerivedTablesSuspended::putBack()
{
    for (const QString &create : std::as_const(m_creates))
        m_conn.run(create);
    m_creates.clear();
    m_suspended.clear();
}
