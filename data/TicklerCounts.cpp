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

// Adds delta to the count of a kind and day; the day is the value of dayExpr over the row
// (old or new). A day that is no date of the calendar counts nowhere. An anniversary counts
// once per contact: only when no other profile of the contact holds the same day, found
// through the index people_x_anniversary_day.
QString occasionStep(int kind, const QString &row, int delta, const QString &when = QString())
{
    const bool birthday = kind == 0;
    const QString day = OccasionDayExpr(birthday ? birthdateColumn() : anniversaryColumn(), row);
    QString sql =
        QStringLiteral("INSERT INTO occasioncounts (kind, day, people) SELECT %1, d, %2 FROM (SELECT %3 AS d) "
                       "WHERE d IS NOT NULL")
            .arg(kind)
            .arg(delta)
            .arg(day);
    if (!birthday)
        sql += QStringLiteral(" AND %1.people_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM people_x WHERE %2 = d AND "
                              "people_id = %1.people_id AND id <> %1.id)")
                   .arg(row, OccasionDayExpr(anniversaryColumn()));
    if (!when.isEmpty())
        sql += QStringLiteral(" AND ") + when;
    return sql + QStringLiteral(" ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people;");
}

// Whether an open activity (given as old or new) belongs to no contact or to no type.
QString orphanActivity(const QString &row)
{
    return QStringLiteral("(%1.completed = 0 AND (NOT EXISTS (SELECT 1 FROM people WHERE id = %1.contact_id) OR "
                          "NOT EXISTS (SELECT 1 FROM tickle_type WHERE id = %1.tickletype_id)))")
        .arg(row);
}

QString flag(const QString &condition) { return QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(condition); }

QString orphanProfile(const QString &row)
{
    return flag(QStringLiteral("NOT EXISTS (SELECT 1 FROM people WHERE id = %1.people_id)").arg(row));
}

// The profiles and the open activities with a type that belong to the contact id: those
// that lose their contact when it goes, or find it when it comes.
QString profilesOf(const QString &id)
{
    return QStringLiteral("(SELECT COUNT(*) FROM people_x WHERE people_id = %1)").arg(id);
}
QString typedActivitiesOf(const QString &id)
{
    return QStringLiteral("(SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND t.contact_id = %1 AND "
                          "EXISTS (SELECT 1 FROM tickle_type y WHERE y.id = t.tickletype_id))")
        .arg(id);
}
// The open activities with a contact that are of the type id. The "+" keeps the engine on
// the open activities' index (a few rows) instead of every activity of the type.
QString ownedActivitiesOf(const QString &id)
{
    return QStringLiteral("(SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND +t.tickletype_id = %1 AND "
                          "EXISTS (SELECT 1 FROM people p WHERE p.id = t.contact_id))")
        .arg(id);
}

QString add(const QString &kind, const QString &delta)
{
    return QStringLiteral("UPDATE orphancounts SET n = n + %1 WHERE kind = '%2';").arg(delta, kind);
}

}  // namespace

QString TicklerCountsSchema()
{
    const QString newBirthday = OccasionDayExpr(birthdateColumn(), QStringLiteral("new"));
    const QString oldBirthday = OccasionDayExpr(birthdateColumn(), QStringLiteral("old"));
    const QString newAnniversary = OccasionDayExpr(anniversaryColumn(), QStringLiteral("new"));
    const QString oldAnniversary = OccasionDayExpr(anniversaryColumn(), QStringLiteral("old"));
    // Only what moved is counted again: an anniversary's check for another profile of the
    // contact on its day would see the row itself again when its id changed too.
    const QString birthdayMoved = QStringLiteral("(%1) IS NOT (%2)").arg(oldBirthday, newBirthday);
    const QString anniversaryMoved =
        QStringLiteral("((%1) IS NOT (%2) OR old.people_id IS NOT new.people_id)").arg(oldAnniversary, newAnniversary);
    QStringList s;
    s << QStringLiteral("CREATE TABLE IF NOT EXISTS occasioncounts (kind INTEGER NOT NULL, day TEXT NOT NULL, "
                        "people INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (kind, day));")
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS occasioncounts_added AFTER INSERT ON people_x BEGIN ")
             + occasionStep(0, QStringLiteral("new"), 1) + occasionStep(1, QStringLiteral("new"), 1)
             + QStringLiteral(" END;")
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS occasioncounts_removed AFTER DELETE ON people_x BEGIN ")
             + occasionStep(0, QStringLiteral("old"), -1) + occasionStep(1, QStringLiteral("old"), -1)
             + QStringLiteral(" END;")
      // A changed row leaves its old days and joins its new ones; the anniversary also moves
      // with its contact.
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS occasioncounts_changed AFTER UPDATE OF people_id, birthdate, "
                        "anniversary ON people_x WHEN %1 OR %2 BEGIN ")
                 .arg(birthdayMoved, anniversaryMoved)
             + occasionStep(0, QStringLiteral("old"), -1, birthdayMoved)
             + occasionStep(0, QStringLiteral("new"), 1, birthdayMoved)
             + occasionStep(1, QStringLiteral("old"), -1, anniversaryMoved)
             + occasionStep(1, QStringLiteral("new"), 1, anniversaryMoved) + QStringLiteral(" END;")
      << QStringLiteral(
             "CREATE TABLE IF NOT EXISTS orphancounts (kind TEXT PRIMARY KEY, n INTEGER NOT NULL DEFAULT 0);")
      // The open activities of each contact, for the contact triggers below. Both columns of
      // their condition lead the index, so the engine prefers it to the open activities by date.
      << QStringLiteral(
             "CREATE INDEX IF NOT EXISTS tickle_open_contact ON tickle (contact_id, completed, tickletype_id) "
             "WHERE completed = 0;")
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_profile_added AFTER INSERT ON people_x BEGIN %1 END;")
             .arg(add(QStringLiteral("profiles"), orphanProfile(QStringLiteral("new"))))
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_profile_removed AFTER DELETE ON people_x BEGIN %1 END;")
             .arg(add(QStringLiteral("profiles"), QStringLiteral("-") + orphanProfile(QStringLiteral("old"))))
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS orphancounts_profile_moved AFTER UPDATE OF people_id ON people_x "
                        "WHEN old.people_id IS NOT new.people_id BEGIN %1 END;")
             .arg(add(QStringLiteral("profiles"), orphanProfile(QStringLiteral("new")) + QStringLiteral(" - ")
                                                      + orphanProfile(QStringLiteral("old"))))
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_contact_added AFTER INSERT ON people BEGIN %1 %2 END;")
             .arg(add(QStringLiteral("profiles"), QStringLiteral("-") + profilesOf(QStringLiteral("new.id"))),
                  add(QStringLiteral("activities"), QStringLiteral("-") + typedActivitiesOf(QStringLiteral("new.id"))))
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_contact_removed AFTER DELETE ON people BEGIN %1 %2 END;")
             .arg(add(QStringLiteral("profiles"), profilesOf(QStringLiteral("old.id"))),
                  add(QStringLiteral("activities"), typedActivitiesOf(QStringLiteral("old.id"))))
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS orphancounts_contact_renumbered AFTER UPDATE OF id ON people "
                        "WHEN old.id IS NOT new.id BEGIN %1 %2 END;")
             .arg(add(QStringLiteral("profiles"), profilesOf(QStringLiteral("old.id")) + QStringLiteral(" - ")
                                                      + profilesOf(QStringLiteral("new.id"))),
                  add(QStringLiteral("activities"), typedActivitiesOf(QStringLiteral("old.id")) + QStringLiteral(" - ")
                                                        + typedActivitiesOf(QStringLiteral("new.id"))))
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS orphancounts_activity_added AFTER INSERT ON tickle WHEN %1 "
                        "BEGIN %2 END;")
             .arg(orphanActivity(QStringLiteral("new")), add(QStringLiteral("activities"), QStringLiteral("1")))
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS orphancounts_activity_removed AFTER DELETE ON tickle WHEN %1 "
                        "BEGIN %2 END;")
             .arg(orphanActivity(QStringLiteral("old")), add(QStringLiteral("activities"), QStringLiteral("-1")))
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_activity_changed AFTER UPDATE OF contact_id, "
             "tickletype_id, completed ON tickle WHEN old.contact_id IS NOT new.contact_id OR "
             "old.tickletype_id IS NOT new.tickletype_id OR old.completed IS NOT new.completed BEGIN %1 END;")
             .arg(add(QStringLiteral("activities"), flag(orphanActivity(QStringLiteral("new"))) + QStringLiteral(" - ")
                                                        + flag(orphanActivity(QStringLiteral("old")))))
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_type_added AFTER INSERT ON tickle_type BEGIN %1 END;")
             .arg(add(QStringLiteral("activities"), QStringLiteral("-") + ownedActivitiesOf(QStringLiteral("new.id"))))
      << QStringLiteral(
             "CREATE TRIGGER IF NOT EXISTS orphancounts_type_removed AFTER DELETE ON tickle_type BEGIN %1 END;")
             .arg(add(QStringLiteral("activities"), ownedActivitiesOf(QStringLiteral("old.id"))))
      << QStringLiteral("CREATE TRIGGER IF NOT EXISTS orphancounts_type_renumbered AFTER UPDATE OF id ON tickle_type "
                        "WHEN old.id IS NOT new.id BEGIN %1 END;")
             .arg(add(QStringLiteral("activities"), ownedActivitiesOf(QStringLiteral("old.id")) + QStringLiteral(" - ")
                                                        + ownedActivitiesOf(QStringLiteral("new.id"))));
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
    // A date is looked up with IS, so that the activities without a date share one row. The
    // row is made before it is counted up; it goes when its count falls to 0.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS duecounts (day, n INTEGER NOT NULL DEFAULT 0);\n"
        "CREATE INDEX IF NOT EXISTS duecounts_day ON duecounts (day);\n"
        "CREATE TRIGGER IF NOT EXISTS duecounts_added AFTER INSERT ON tickle WHEN new.completed = 0 AND "
        "new.priority = 0 BEGIN "
        "INSERT INTO duecounts (day, n) SELECT new.date, 0 WHERE NOT EXISTS (SELECT 1 FROM duecounts WHERE day IS "
        "new.date); "
        "UPDATE duecounts SET n = n + 1 WHERE day IS new.date; END;\n"
        "CREATE TRIGGER IF NOT EXISTS duecounts_removed AFTER DELETE ON tickle WHEN old.completed = 0 AND "
        "old.priority = 0 BEGIN "
        "UPDATE duecounts SET n = n - 1 WHERE day IS old.date; "
        "DELETE FROM duecounts WHERE day IS old.date AND n <= 0; END;\n"
        "CREATE TRIGGER IF NOT EXISTS duecounts_changed AFTER UPDATE OF completed, priority, date ON tickle WHEN "
        "(old.completed = 0 AND old.priority = 0) OR (new.completed = 0 AND new.priority = 0) BEGIN "
        "UPDATE duecounts SET n = n - 1 WHERE day IS old.date AND old.completed = 0 AND old.priority = 0; "
        "DELETE FROM duecounts WHERE day IS old.date AND n <= 0; "
        "INSERT INTO duecounts (day, n) SELECT new.date, 0 WHERE new.completed = 0 AND new.priority = 0 AND "
        "NOT EXISTS (SELECT 1 FROM duecounts WHERE day IS new.date); "
        "UPDATE duecounts SET n = n + 1 WHERE day IS new.date AND new.completed = 0 AND new.priority = 0; END;");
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
