// Creating the databases (installation script) and connecting to them (schema versions).
#include "data/DataModuleUnit.h"
#include "data/FieldOrder.h"
#include "data/NameOrder.h"
#include "data/OccasionDays.h"
#include "tests/support/TestHarness.h"

#include <QSqlQuery>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <functional>

namespace {

// Checks that a database upgraded from an older version, or made by the installation script, ends
// up equal to a new one. An older database is imitated by taking a current one, dropping what that
// version lacked and lowering its user_version; Tdm::Connect then upgrades it. The comparison
// reads sqlite_master, which lists the tables, indexes and triggers, and in several tests the rows
// as well. The raw connection that prepares a file is closed before Connect opens it. Further
// tests cover databases that Connect must refuse and the script's file permissions, repeat runs
// and errors.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setUserVersion(const QString &path, int version)
{
    Connection c;
    c.open(path);
    c.run(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Qt reports the owner's rights and those of the current user separately. For a file owned by
// whoever runs the test both sets appear, so read and write for the owner alone means these four
// flags.
constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
constexpr auto kAnyGroupOrOther =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Writes the same rows into a fresh database and into one that makeOlder turned back into
// an older version, opens the older one (which upgrades it), and checks that its catalogue
// and the rows of 'counts' equal the fresh one's. The fresh database is 'reference', left
// open in 'ref'.
void upgradedEqualsFresh(int olderVersion, const QString &data, const QString &counts,
                         const std::function<void(Connection &)> &makeOlder, TestProgram &reference, Connection &ref)
{
    TestProgram older;
    // Both reference and ref belong to the caller, so the connection stays usable after the return
    // for checks of exact values.
    ref.open(reference.databasePath());
    // Qt's SQLite driver runs one statement per call, so the script is split first.
    for (const QString &statement : splitSqlScript(data))
        ref.run(statement);
    {
        // The block closes this connection before Connect opens the same file below.
        Connection c;
        c.open(older.databasePath());
        makeOlder(c);
        // A failed QCOMPARE inside makeOlder returns from the lambda alone, so the failure has to
        // be looked up here.
        if (QTest::currentTestFailed())
            return;
        // The rows go in after makeOlder has removed the newer tables and triggers. Whatever is
        // derived from them must therefore come from the upgrade itself, while in the reference
        // the triggers worked it out.
        for (const QString &statement : splitSqlScript(data))
            c.run(statement);
        // Connect decides from this number which steps to run, so it must match what makeOlder
        // removed.
        c.run(QStringLiteral("PRAGMA user_version = %1").arg(olderVersion));
    }
    Tdm module;
    module.Connect(older.databasePath());
    QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
    // The sql column makes the comparison cover the text of the definitions, so an upgrade step
    // must create its objects in the same words as the script for new databases. Sorting by name
    // removes the order of creation.
    const QString catalogue = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    QCOMPARE(SqlRows(module.AdsConnection1, catalogue), SqlRows(ref, catalogue));
    QCOMPARE(SqlRows(module.AdsConnection1, counts), SqlRows(ref, counts));
}

}  // namespace

// The tests share no fixture: each makes its own TestProgram, and the upgrade tests a second one
// as the other side of the comparison.
class TestDatabase : public QObject {
    Q_OBJECT

    // Runs the installation script on folder; returns its exit code.
    int makeDb(const QString &folder, QString *errors = nullptr)
    {
        QProcess p;
        // The script is handed to bash as an argument, so it needs no execute permission of its
        // own.
        p.start(QStringLiteral("bash"), {QStringLiteral(VRN_MAKE_DB), folder});
        p.waitForFinished(60000);
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        // A script that was killed by a signal gives -1, which cannot be confused with the exit
        // code 0 of success.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private Q_SLOTS:
    void newerSchemaIsRefusedAndLeftAlone()
    {
        TestProgram program;
        setUserVersion(program.databasePath(), kSchemaVersion + 1);
        const QByteArray before = contents(program.databasePath());
        Tdm module;
        // The exception is caught by hand because its text is examined too: it must tell the user
        // that a newer version made the database.
        try {
            module.Connect(program.databasePath());
            QFAIL("connected to a newer database");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("This database was made by a newer version of Vantorel")),
                     qPrintable(e.text()));
        }
        QVERIFY(!module.Connected());
        // The files are compared byte by byte, so a refused database may not even have its header
        // touched.
        QCOMPARE(contents(program.databasePath()), before);
    }

    void unversionedDatabaseIsTakenAsTheFirstVersion()
    {
        TestProgram program;
        // 0 is what SQLite reports for a file whose version was never set. This file already holds
        // the full current schema under that number, so the upgrade must also cope with finding
        // its tables, indexes and triggers in place.
        setUserVersion(program.databasePath(), 0);
        Tdm module;
        module.Connect(program.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
    }

    // The triggers of a new database and of one upgraded from before a trigger family are
    // the statements of the family files, by name and text: each family is written once.
    void upgradedAndFreshHoldTheFamiliesTriggers_data()
    {
        QTest::addColumn<int>("olderVersion");
        QTest::addColumn<QString>("dropped");  // the triggers the older version lacks (LIKE)
        QTest::newRow("before the name order") << 4 << "%";
        // The leading o keeps the duecounts triggers out of the match; they came with the next
        // version and have their own test.
        QTest::newRow("before the tickler counts") << 6 << "o%counts_%";
        QTest::newRow("before the field order") << 7 << "orderkeys_%";
        // Narrower than the row above: it drops the orderkeys triggers for contacts and leaves the
        // rest of that family in place.
        QTest::newRow("before the contacts' field order triggers") << 8 << "orderkeys_contact_%";
    }
    void upgradedAndFreshHoldTheFamiliesTriggers()
    {
        QFETCH(int, olderVersion);
        QFETCH(QString, dropped);
        // The expected list is built from the trigger files in the program's resources, not copied
        // into the test, so a new trigger there is covered without a change here.
        QStringList expected;
        const QDir families(QStringLiteral(":/sql/triggers"));
        const QRegularExpression head(QStringLiteral("^CREATE TRIGGER IF NOT EXISTS (\\w+)"));
        for (const QString &file : families.entryList(QDir::Files, QDir::Name)) {
            QFile f(families.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (QString statement : splitSqlScript(QString::fromUtf8(f.readAll()))) {
                const QRegularExpressionMatch m = head.match(statement);
                QVERIFY2(m.hasMatch(), qPrintable(statement));
                // SQLite leaves "IF NOT EXISTS" out of the text it stores in sqlite_master, so the
                // words are taken out of the file's statement before the two are compared.
                statement.replace(0, int(qstrlen("CREATE TRIGGER IF NOT EXISTS ")), QStringLiteral("CREATE TRIGGER "));
                // Name, bar and statement, the same shape that the query below builds from
                // sqlite_master.
                expected.append(m.captured(1) + QLatin1Char('|') + statement);
            }
        }
        // The statements were gathered file by file, while the query returns them by name.
        expected.sort();
        const QString triggers =
            QStringLiteral("SELECT name || '|' || sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
        TestProgram fresh, older;
        {
            Connection c;
            c.open(older.databasePath());
            QSqlQuery q = c.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE ?"),
                                {dropped});
            // All names are read before the first DROP, so the query is not still reading
            // sqlite_master while the loop changes it.
            QStringList names;
            while (q.next())
                names.append(q.value(0).toString());
            // A pattern that matched no trigger would leave the database complete, and the test
            // would pass without an upgrade having added anything.
            QVERIFY(!names.isEmpty());
            for (const QString &name : std::as_const(names))
                c.run(QStringLiteral("DROP TRIGGER ") + name);
            c.run(QStringLiteral("PRAGMA user_version = %1").arg(olderVersion));
        }
        Connection ref;
        ref.open(fresh.databasePath());
        // The fresh database is held against the files first, so a failure here points at the
        // creation script and one at the end at the upgrade.
        QCOMPARE(SqlRows(ref, triggers), expected);
        Tdm module;
        module.Connect(older.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        QCOMPARE(SqlRows(module.AdsConnection1, triggers), expected);
    }

    // A database of version 2 lacks the indexes the tickler reads through; connecting adds
    // them, so its catalogue is then that of a new database.
    void secondVersionDatabaseGainsTheTicklerIndexes()
    {
        TestProgram older, reference;
        {
            Connection c;
            c.open(older.databasePath());
            for (const char *index : {"tickle_open", "people_x_birthday", "people_x_anniversary"})
                c.run(QStringLiteral("DROP INDEX ") + QLatin1String(index));
            c.run(QStringLiteral("PRAGMA user_version = 2"));
        }
        Tdm module;
        module.Connect(older.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        // This comparison covers type, name and table, but not the text of the definitions, which
        // the tests for later versions include.
        const QString catalogue = QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY name");
        Connection ref;
        ref.open(reference.databasePath());
        QCOMPARE(SqlRows(module.AdsConnection1, catalogue), SqlRows(ref, catalogue));
    }

    // A database of an older version lacks the indexes added since; connecting adds them, so
    // its catalogue is then that of a new database.
    void olderDatabaseGainsTheIndexesOfItsVersion_data()
    {
        QTest::addColumn<int>("version");
        // Both rows start from version 5 but drop different indexes, so a failure shows which
        // group the upgrade did not restore.
        QTest::addColumn<QStringList>("indexes");  // added by the step from that version
        QTest::newRow("5: order totals by contact") << 5 << QStringList{"orders_contact_total"};
        QTest::newRow("5: the tickler's and the weekly chart's")
            << 5
            << QStringList{"tickle_done_type", "tickle_open_rows", "people_x_birthday_day", "people_x_anniversary_day"};
    }
    void olderDatabaseGainsTheIndexesOfItsVersion()
    {
        QFETCH(int, version);
        QFETCH(QStringList, indexes);
        TestProgram older, reference;
        {
            Connection c;
            c.open(older.databasePath());
            for (const QString &index : indexes)
                c.run(QStringLiteral("DROP INDEX ") + index);
            c.run(QStringLiteral("PRAGMA user_version = %1").arg(version));
        }
        Tdm module;
        module.Connect(older.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        const QString catalogue = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
        Connection ref;
        ref.open(reference.databasePath());
        QCOMPARE(SqlRows(module.AdsConnection1, catalogue), SqlRows(ref, catalogue));
    }

    // A database of version 6 lacks the tickler's kept counts; connecting adds the tables,
    // index and triggers as a new database has them, and counts what the data already holds.
    void sixthVersionDatabaseGainsTheTicklerCounts()
    {
        // Contact 9 has no row in people, so profile 23 and tickle rows 2 and 3 are orphans. The
        // profiles also bring in two people sharing a day, a 29 February, a month 13 and empty
        // anniversaries, and the upgrade must treat them just as the triggers do.
        const QString data =
            QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (2, 'Adams'), (3, 'Brown');"
                           "INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary) VALUES "
                           "(20, 2, 1, '1970-03-10', '1995-06-01'), (21, 2, 0, '1971-03-10', '1995-06-01'), "
                           "(22, 3, 1, '1988-02-29', NULL), (23, 9, 1, '1990-13-01', NULL);"
                           "INSERT INTO tickle (id, contact_id, tickletype_id, completed) VALUES (1, 2, 1, 0), (2, 9, "
                           "1, 0), (3, 9, 1, 1)");
        // One query reads both count tables, told apart by 'o' and 'd'. UNION ALL needs equal
        // numbers of columns, so day and people are joined into one text.
        const QString counts =
            QStringLiteral("SELECT 'o', kind, n FROM orphancounts UNION ALL "
                           "SELECT 'd', kind, day || ':' || people FROM occasioncounts ORDER BY 1, 2, 3");
        TestProgram reference;
        Connection ref;
        upgradedEqualsFresh(
            6, data, counts,
            [](Connection &c) {
                for (const char *drop : {"TABLE occasioncounts", "TABLE orphancounts", "INDEX tickle_open_contact"})
                    c.run(QStringLiteral("DROP ") + QLatin1String(drop));
                // Dropping the count tables does not remove triggers that sit on other tables and
                // write into them. Left in place, they would make the inserts of the test data
                // fail on the missing tables.
                QSqlQuery triggers =
                    c.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND "
                                         "(name LIKE 'occasioncounts%' OR name LIKE 'orphancounts%')"));
                QStringList names;
                while (triggers.next())
                    names << triggers.value(0).toString();
                // Guards the name patterns: a trigger added to either family, or renamed out of
                // the pattern, shows up here first.
                QCOMPARE(names.size(), 15);
                for (const QString &name : std::as_const(names))
                    c.run(QStringLiteral("DROP TRIGGER ") + name);
            },
            reference, ref);
        // A QCOMPARE that fails in the helper returns from the helper alone, so the test has to
        // stop itself before using ref.
        if (QTest::currentTestFailed())
            return;
        // Both kinds come out at 1 although three rows point at contact 9: the completed tickle
        // row adds nothing.
        QCOMPARE(SqlRows(ref, QStringLiteral("SELECT n FROM orphancounts ORDER BY kind")), QStringList({"1", "1"}));
    }

    void seventhVersionDatabaseGainsTheDueCounts()
    {
        // Two open rows on 10 March count as 2. The completed row 3 and row 4 with priority 1 are
        // not counted, and the two rows without a day differ on purpose, one NULL and one an empty
        // string.
        const QString data = QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date) VALUES "
            "(1, 2, 1, 0, 0, '2026-03-10'), (2, 9, 1, 0, 0, '2026-03-10'), (3, 2, 1, 1, 0, '2026-03-10'), "
            "(4, 2, 1, 0, 1, '2026-03-11'), (5, 2, 1, 0, 0, NULL), (6, 2, 1, 0, 0, '')");
        // quote() keeps the two kinds of missing day apart: NULL is shown as NULL and an empty
        // string as ''.
        const QString counts = QStringLiteral("SELECT quote(day), n FROM duecounts ORDER BY 1");
        TestProgram reference;
        Connection ref;
        upgradedEqualsFresh(
            7, data, counts,
            [](Connection &c) {
                for (const char *drop : {"TRIGGER duecounts_added", "TRIGGER duecounts_removed",
                                         "TRIGGER duecounts_changed", "TABLE duecounts"})
                    c.run(QStringLiteral("DROP ") + QLatin1String(drop));
            },
            reference, ref);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(SqlRows(ref, counts), QStringList({"''|1", "'2026-03-10'|2", "NULL|1"}));
    }

    // A version 7 database gains the search's stored field order, with the very statements a
    // new database holds, and keeps it in step from then on.
    void seventhVersionDatabaseGainsTheFieldOrder()
    {
        TestProgram older, reference;
        {
            Connection c;
            c.open(older.databasePath());
            c.run(QStringLiteral("DROP TABLE orderkeys"));
            c.run(QStringLiteral("DROP TABLE orderfields"));
            // These six triggers sit on tables other than the two just dropped, so they are still
            // there and must go before the rows below are inserted.
            QSqlQuery triggers = c.run(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'orderkeys%'"));
            QStringList names;
            while (triggers.next())
                names << triggers.value(0).toString();
            QCOMPARE(names.size(), 6);
            for (const QString &name : std::as_const(names))
                c.run(QStringLiteral("DROP TRIGGER ") + name);
            // Contact and profile are stored while no trigger is watching, so their sort key has
            // to come from the refresh further down.
            c.run(QStringLiteral("INSERT INTO people (id, c1_lname, home_city) VALUES (2, 'Adams', 'Salem')"));
            c.run(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary) VALUES (20, 2, 1)"));
            c.run(QStringLiteral("PRAGMA user_version = 7"));
        }
        // The key is bytes, so it is written into the query as a blob literal, X'...' in hex. The
        // query returns whether the stored key equals it: "1|20|1" means field 1, profile 20,
        // equal.
        Tdm module;
        module.Connect(older.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        Connection ref;
        ref.open(reference.databasePath());
        const QString catalogue = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
        QCOMPARE(SqlRows(module.AdsConnection1, catalogue), SqlRows(ref, catalogue));
        QCOMPARE(RefreshFieldOrder(module.AdsConnection1, QStringLiteral("people.\"home_city\"")), 1);
        QCOMPARE(
            SqlRows(module.AdsConnection1,
                    QStringLiteral("SELECT field_id, profile_id, sortkey = ? FROM orderkeys")
                        .replace(QLatin1String("?"),
                                 QLatin1String("X'") + QString::fromLatin1(TextSortKey(QStringLiteral("Salem")).toHex())
                                     + QLatin1Char('\''))),
            QStringList{QStringLiteral("1|20|1")});
    }

    // A version 8 database gets the field order's contact triggers that seek a contact's keys,
    // the very statements a new database holds, in place of those that walked every key.
    void eighthVersionDatabaseGetsTheContactTriggersThatSeekTheirKeys()
    {
        // The order of the statements matters. With the field registered first, inserting the
        // profiles makes the triggers create their key rows, which the script itself never
        // inserts. All keys are then set to X'41', and the change of contact 2's city must clear
        // just the key of its profile 20.
        const QString data = QStringLiteral(
            "INSERT INTO orderfields (id, field) VALUES (1, 'people.\"home_city\"');"
            "INSERT INTO people (id, c1_lname, home_city) VALUES (2, 'Adams', 'Salem'), (3, 'Brown', 'Oslo');"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (20, 2, 1), (30, 3, 1);"
            "UPDATE orderkeys SET sortkey = X'41';"
            "UPDATE people SET home_city = 'Rome' WHERE id = 2");
        const QString keys = QStringLiteral("SELECT field_id, profile_id, quote(sortkey) FROM orderkeys ORDER BY 2");
        TestProgram reference;
        Connection ref;
        upgradedEqualsFresh(
            8, data, keys,
            [](Connection &c) {
                // Version 8's triggers, whose "sortkey IS NOT NULL" let the engine read the order index.
                const auto mark = [](const char *which) {
                    // Builds one statement of a trigger body, with new.id or old.id as the
                    // contact. It clears the sort keys of that contact's profiles, NULL marking a
                    // key as out of date.
                    return QStringLiteral(
                               "UPDATE orderkeys SET sortkey = NULL WHERE field_id IN (SELECT id FROM orderfields) "
                               "AND profile_id IN (SELECT id FROM people_x WHERE people_id = %1) "
                               "AND sortkey IS NOT NULL;")
                        .arg(QLatin1String(which));
                };
                for (const char *name :
                     {"orderkeys_contact_added", "orderkeys_contact_removed", "orderkeys_contact_changed"})
                    c.run(QStringLiteral("DROP TRIGGER ") + QLatin1String(name));
                c.run("CREATE TRIGGER orderkeys_contact_added AFTER INSERT ON people BEGIN " + mark("new.id") + " END");
                c.run("CREATE TRIGGER orderkeys_contact_removed AFTER DELETE ON people BEGIN " + mark("old.id")
                      + " END");
                // An update may change the id itself, so the profiles of the old id and of the new
                // one are both marked.
                c.run("CREATE TRIGGER orderkeys_contact_changed AFTER UPDATE ON people BEGIN " + mark("old.id") + " "
                      + mark("new.id") + " END");
            },
            reference, ref);
        if (QTest::currentTestFailed())
            return;
        // Contact 3 was not changed, so profile 30 keeps X'41'; a trigger that cleared too much
        // would show NULL there as well.
        QCOMPARE(SqlRows(ref, keys), QStringList({"1|20|NULL", "1|30|X'41'"}));
    }

    // A database of version 9 gains the follow-up plans', greetings' and parties' tables and
    // the plans and greetings that come with the program, the same as a new database has them, with their key counters in step.
    void ninthVersionDatabaseGainsThePlans()
    {
        const QString data = QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (2, 'Adams')");
        // Four sources in one result, told apart by the first column: plans, their steps,
        // greetings and the key counters. Columns are joined with slashes so that each part has
        // four.
        const QString rows = QStringLiteral(
            "SELECT 'plan', id, name, kind FROM plans UNION ALL SELECT 'step', id, plan_id || '/' || line, "
            "months || '/' || days || '/' || tickletype_id || '/' || note FROM plansteps UNION ALL "
            "SELECT 'greeting', id, occasion, subject || body FROM greetings UNION ALL "
            "SELECT 'key', tablename, lastvalue, '' FROM lastvalues WHERE tablename LIKE 'plan%' OR tablename IN "
            "('keepintouch', 'greetings', 'parties', 'partyguests', 'partyorders') ORDER BY 1, 2");
        TestProgram reference;
        Connection ref;
        upgradedEqualsFresh(
            9, data, rows,
            [](Connection &c) {
                for (const char *table : {"plans", "plansteps", "planruns", "planactivities", "keepintouch",
                                          "greetings", "parties", "partyguests", "partyorders"})
                    c.run(QStringLiteral("DROP TABLE ") + QLatin1String(table));
                // The counters are rows in lastvalues, which dropping the tables does not touch,
                // so they are deleted separately for the upgrade to put back.
                c.run(QStringLiteral(
                    "DELETE FROM lastvalues WHERE tablename LIKE 'plan%' OR tablename IN ('keepintouch', "
                    "'greetings', 'parties', 'partyguests', 'partyorders')"));
            },
            reference, ref);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(SqlRows(ref, QStringLiteral("SELECT COUNT(*) FROM plans")), QStringList{"4"});
        // The counter holds the last key handed out, so with 8 here the next plan step gets 9 and
        // does not collide with those supplied.
        QCOMPARE(SqlRows(ref, QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = 'plansteps'")),
                 QStringList{"8"});
    }

    // The tickler counts birthdays and anniversaries through the indexes on the expression
    // it writes: the schema's indexes must hold that very expression.
    void occasionCountsReadTheirIndexes()
    {
        TestProgram program;
        Connection c;
        c.open(program.databasePath());
        for (const char *column : {"birthdate", "anniversary"}) {
            // SQLite uses an index on an expression just when the query contains the same
            // expression. The query is built with OccasionDayExpr, so an expression that no longer
            // matches the schema shows up as a plan without the index, where the counts would
            // still be right but slow.
            const QString plan =
                SqlRows(c, QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM people_x WHERE %1 = '03-10'")
                               .arg(OccasionDayExpr(QLatin1String(column))))
                    .join(QLatin1Char(' '));
            // The birthdate column's index is called birthday, so the name cannot be formed from
            // the column alone.
            const QString index =
                QStringLiteral("INDEX people_x_%1_day")
                    .arg(QLatin1String(column) == QLatin1String("birthdate") ? "birthday" : "anniversary");
            QVERIFY2(plan.contains(index), qPrintable(plan));
        }
    }

    void fileWithoutTablesIsRefused()
    {
        TestProgram program(false);
        const QString path = program.folder() + QStringLiteral("empty.add");
        QFile f(path);
        // SQLite accepts a file of zero bytes as an empty database, with version 0, the number
        // that the unversioned database above is accepted with. The refusal must therefore come
        // from the missing tables.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Tdm module;
        QVERIFY_THROWS_EXCEPTION(DbError, module.Connect(path));
        QVERIFY(!module.Connected());
    }

    void makeDbCreatesPrivateFilesOnce()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("the sqlite3 program is not installed");
        TestProgram program(false);
        const QString folder = program.folder() + QStringLiteral("prog");
        const QString five = folder + QStringLiteral("/data/five.add");
        const QString mentor = folder + QStringLiteral("/data/mentor.add");
        QCOMPARE(makeDb(folder), 0);
        for (const QString &file : {five, mentor}) {
            QVERIFY(QFile::exists(file));
            // Apart from the group and other bits, exactly read and write for the owner must be
            // set, so an execute bit fails here too.
            QCOMPARE(QFile::permissions(file) & ~kAnyGroupOrOther, kOwnerOnly);
            QCOMPARE(QFile::permissions(file) & kAnyGroupOrOther, QFile::Permissions());
        }
        QCOMPARE(QFile::permissions(folder + QStringLiteral("/data")) & kAnyGroupOrOther, QFile::Permissions());
        // Hidden files are listed as well, since a leftover temporary file may have a name that
        // starts with a dot.
        QCOMPARE(QDir(folder + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"five.add", "mentor.add"}));  // no temporary files left

        // The same database as the one the test harness builds from the same scripts.
        TestProgram reference;
        const QString catalogue = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
        Tdm made;
        made.Connect(five);
        Connection ref;
        ref.open(reference.databasePath());
        QCOMPARE(SqlRows(made.AdsConnection1, catalogue), SqlRows(ref, catalogue));
        // The catalogue holds definitions alone, so the rows that the script puts into fieldmap
        // are compared separately.
        QCOMPARE(SqlRows(made.AdsConnection1, QStringLiteral("SELECT * FROM fieldmap")),
                 SqlRows(ref, QStringLiteral("SELECT * FROM fieldmap")));
        QCOMPARE(made.AdsConnection1.schemaVersion(), kSchemaVersion);

        // A second run leaves the existing database as it is, and fills in what is missing.
        made.AddGroup(QStringLiteral("Mine"));
        // Closed before the file is read, so that the bytes are those of a finished database that
        // no connection holds open.
        made.AdsConnection1.close();
        const QByteArray before = contents(five);
        // With one of the two files missing, the second run has to treat them one by one: create
        // this one and keep the other.
        QVERIFY(QFile::remove(mentor));
        QCOMPARE(makeDb(folder), 0);
        QCOMPARE(contents(five), before);
        QVERIFY(QFile::exists(mentor));
    }

    void makeDbReportsFailure()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("the sqlite3 program is not installed");
        TestProgram program(false);
        QFile blocker(program.folder() + QStringLiteral("data"));  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString errors;
        // A script killed by a signal gives -1 and would pass this line, so the message it must
        // print is checked as well.
        QVERIFY(makeDb(program.folder(), &errors) != 0);
        QVERIFY2(errors.contains(QStringLiteral("make-db.sh: ")), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
