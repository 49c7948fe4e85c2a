#include "data/TicklerCounts.h"

#include "data/Engine.h"
#include "data/OccasionDays.h"

#include <QSqlQuery>

#include <QStringList>

namespace {

// Functions, not QString constants: the upgrade steps are built during static
// initialisation, when another file's constants may not be built yet.
QString birthdateColumn() { return QStringLiteral("birthdate"); }
QString anniversaryColumn() { return QStringLiteral("anniversary"); }

// Whether an open activity (given as old or new) belongs to no contact or to no type.
QString orphanActivity(const QString &row)
{
    return QStringLiteral("(%1.completed = 0 AND (NOT EXISTS (SELECT 1 FROM people WHERE id = %1.contact_id) OR "
                          "NOT EXISTS (SELECT 1 FROM tickle_type WHERE id = %1.tickletype_id)))")
        .arg(row);
}

}  // namespace

QString TicklerCountsSchema()
{
    QStringList s;
    s << QStringLiteral("CREATE TABLE IF NOT EXISTS occasioncounts (kind INTEGER NOT NULL, day TEXT NOT NULL, "
                        "people INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (kind, day));")
      << QStringLiteral(
             "CREATE TABLE IF NOT EXISTS orphancounts (kind TEXT PRIMARY KEY, n INTEGER NOT NULL DEFAULT 0);")
      // The open activities of each contact, for the orphan counts' contact triggers. Both
      // columns of their condition lead the index, so the engine prefers it to the open
      // activities by date.
      << QStringLiteral(
             "CREATE INDEX IF NOT EXISTS tickle_open_contact ON tickle (contact_id, completed, tickletype_id) "
             "WHERE completed = 0;");
    return s.join(QLatin1Char('\n'));
}

QString OccasionCountsRefill()
{
    const QString birthday = OccasionDayExpr(birthdateColumn());
    const QString anniversary = OccasionDayExpr(anniversaryColumn());
    return QStringLiteral("DELETE FROM occasioncounts;\n"
                          "INSERT INTO occasioncounts (kind, day, people) "
                          "SELECT 0, %1, COUNT(*) FROM people_x WHERE %1 IS NOT NULL GROUP BY %1 "
                          "UNION ALL SELECT 1, %2, COUNT(DISTINCT people_id) FROM people_x WHERE %2 IS NOT NULL "
                          "AND people_id IS NOT NULL GROUP BY %2;")
        .arg(birthday, anniversary);
}

QString OrphanCountsRefill()
{
    return QStringLiteral("DELETE FROM orphancounts;\n"
                          "INSERT INTO orphancounts (kind, n) "
                          "SELECT 'profiles', COUNT(*) FROM people_x x WHERE NOT EXISTS (SELECT 1 FROM people p WHERE "
                          "p.id = x.people_id) "
                          "UNION ALL SELECT 'activities', COUNT(*) FROM tickle t WHERE %1;")
        .arg(orphanActivity(QStringLiteral("t")));
}

QString DueCountsSchema()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS duecounts (day, n INTEGER NOT NULL DEFAULT 0);\n"
                          "CREATE INDEX IF NOT EXISTS duecounts_day ON duecounts (day);");
}

QString DueCountsRefill()
{
    return QStringLiteral("DELETE FROM duecounts;\n"
                          "INSERT INTO duecounts (day, n) SELECT date, COUNT(*) FROM tickle WHERE completed = 0 AND "
                          "priority = 0 GROUP BY date;");
}

bool OrphansMayExist(const Connection &conn, const QString &kind)
{
    QSqlQuery q = conn.run(QStringLiteral("SELECT n FROM orphancounts WHERE kind = ?"), {kind});
    return !q.next() || q.value(0).isNull() || q.value(0).toLongLong() != 0;
}
