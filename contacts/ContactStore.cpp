/*
 * Deletes a contact in one transaction, then refreshes the open cursors, and reads a sponsor's
 * downline in pages by id.
 */
#include "contacts/ContactStore.h"

#include "data/DataModuleUnit.h"

#include <QSqlQuery>

void DeleteContactRecord(Tdm &dm, int id)
{
    {
        // The inner block ends this guard before the cursors refresh; an exception skips the
        // refresh.
        TransactionGuard transaction(dm.AdsConnection1);
        dm.DeleteContactData(id);
        dm.AdsConnection1.run(QStringLiteral("DELETE FROM people_x WHERE people_id = ?"), {id});
        dm.AdsConnection1.run(QStringLiteral("DELETE FROM people WHERE id = ?"), {id});
        transaction.commit();
    }
    // The cursors forget the rows that are gone.
    for (TableCursor *c : {&dm.dmTPeople, &dm.dmTPeopleX1, &dm.dmTPeopleX2})
        if (c->isActive())
            c->refresh();
}

QVector<DownlineEntry> ReadDownlineLevel(Tdm &dm, int id, qint64 afterId, int limit)
{
    QVector<DownlineEntry> level;
    try {
        // SQLite takes the default limit of -1 as no limit; for the next page, pass the last id
        // received as afterId.
        QSqlQuery q = dm.AdsConnection1.run(
            QStringLiteral("SELECT p.id, p.c1_lname, p.c1_fname, "
                           "(SELECT COUNT(*) FROM people c WHERE c.sponsor_id = p.id) FROM people p "
                           "WHERE p.sponsor_id = ? AND p.id > ? ORDER BY p.id LIMIT ?"),
            {id, afterId, limit});
        while (q.next())
            level.append({trimRight(q.value(1).toString()) + QLatin1Char(',') + trimRight(q.value(2).toString()),
                          q.value(0).toInt(), q.value(3).toInt()});
    } catch (const DbError &) {
        // Drops rows read before the error, so the caller gets no half-read page.
        level.clear();
    }
    return level;
}
