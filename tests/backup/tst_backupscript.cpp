// Backup scripts: the written form, the round trip, and restores that must never lose data.
#include "tests/backup/BackupFixture.h"
#include "backup/BackupScript.h"
#include "backup/Leftovers.h"
#include "data/DataModuleUnit.h"
#include "data/FieldLimits.h"
#include "app/GlobalsUnit.h"
#include "data/NameOrder.h"
#include "data/PlanStore.h"
#include "tests/support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestBackupScript : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Returns an empty path when the backup fails, after logging the reason. ReadAll then gives no
    // bytes, so a test that goes on to compare content fails there.
    QString backup(const QString &name = QStringLiteral("backup.vrn"))
    {
        const BackupResult r = WriteBackupScript(t->program.folder(), name);
        if (!r.ok)
            qWarning() << r.error;
        return r.ok ? t->program.folder() + name : QString();
    }
    // Uses the same file each time: a second call overwrites the script that an earlier returned
    // path points to.
    QString script(const QByteArray &bytes)
    {
        const QString path = t->program.folder() + QStringLiteral("script.vrn");
        WriteAll(path, bytes);
        return path;
    }
    // The values are script text and are not quoted here. row("groups", "id,name", "0,'All'")
    // gives the INSERT line, "  (id,name)", VALUES and "  (0,'All');" on lines of their own, each
    // ended by CR LF, and then a blank line.
    static QByteArray row(const QByteArray &table, const QByteArray &columns, const QByteArray &values)
    {
        return "INSERT INTO " + table + "\r\n  (" + columns + ")\r\nVALUES\r\n  (" + values + ");\r\n\r\n";
    }
    // The end mark of a script holding the given rows (tables not named hold none).
    QByteArray endMark(const QHash<QString, int> &rows)
    {
        QByteArray line = "-- Vantorel backup end:";
        int total = 0;
        // Follows the order of TableNames, the order the mark itself uses. A table missing from
        // the argument counts 0, so {item: 1} yields "item=1", 0 for the others and "total=1".
        for (const QString &table : t->dm.TableNames) {
            line += ' ' + table.toUtf8() + '=' + QByteArray::number(rows.value(table));
            total += rows.value(table);
        }
        return line + " total=" + QByteArray::number(total) + "\r\n";
    }
    // The rows of the database and a backup of them, then changed: what a restore must keep
    // when it does not go ahead.
    QStringList m_backedUp;
    // Leaves the script's rows in m_backedUp and a different content in the database, so a test
    // can tell a completed restore from one that kept the current rows. With 13 tables of two rows
    // each, the script counts 26.
    QByteArray backupThenChange()
    {
        // Rows the new database starts with have to go first, or the counts would no longer be two
        // per table.
        for (const QString &table : t->dm.TableNames)
            t->exec(QStringLiteral("DELETE FROM ") + table);
        FillEveryColumn(t->dm.AdsConnection1, 2);  // two rows in each table
        m_backedUp = AllRows(t->dm);
        const QByteArray bytes = ReadAll(backup());
        // One changed value and one deleted row: a restore that ran by mistake would show in
        // either.
        t->exec(QStringLiteral("UPDATE people SET c1_lname = 'Changed since'; DELETE FROM orders WHERE id = 1000"));
        return bytes;
    }

private Q_SLOTS:
    // Each test gets a new database, and AppFolder has to follow it to the new program folder.
    void init()
    {
        t = std::make_unique<DmTest>();
        AppFolder = t->program.folder();
    }
    void cleanup()
    {
        t.reset();
        AppFolder.clear();
    }

    void roundTripIsByteForByte()
    {
        FillEveryColumn(t->dm.AdsConnection1);
        // An empty text and a missing value are different things and stay so.
        t->exec(QStringLiteral("UPDATE people SET c1_mname = '', c2_mname = NULL WHERE id = 1000"));
        // Taken after the two special values are set, so the empty text and the missing value are
        // part of what must come back.
        const QStringList before = AllRows(t->dm);
        const QString first = backup();
        QVERIFY(!first.isEmpty());

        DmTest other;  // a fresh database: the seed rows are replaced by the script's
        // The global folder follows the second database while that one is in use, and is set back
        // at the end because t is still alive.
        AppFolder = other.program.folder();
        const RestoreResult r = RunBackupScript(other.dm, first);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.failed, 0);
        // Equal counts and no failure mean that each statement the writer produced was understood
        // by the reader.
        QCOMPARE(r.restored, r.statements);
        QCOMPARE(AllRows(other.dm), before);

        QVERIFY(WriteBackupScript(other.program.folder(), QStringLiteral("again.vrn")).ok);
        // Backing up the restored rows must give the same bytes. This is stricter than comparing
        // rows: the script spells an empty text as '' and a missing value as NULL, so mixing them
        // up would change the file.
        QCOMPARE(ReadAll(other.program.folder() + QStringLiteral("again.vrn")), ReadAll(first));
        AppFolder = t->program.folder();
    }

    // A running plan survives the round trip with its links: stopping it afterwards removes
    // exactly its open activities.
    void planRunsTravelWithTheirLinks()
    {
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_lname) VALUES (4, 'Adams');"
            "INSERT INTO planruns (id, plan_id, contact_id, order_id, started) VALUES (1, 1, 4, 0, '2026-03-10');"
            "INSERT INTO tickle (id, contact_id, tickletype_id, completed, date, note) VALUES "
            "(1, 4, 1, 1, '2026-03-12', 'done'), (2, 4, 1, 0, '2026-03-24', 'open'), (3, 4, 1, 0, '2026-03-25', "
            "'by hand');"
            "INSERT INTO planactivities (id, run_id) VALUES (1, 1), (2, 1)"));
        const QString path = backup();
        QVERIFY(ReadAll(path).contains("planactivities=2"));
        DmTest other;
        AppFolder = other.program.folder();
        const RestoreResult r = RunBackupScript(other.dm, path);
        AppFolder = t->program.folder();
        QVERIFY2(r.ok, qPrintable(r.error));
        const QString plans = QStringLiteral("SELECT name FROM plans ORDER BY id");
        QCOMPARE(other.rows(plans), t->rows(plans));
        QCOMPARE(StopPlanRun(other.dm, 1), 1);
        QCOMPARE(other.rows(QStringLiteral("SELECT id FROM tickle ORDER BY id")), (QStringList{"1", "3"}));
        QCOMPARE(other.dm.NextValue(QStringLiteral("planruns")), 2);
    }

    // A script of a build before the plans (no plan rows, a mark without their tables) restores
    // without a question and leaves the plans a new database comes with, and no runs.
    void olderScriptWithoutPlanTablesRestores()
    {
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (4, 'Adams');"
                               "INSERT INTO planruns (id, plan_id, contact_id) VALUES (1, 1, 4);"
                               "DELETE FROM plans WHERE id = 2"));
        QString text = QString::fromUtf8(ReadAll(backup()));
        text.remove(QRegularExpression(
            QStringLiteral("INSERT INTO (plan[a-z]*|keepintouch|greetings|part[a-z]*)\r\n.*?\\);\r\n\r\n"),
            QRegularExpression::DotMatchesEverythingOption));
        text.remove(QRegularExpression(QStringLiteral(
            " plans=\\d+ plansteps=\\d+ planruns=\\d+ planactivities=\\d+ keepintouch=\\d+ greetings=\\d+ parties=\\d+ "
            "partyguests=\\d+ partyorders=\\d+")));
        text.replace(QRegularExpression(QStringLiteral("total=\\d+")),
                     QStringLiteral("total=%1").arg(text.count(QStringLiteral("INSERT INTO "))));
        QVERIFY(!text.contains(QStringLiteral("plan")));
        QVERIFY(!text.contains(QStringLiteral("greetings")));
        const QString path = script(text.toUtf8());
        QStringList asked;
        const RestoreResult r = RunBackupScript(t->dm, path, {}, [&](const QString &q) {
            asked << q;
            return false;
        });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(asked, QStringList());
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM plans ORDER BY id")),
                 (QStringList{"2+2+2 after a sale", "Reorder reminder", "Hostess coaching", "Party follow-up"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM plansteps")), QStringList{"8"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM planruns")), QStringList{"0"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM greetings")), QStringList{"3"});
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_lname FROM people")), QStringList{"Adams"});
    }

    void scriptForm()
    {
        t->exec(QStringLiteral(
            "DELETE FROM groups; DELETE FROM tickle_type; DELETE FROM dstatus; DELETE FROM indicators;"
            "DELETE FROM plans; DELETE FROM plansteps; DELETE FROM greetings;"
            "INSERT INTO people (id, c1_lname) VALUES (4, 'O''Brien');"
            "INSERT INTO tickle (id, contact_id, completed, priority, date, donedate, note, time, useTime)"
            "  VALUES (9, 4, 1, 0, '2004-03-07', NULL, '  first line' || char(13) || char(10) || ' ', '21:30:00', 1);"
            "INSERT INTO deadline (id, dstatus_id, date, description, note) VALUES (2, 3, '2004-12-01', 'x', NULL);"
            "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (12, 3, 2, 1234.5, 1);"));
        const QByteArray s = ReadAll(backup());
        const QByteArray people = row("people",
                                      "id,title_id1,title_id2,c1_fname,c1_mname,c1_lname,c2_fname,c2_mname,"
                                      "c2_lname,business_name,home_addr1,home_addr2,home_city,home_state,"
                                      "home_zip,home_phone,home_fax,home_mobile,home_email,home_website,"
                                      "work1_company_name,work1_addr1,work1_addr2,work1_city,work1_state,"
                                      "work1_zip,work1_phone,work1_fax,work1_mobile,work1_email,"
                                      "work1_website,work2_company_name,work2_addr1,work2_addr2,work2_city,"
                                      "work2_state,work2_zip,work2_phone,work2_fax,work2_mobile,"
                                      "work2_email,sponsor_id",
                                      "4,0,0,'','','O''Brien','','','','','','','','','','','','','','','','','',"
                                      "'','','','','','','','','','','','','','','','','','',0");
        const QByteArray tickle = row("tickle",
                                      "id,contact_id,tickletype_id,completed,priority,date,donedate,note,"
                                      "attach,useTime,time",
                                      "9,4,0,True,False,'3/7/2004',NULL,'first line','',True,'21:30:00'");
        const QByteArray deadline = row("deadline", "id,dstatus_id,date,description,note", "2,3,'12/1/2004','x',NULL");
        const QByteArray item = row("order_item", "order_id,item_id,qty,price,line", "12,3,2,1234.5,1");
        const QByteArray mark =
            "-- Vantorel backup end: people=1 people_x=0 tickle=1 deadline=1 tickle_type=0 groups=0 "
            "item=0 orders=0 groupmembers=0 dstatus=0 productivity=0 indicators=0 order_item=1 "
            "plans=0 plansteps=0 planruns=0 planactivities=0 keepintouch=0 greetings=0 parties=0 partyguests=0 "
            "partyorders=0 total=4\r\n";
        QCOMPARE(s, people + tickle + deadline + item + mark);  // table order, then the end mark
        QVERIFY(QFile::exists(t->program.folder() + QStringLiteral("backups/people.bak")));
        QCOMPARE(QFile::permissions(t->program.folder() + QStringLiteral("backup.vrn")) & 0x0077, QFile::Permissions());
    }

    void emptyTablesLeaveNothingBehind()
    {
        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id) VALUES (1, 1);"
                               "INSERT INTO order_item (order_id, item_id) VALUES (1, 1);"));
        QVERIFY(ReadAll(backup()).contains("INSERT INTO orders\r\n"));
        t->exec(QStringLiteral("DELETE FROM orders; DELETE FROM order_item;"));
        const QByteArray s = ReadAll(backup());
        QVERIFY(!s.contains("INSERT INTO orders"));
        QVERIFY(!s.contains("INSERT INTO order_item"));
        QVERIFY(!QFile::exists(t->program.folder() + QStringLiteral("backups/orders.bak")));

        t->exec(
            QStringLiteral("DELETE FROM groups; DELETE FROM tickle_type; DELETE FROM dstatus; DELETE FROM indicators;"
                           "DELETE FROM plans; DELETE FROM plansteps; DELETE FROM greetings;"
                           "DELETE FROM people; DELETE FROM groupmembers;"));
        const QString path = backup();
        QVERIFY(QFile::exists(path));
        QCOMPARE(ReadAll(path), endMark({}));
    }

    void numberForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no thousands separator") << 1234.5 << QByteArray("1234.5");
        QTest::newRow("whole") << 2.0 << QByteArray("2");
        QTest::newRow("negative") << -0.25 << QByteArray("-0.25");
        QTest::newRow("small, no exponent") << 0.00001 << QByteArray("0.00001");
        QTest::newRow("large, no exponent") << 1e17 << QByteArray("100000000000000000");
        QTest::newRow("15 significant digits") << 1.0 / 3 << QByteArray("0.333333333333333");
    }
    void numberForms()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        t->exec(
            QStringLiteral("DELETE FROM groups; DELETE FROM tickle_type; DELETE FROM dstatus; DELETE FROM indicators;"
                           "DELETE FROM plans; DELETE FROM plansteps; DELETE FROM greetings;"
                           "DELETE FROM people; DELETE FROM groupmembers;"));
        t->exec(QStringLiteral("INSERT INTO item (id, name, defaultprice, turnrate) VALUES (1, 'x', %1, 0)")
                    .arg(value, 0, 'g', 17));
        QCOMPARE(ReadAll(backup()),
                 row("item", "id,name,sku,description,defaultprice,turnrate", "1,'x','',''," + text + ",0")
                     + endMark({{QStringLiteral("item"), 1}}));
    }

    // A table that cannot be read fails the whole backup: the script would otherwise lack the
    // table, or carry its rows from an earlier backup.
    void unreadableTableFailsTheBackup_data()
    {
        // The flag picks how the read fails and reason is a piece of the engine's message. A
        // refused select fails before the first row; a damaged last page fails after many rows
        // have arrived, so an error in the middle of reading must not pass for the end of the
        // table.
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("reason");
        QTest::newRow("select refused") << false << QStringLiteral("prohibited");
        QTest::newRow("read breaks off at a damaged page") << true << QStringLiteral("malformed");
    }
    void unreadableTableFailsTheBackup()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, reason);
        // Enough lines for the table to span several pages.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner');"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO order_item (order_id, item_id, qty, price, line) "
                               "SELECT i, 1, 2, 19.95, 1 FROM n"));
        // A good backup comes first. It leaves a finished script and an order_item part in the
        // work folder, both of which a failing run might wrongly use.
        const QString path = backup();
        const QByteArray good = ReadAll(path);
        QVERIFY(good.contains("INSERT INTO order_item"));
        QVERIFY(QFile::exists(t->program.folder() + QStringLiteral("backups/order_item.bak")));
        // Since then the rows changed: the table's part of the earlier backup is out of date.
        t->exec(QStringLiteral("UPDATE people SET c1_lname = 'Renamed'; UPDATE order_item SET qty = 7"));

        Tdm *db = &t->dm;
        if (damaged) {
            // The root page has to be looked up while the database is still open and readable.
            const int root = t->rows(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'order_item'"))
                                 .value(0)
                                 .toInt();
            // Closing comes before the damage, so that no connection goes on serving the page from
            // its cache; the table is then read through a newly opened data module.
            t->dm.AdsConnection1.close();
            DamageLastPage(t->program.databasePath(), root);
            db = &t->program.openDm();
        } else {
            RefuseReads(db->AdsConnection1, QStringLiteral("order_item"));
        }

        const QString work = t->program.folder() + QStringLiteral("backups/");
        // The first name already has a good backup that must survive, the second has none and must
        // not come into being.
        for (const QString &name : {QStringLiteral("backup.vrn"), QStringLiteral("new.vrn")}) {
            const BackupResult r = WriteBackupScript(*db, work, t->program.folder(), name);
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(QStringLiteral("order_item")), qPrintable(r.error));
            QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        }
        QCOMPARE(ReadAll(path), good);  // the earlier backup is untouched
        QVERIFY(!QFile::exists(t->program.folder() + QStringLiteral("new.vrn")));
        // No script was written anywhere, no temporary file is left.
        QCOMPARE(QDir(t->program.folder()).entryList({QStringLiteral("*.vrn*")}, QDir::Files),
                 QStringList{QStringLiteral("backup.vrn")});
    }

    // A backup is made only when a restore takes every row of it back: a row with two text
    // fields at their limit (three bytes a character, a quote doubled) comes back whole; a
    // row longer than a restore takes (stored by something that kept no limit) fails the
    // backup, naming the row, and leaves no file.
    void everyRowOfABackupIsRestorable_data()
    {
        QTest::addColumn<bool>("overlong");
        QTest::newRow("two texts at the field limit") << false;
        QTest::newRow("one text longer than a restore takes") << true;
    }
    void everyRowOfABackupIsRestorable()
    {
        QFETCH(bool, overlong);
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (7, 'Lee')"));
        if (overlong) {
            t->exec(QStringLiteral("UPDATE people SET home_addr1 = replace(hex(zeroblob(%1)), '0', 'x') WHERE id = 7")
                        .arg(FieldLimits::kMaxStatementBytes / 2 + 1));
        } else {
            const QString full = QString(FieldLimits::kMaxTextChars - 1, QChar(0x20AC)) + QLatin1Char('\'');
            t->dm.AdsConnection1.run(QStringLiteral("UPDATE people SET home_addr1 = ?, home_addr2 = ? WHERE id = 7"),
                                     {full, full});
        }
        const QStringList before = AllRows(t->dm);
        const BackupResult r = WriteBackupScript(t->program.folder(), QStringLiteral("big.vrn"));
        const QString path = t->program.folder() + QStringLiteral("big.vrn");
        if (overlong) {
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(QStringLiteral("id = 7 of the table people")), qPrintable(r.error));
            QVERIFY(!QFile::exists(path));
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        DmTest other;
        AppFolder = other.program.folder();
        const RestoreResult back = RunBackupScript(other.dm, path);
        AppFolder = t->program.folder();
        QVERIFY2(back.ok, qPrintable(back.error));
        QCOMPARE(back.failed, 0);
        QVERIFY(AllRows(other.dm) == before);
    }

    // Backups hold customer data: no other user may read the script, not even while it is
    // being written.
    void scriptIsOwnerOnlyWhileWritten_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file others could read") << true;
    }
    void scriptIsOwnerOnlyWhileWritten()
    {
        QFETCH(bool, replacing);
        const QString target = t->program.folder() + QStringLiteral("backup.vrn");
        if (replacing) {
            WriteAll(target, "old");
            QFile::setPermissions(target, QFile::Permissions(0x6644));
        }
        const mode_t oldMask = ::umask(022);
        // Every file open under the program folder while the script is written, but the database.
        int seen = 0;
        QStringList readableByOthers;
        const BackupResult r = WriteBackupScript(
            t->dm, t->program.folder() + QStringLiteral("backups/"), t->program.folder(), QStringLiteral("backup.vrn"),
            [&](qint64, qint64) {
                const QDir fds(QStringLiteral("/proc/self/fd"));
                for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
                    const QString file = QFile::symLinkTarget(fds.filePath(fd));
                    if (!file.startsWith(QDir(t->program.folder()).canonicalPath())
                        || file.contains(QStringLiteral("/data/")))
                        continue;
                    struct stat st {};
                    if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                        continue;
                    ++seen;
                    if (st.st_mode & 077)
                        readableByOthers << file + QStringLiteral(" ") + QString::number(st.st_mode & 0777, 8);
                }
            });
        ::umask(oldMask);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(seen > 0);
        QCOMPARE(readableByOthers, QStringList());
        QCOMPARE(QFile::permissions(target) & 0x0077, QFile::Permissions());
    }

    void linkAtTheTargetIsRefused()
    {
        const QString elsewhere = t->program.folder() + QStringLiteral("elsewhere.txt");
        WriteAll(elsewhere, "precious");
        // Writing through the link would overwrite the file it points to, so the backup has to
        // fail instead of following it.
        QVERIFY(QFile::link(elsewhere, t->program.folder() + QStringLiteral("backup.vrn")));
        const BackupResult r = WriteBackupScript(t->program.folder(), QStringLiteral("backup.vrn"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("link")), qPrintable(r.error));
        QCOMPARE(ReadAll(elsewhere), QByteArray("precious"));
        // The link itself also stays: it is not replaced by a script.
        QVERIFY(QFileInfo(t->program.folder() + QStringLiteral("backup.vrn")).isSymLink());
    }

    void failedWriteKeepsTheOldBackup()
    {
        const QString path = backup();
        const QByteArray good = ReadAll(path);
        QVERIFY(!good.isEmpty());
        // The work folder cannot be made: a file stands in its place.
        QDir(t->program.folder() + QStringLiteral("backups")).removeRecursively();
        // A plain file with the folder's name makes creating the work folder fail, whatever rights
        // the test runs with.
        WriteAll(t->program.folder() + QStringLiteral("backups"), "in the way");
        // The new row means a successful backup would differ from the old one, so equal bytes
        // prove that the old file was kept.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (77, 'New')"));
        const BackupResult r = WriteBackupScript(t->program.folder(), QStringLiteral("backup.vrn"));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(ReadAll(path), good);
        // No temporary files are left beside it.
        QCOMPARE(QDir(t->program.folder()).entryList({QStringLiteral("backup.vrn*")}, QDir::Files),
                 QStringList{QStringLiteral("backup.vrn")});
    }

    // Scripts that hold nothing restorable leave the database as it was.
    void nothingRestorable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        // The length is given explicitly because the data begins with a zero byte, at which a
        // plain C string would end.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe;\r\n\x89PNG\r\n;\n", 16);
        // The closing bracket and semicolon are missing, so this does not count as a statement.
        QTest::newRow("no complete statement") << QByteArray("INSERT INTO people\r\n  (id)\r\nVALUES\r\n  (5)");
        QTest::newRow("drop table") << QByteArray("DROP TABLE people;\r\n");
        QTest::newRow("attach database") << QByteArray("ATTACH DATABASE 'evil.db' AS evil;\r\n");
        QTest::newRow("table no longer there") << row("oldcontacts", "id", "1");
        // This table exists in the database but is not in TableNames, so a script may not write to
        // it.
        QTest::newRow("table outside the backup") << row("lastvalues", "tablename,lastvalue", "'people',99");
        QTest::newRow("unknown column") << row("people", "id,password", "5,'x'");
        QTest::newRow("column named twice") << row("people", "id,id", "5,6");
        QTest::newRow("values do not match") << row("people", "id,c1_lname", "5");
        // Values have to be plain literals; subqueries, sums and function calls are refused even
        // inside an otherwise valid INSERT.
        QTest::newRow("expression") << row("people", "id", "(SELECT MAX(id) FROM people)+1");
        QTest::newRow("function") << row("people", "id,c1_lname", "5,upper('x')");
        // The extra statement makes the INSERT in front of it invalid too, so person 5 is not
        // added.
        QTest::newRow("second statement on the line")
            << QByteArray("INSERT INTO people (id) VALUES (5); DROP TABLE people;\r\n");
        QTest::newRow("comment after the row") << QByteArray("INSERT INTO people (id) VALUES (5); --\r\n");
        // The form is correct, so this row reaches the database and fails there. With no row
        // accepted, the emptied tables must get their content back.
        QTest::newRow("every row refused by the database") << row("people", "id", "'not a number'");
    }
    void nothingRestorable()
    {
        QFETCH(QByteArray, bytes);
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner')"));
        const QStringList before = AllRows(t->dm);
        const RestoreResult r = RunBackupScript(t->dm, script(bytes));
        QVERIFY(!r.ok);
        QCOMPARE(r.restored, 0);
        // Holds for the empty file too, where both counts are 0.
        QCOMPARE(r.failed, r.statements);
        QCOMPARE(AllRows(t->dm), before);
        // ATTACH creates its file relative to the working folder, so that place is checked as well
        // as the program folder.
        QVERIFY(!QFile::exists(t->program.folder() + QStringLiteral("evil.db")));
        QVERIFY(!QFile::exists(QStringLiteral("evil.db")));
    }

    void refusedStatementsAreCountedAndSkipped()
    {
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Old owner')"));
        const QByteArray bytes =
            row("people", "id,c1_lname", "1,'Owner'") + "DROP TABLE tickle;\r\n"
            + row("people", "id,c1_lname", "1,'Duplicate key'")
            + row("tickle", "id,contact_id,note", "5,1,'a; DROP TABLE people;\r\nb;\r\n''quoted'';'")
            + row("groups", "id,name", "0,'All'") + row("groupmembers", "group_id,contact_id", "0,1")
            + row("groupmembers", "group_id,contact_id", "0,1")
            + "insert   into PEOPLE (ID,C1_LNAME)\nvalues\n(2 , 'Case and blanks') ;   \n"
            + "INSERT INTO people\r\n  (id)\r\nVALUES\r\n  (3";  // cut off
        const RestoreResult r = RunBackupScript(t->dm, script(bytes));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.statements, 8);
        QCOMPARE(r.restored, 6);
        QCOMPARE(r.failed, 2);
        QCOMPARE(t->rows(QStringLiteral("SELECT id, c1_lname FROM people ORDER BY id")),
                 (QStringList{"1|Owner", "2|Case and blanks"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT note FROM tickle")),
                 QStringList{QStringLiteral("a; DROP TABLE people;\r\nb;\r\n'quoted';")});
        // The script was cut off: every contact is in group "All" and the lookup tables hold
        // their seed rows, whatever the script held.
        QCOMPARE(t->rows(QStringLiteral("SELECT group_id, contact_id FROM groupmembers ORDER BY 2")),
                 (QStringList{"0|1", "0|2"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle_type")), QStringList{"12"});
        // The counters stand above every restored key.
        QCOMPARE(t->dm.NextValue(QStringLiteral("people")), 3);
        QCOMPARE(t->dm.NextValue(QStringLiteral("tickle")), 6);
    }

    // A script that may lack rows is restored only after a question, asked before anything is
    // emptied; No keeps the database, Yes restores what the script holds.
    void doubtfulScriptAsksFirst_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("question");  // "" when none is asked
        QTest::newRow("complete") << "complete" << QString();
        QTest::newRow("older script, no end mark") << "no mark"
                                                   << "has no end mark";
        QTest::newRow("cut off in a row") << "cut in a row"
                                          << "has no end mark";
        QTest::newRow("cut off after a table")
            << "cut after people_x"
            << "may lack rows at the end of people_x and every row of tickle, deadline, tickle_type, groups, item, "
               "orders, groupmembers, dstatus, productivity, indicators, order_item, plans, plansteps, planruns, "
               "planactivities, keepintouch, greetings, parties, partyguests, partyorders.";
        QTest::newRow("cut off inside the end mark") << "cut in the mark"
                                                     << "has no end mark";
        QTest::newRow("a table missing") << "no orders"
                                         << "the file holds 42.\r\nRows found: orders 0 of 2.";
        QTest::newRow("two scripts in one file") << "twice"
                                                 << "the mark counts 44 rows, the file holds 88.";
        QTest::newRow("text after the end mark") << "text after the mark"
                                                 << "has no end mark";
    }
    void doubtfulScriptAsksFirst()
    {
        QFETCH(QString, variant);
        QFETCH(QString, question);
        const QByteArray whole = backupThenChange();
        const qsizetype markAt = whole.lastIndexOf("-- Vantorel");
        const QByteArray rows = whole.left(markAt);
        QByteArray bytes = whole;
        if (variant == QLatin1String("no mark"))
            bytes = rows;
        else if (variant == QLatin1String("cut in a row"))
            bytes = rows.left(rows.indexOf("INSERT INTO groups") + 40);
        else if (variant == QLatin1String("cut after people_x"))
            bytes = rows.left(rows.indexOf("INSERT INTO tickle\r\n"));
        else if (variant == QLatin1String("cut in the mark"))
            bytes = whole.chopped(3);
        else if (variant == QLatin1String("twice"))
            bytes = whole + whole;
        else if (variant == QLatin1String("text after the mark"))
            bytes = whole + "INSERT INTO people\r\n";
        if (variant == QLatin1String("no orders")) {
            QString text = QString::fromUtf8(whole);
            text.remove(QRegularExpression(QStringLiteral("INSERT INTO orders\r\n.*?\\);\r\n\r\n"),
                                           QRegularExpression::DotMatchesEverythingOption));
            bytes = text.toUtf8();
            QVERIFY(!bytes.contains("INSERT INTO orders"));
            QVERIFY(bytes.contains("INSERT INTO order_item"));
        }
        const QString path = script(bytes);
        const QStringList before = AllRows(t->dm);

        QStringList asked;
        QStringList heldWhenAsked;
        auto answer = [&](bool yes) {
            return [&, yes](const QString &q) {
                asked << q;
                heldWhenAsked = AllRows(t->dm);
                return yes;
            };
        };
        RestoreResult r = RunBackupScript(t->dm, path, {}, answer(false));
        if (question.isEmpty()) {
            QCOMPARE(asked, QStringList());
            QVERIFY2(r.ok, qPrintable(r.error));
            return;
        }
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(question), qPrintable(asked.first()));
        QVERIFY(asked.first().contains(QStringLiteral("Restore it anyway?")));
        QCOMPARE(heldWhenAsked, before);  // asked before anything was emptied
        QVERIFY(r.declined);
        QVERIFY(!r.ok);
        QCOMPARE(AllRows(t->dm), before);

        asked.clear();
        r = RunBackupScript(t->dm, path, {}, answer(true));
        QVERIFY2(asked.value(0).contains(question), qPrintable(asked.value(0)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.restored, r.statements - r.failed);
        if (variant == QLatin1String("no mark")) {  // an older script restores whole
            QCOMPARE(asked.size(), 1);
            QCOMPARE(r.failed, 0);
            const QStringList restored = AllRows(t->dm);
            for (const QString &kept : std::as_const(m_backedUp))
                QVERIFY2(restored.contains(kept), qPrintable(kept));
        }
        // Whatever it lacked, the rows the program relies on are there.
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups WHERE id = 0")), QStringList{"All"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 1")), QStringList{"1"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people p WHERE NOT EXISTS "
                                        "(SELECT 1 FROM groupmembers m WHERE m.group_id = 0 AND m.contact_id = p.id)")),
                 QStringList{"0"});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) > 0 FROM tickle_type")), QStringList{"1"});
    }

    // What a killed backup left behind goes at the next backup into that folder, and only
    // that: a backup still writing, other files of the same name pattern, links and other
    // people's files stay.
    void leftoversOfKilledBackupsAreRemoved()
    {
        const QString folder = t->program.folder() + QStringLiteral("target/");
        QVERIFY(QDir().mkpath(folder));
        auto file = [&](const char *name, const QByteArray &bytes) {
            WriteAll(folder + QLatin1String(name), bytes);
            return folder + QLatin1String(name);
        };
        file(".vrn-kill01", "INSERT INTO people\r\n  (id)\r\nVALUES\r\n  (1");  // killed mid-write
        const QString running = file(".vrn-busy01", "INSERT INTO people\r\n");
        file(".vrn-conf01", "[Settings]\r\n");     // another writer's file under the same pattern
        file("vrn-kill01", "INSERT INTO people");  // not a hidden temporary name
        QVERIFY(QFile::link(folder + QStringLiteral(".vrn-kill01"), folder + QStringLiteral(".vrn-link01")));
        const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        HoldUnfinishedBackup(held);

        QVERIFY(
            WriteBackupScript(t->dm, t->program.folder() + QStringLiteral("backups/"), folder, QStringLiteral("b.vrn"))
                .ok);
        QDir dir(folder);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 (QStringList{".vrn-busy01", ".vrn-conf01", ".vrn-link01", "b.vrn", "vrn-kill01"}));
        ::close(held);
        QCOMPARE(RemoveUnfinishedBackups(folder), 1);
        QVERIFY(!QFile::exists(running));

        // Scratch folders of checks whose process has ended go; a running one's stays.
        const QString temp = t->program.folder() + QStringLiteral("tmp");
        QVERIFY(QDir().mkpath(temp));
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        QVERIFY(child > 0);
        ::waitpid(child, nullptr, 0);
        QTemporaryDir dead(ScratchFolderTemplate(temp)), alive(ScratchFolderTemplate(temp));
        dead.setAutoRemove(false);
        WriteAll(dead.path() + QStringLiteral("/owner.pid"), QByteArray::number(child));
        WriteAll(dead.path() + QStringLiteral("/check.add"), "scratch");
        MarkScratchFolder(alive.path());
        QVERIFY(QDir().mkpath(temp + QStringLiteral("/vrn-other-abcdef")));
        QCOMPARE(RemoveStaleScratchFolders(temp), 1);
        QVERIFY(!QFileInfo::exists(dead.path()));
        QVERIFY(QFileInfo::exists(alive.path()));
    }

    // The file is read twice (to look, then to restore): when the second read is not the file
    // the first one checked, nothing is restored.
    void fileChangedBetweenTheReadsRestoresNothing()
    {
        const QByteArray whole = backupThenChange();
        const QByteArray rows = whole.left(whole.lastIndexOf("-- Vantorel"));
        const QString path = script(rows.left(rows.indexOf("INSERT INTO groups")));
        const QStringList before = AllRows(t->dm);
        QByteArray other = rows;
        other.replace("INSERT INTO people\r\n", "-- \r\nINSERT INTO people\r\n");
        // Asked about the cut-off file; meanwhile another file takes its place.
        const RestoreResult r = RunBackupScript(t->dm, path, {}, [&](const QString &) {
            WriteAll(path, other);
            return true;
        });
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("the file changed while it was being restored")), qPrintable(r.error));
        QCOMPARE(AllRows(t->dm), before);
    }

    // Rows the database refuses are lost only when the user lets them go, asked before the
    // commit; No rolls the whole restore back.
    void refusedRowsAskBeforeCommit_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown column") << QByteArray("INSERT INTO item\r\n  (id,name,")
                                        << QByteArray("INSERT INTO item\r\n  (id,label,")
                                        << QStringLiteral("table item has no column label");
        QTest::newRow("damaged line") << QByteArray("VALUES\r\n  (1000,'") << QByteArray("VALUES\r\n  (1000,#'")
                                      << QStringLiteral("its values do not match its columns");
    }
    void refusedRowsAskBeforeCommit()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, reason);
        QByteArray bytes = backupThenChange();
        const qsizetype at = bytes.indexOf(from);
        QVERIFY(at >= 0);
        bytes.replace(at, from.size(), to);  // one row, its table's count in the end mark unchanged
        const QString path = script(bytes);
        const QStringList before = AllRows(t->dm);
        const QString indexQuery =
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
        const QStringList indexes = t->rows(indexQuery);

        QStringList asked;
        RestoreResult r = RunBackupScript(t->dm, path, {}, [&](const QString &q) {
            asked << q;
            return false;
        });
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(
                     QStringLiteral("1 of the 44 rows in this backup file could not be restored (the first: ") + reason
                     + QStringLiteral(").")),
                 qPrintable(asked.first()));
        QVERIFY(r.undone);
        QVERIFY(!r.ok);
        QCOMPARE(AllRows(t->dm), before);
        QCOMPARE(t->rows(indexQuery), indexes);

        r = RunBackupScript(t->dm, path, {}, [&](const QString &q) {
            asked << q;
            return true;
        });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.restored, 43);
        QCOMPARE(r.failed, 1);
        QCOMPARE(t->rows(indexQuery), indexes);
    }

    void storedForms()
    {
        const QByteArray bytes = row("tickle", "id,completed,priority,date,donedate,time,useTime",
                                     "1,True,false,'3/7/2004',NULL,'08:05:00',TRUE")
                                 + row("orders", "id,date,tax,total", "2,'12/1/2004',0.07,-1234.5")
                                 + row("deadline", "id,date", "3,'not a date'");
        QVERIFY(RunBackupScript(t->dm, script(bytes)).ok);
        QCOMPARE(
            t->rows(QStringLiteral("SELECT completed, priority, date, donedate IS NULL, time, useTime FROM tickle")),
            QStringList{"1|0|2004-03-07|1|08:05:00|1"});
        QCOMPARE(t->rows(QStringLiteral("SELECT date, tax, total, typeof(total) FROM orders")),
                 QStringList{"2004-12-01|0.07|-1234.5|real"});
        QCOMPARE(t->rows(QStringLiteral("SELECT date FROM deadline")), QStringList{"not a date"});
    }

    void textInOtherEncodings()
    {
        // A script of an earlier build, in the 8-bit code page; and one with a byte order mark.
        const QByteArray latin = row("people", "id,c1_lname", "1,'M\xfcller \x80'");
        QVERIFY(RunBackupScript(t->dm, script(latin)).ok);
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_lname FROM people")), QStringList{QStringLiteral("Müller €")});
        // The mark's three bytes stand directly before INSERT and have to be skipped, or the first
        // statement would not be recognised.
        const QByteArray bom = "\xEF\xBB\xBF" + row("people", "id,c1_lname", "1,'Zo\xc3\xab'");
        QVERIFY(RunBackupScript(t->dm, script(bom)).ok);
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_lname FROM people")), QStringList{QStringLiteral("Zoë")});
    }

    void failureHalfWayKeepsTheOldContent()
    {
        FillEveryColumn(t->dm.AdsConnection1, 2);
        const QStringList before = AllRows(t->dm);
        // The restore rebuilds the indexes; a failed one leaves them as they were.
        const QString indexQuery =
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
        const QStringList indexes = t->rows(indexQuery);
        const QString path = backup();
        // Forced failure: one row of the script makes the engine abandon the transaction.
        t->dm.AdsConnection1.run(QStringLiteral("CREATE TRIGGER forced BEFORE INSERT ON tickle WHEN NEW.id = 1001 "
                                                "BEGIN SELECT RAISE(ROLLBACK, 'forced failure'); END"));
        const RestoreResult r = RunBackupScript(t->dm, path);
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("forced failure")));
        QCOMPARE(AllRows(t->dm), before);
        QCOMPARE(t->rows(indexQuery), indexes);
        // The connection is usable afterwards and outside any transaction.
        t->exec(QStringLiteral("DROP TRIGGER forced"));
        QVERIFY(RunBackupScript(t->dm, path).ok);
        QCOMPARE(AllRows(t->dm), before);
        QCOMPARE(t->rows(indexQuery), indexes);
        QCOMPARE(t->rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }

    // A restore sets the letter counts' and sort keys' triggers aside while it loads and
    // derives the counts once at the end: whether it completes or not, the triggers and
    // indexes are all back, and the counts are what the triggers keep.
    void derivedTablesAfterARestore_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("completed") << QStringLiteral("completed");
        QTest::newRow("engine failure") << QStringLiteral("engine failure");
        QTest::newRow("refused rows, No") << QStringLiteral("refused rows, No");
    }
    void derivedTablesAfterARestore()
    {
        QFETCH(QString, outcome);
        for (const QString &table : t->dm.TableNames)
            t->exec(QStringLiteral("DELETE FROM ") + table);
        t->exec(QStringLiteral(
            "INSERT INTO groups (id, name) VALUES (0, 'All'), (1, 'Club');"
            "INSERT INTO people (id, c1_lname, c1_fname) VALUES (1, 'Adams', 'Al'), (2, 'Baker', 'Bo'), "
            "(3, 'baird', 'Cy'), (4, '9 Lives', 'Di');"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 2), "
            "(1, 3), (1, 99);"));
        RefreshNameOrder(t->dm.AdsConnection1);
        const QString schemaQuery = QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') ORDER BY name");
        const QString countsQuery =
            QStringLiteral("SELECT group_id, letter, members FROM groupletters WHERE members <> 0 ORDER BY 1, 2");
        const QStringList schema = t->rows(schemaQuery);
        const QStringList counts = t->rows(countsQuery);
        QCOMPARE(counts, (QStringList{"0|0|1", "0|1|1", "0|2|2", "1|2|2"}));
        QByteArray bytes = ReadAll(backup());
        t->exec(QStringLiteral("UPDATE people SET c1_lname = 'Zorn' WHERE id = 1"));
        RefreshNameOrder(t->dm.AdsConnection1);
        const QStringList before = AllRows(t->dm);
        const QStringList countsBefore = t->rows(countsQuery);

        RestoreConfirm confirm;
        if (outcome == QLatin1String("engine failure"))
            t->dm.AdsConnection1.run(
                QStringLiteral("CREATE TRIGGER forced BEFORE INSERT ON groupmembers WHEN NEW.contact_id = 99 "
                               "BEGIN SELECT RAISE(ROLLBACK, 'forced failure'); END"));
        if (outcome == QLatin1String("refused rows, No")) {
            bytes.replace("(id,name", "(id,label");
            confirm = [](const QString &) { return false; };
        }
        const RestoreResult r = RunBackupScript(t->dm, script(bytes), {}, confirm);
        if (outcome == QLatin1String("engine failure"))
            t->exec(QStringLiteral("DROP TRIGGER forced"));
        QCOMPARE(t->rows(schemaQuery), schema);
        if (outcome != QLatin1String("completed")) {
            QVERIFY(!r.ok);
            QCOMPARE(AllRows(t->dm), before);
            QCOMPARE(t->rows(countsQuery), countsBefore);
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        // Restored memberships are pending; once their keys are computed, the triggers (back
        // in place) count them as before the backup, the duplicate removed.
        QCOMPARE(t->rows(countsQuery), QStringList());
        RefreshNameOrder(t->dm.AdsConnection1);
        QCOMPARE(t->rows(countsQuery), counts);
        // And they go on keeping the counts after the restore.
        t->exec(QStringLiteral("UPDATE people SET c1_lname = 'Zorn' WHERE id = 1"));
        RefreshNameOrder(t->dm.AdsConnection1);
        QCOMPARE(t->rows(countsQuery), countsBefore);
    }

    void unreadableFileChangesNothing()
    {
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner')"));
        // The file is missing, so the restore has to fail before it empties a table.
        const RestoreResult r = RunBackupScript(t->dm, t->program.folder() + QStringLiteral("missing.vrn"));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_lname FROM people")), QStringList{"Owner"});
    }

    void clearAllTables()
    {
        t->exec(QStringLiteral("INSERT INTO people (id) VALUES (8); INSERT INTO people_x (id) VALUES (3);"));
        // Records the used keys, so the 0 expected at the end is a real reset of the counter.
        t->dm.UpdateLastValues();
        const QStringList titles = t->rows(QStringLiteral("SELECT * FROM title_type"));
        // The titles lie outside the cleared list; comparing two empty results would not show that
        // they were spared.
        QVERIFY(!titles.isEmpty());
        ClearAllTables(t->dm);
        for (const QString &table : t->dm.TableNames)
            QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        QCOMPARE(t->rows(QStringLiteral("SELECT * FROM title_type")), titles);
        QCOMPARE(t->rows(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = 'people'")),
                 QStringList{"0"});
    }

    void safetyBackupFoundWhateverTheCase()
    {
        QCOMPARE(FindSafetyBackup(t->program.folder()), QString());
        WriteAll(t->program.folder() + QStringLiteral("NewBackup.SQL"), "x");
        // The name comes back as it is spelled on disk, so the caller can open it where case
        // matters.
        QCOMPARE(FindSafetyBackup(t->program.folder()), t->program.folder() + QStringLiteral("NewBackup.SQL"));
        QVERIFY(WriteSafetyBackup().ok);
        QVERIFY(QFile::exists(t->program.folder() + QStringLiteral("newbackup.sql")));
    }
};

// A console application is enough, because no test here creates a widget, so no display is needed.
QTEST_GUILESS_MAIN(TestBackupScript)
#include "tst_backupscript.moc"
