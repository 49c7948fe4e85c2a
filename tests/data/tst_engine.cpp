// The engine layer: statements and parameters, scripts, errors, transactions, table cursors.
#include "data/Engine.h"
#include "data/EngineAccess.h"
#include "tests/support/TestHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>

// Runs the engine layer against a real database and checks what it stored. Before each test, and
// before each data row of a test, init opens a new connection on a new TestProgram's database, so
// a test can count on the three groups it starts with and on ids no other test has used. The code
// under test is driven through Query, TableCursor or TransactionGuard, while scalar and exec go
// straight to the connection, so a result is mostly checked by another way than the one that wrote
// it. Where a method has a partner ending in _data, QtTest calls that first and then the method
// once per row.
class TestEngine : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> m_program;
    // Opened on the database of m_program, so it must never outlive it; the member order gives the
    // same teardown as cleanup does.
    std::unique_ptr<Connection> m_conn;

    // First column of the first row. An invalid QVariant means no row came back, and toInt turns
    // that into 0, so a test expecting 0 should select COUNT(*), which always yields a row.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q = m_conn->run(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // For writes the object under test must not know about, such as changing a row behind an open
    // cursor. A refused statement leaves as DbError.
    void exec(const QString &sql) { m_conn->run(sql); }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<TestProgram>();
        m_conn = std::make_unique<Connection>();
        m_conn->open(m_program->databasePath());
    }
    void cleanup()
    {
        // The connection is closed first, while the program that supplied its database still
        // exists.
        m_conn.reset();
        m_program.reset();
    }

    // The expected statements come back trimmed, without their closing semicolon and without
    // trailing comments.
    void splitScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
        QTest::newRow("semicolon inside a string")
            << "INSERT INTO t VALUES ('a;b'); SELECT 2" << QStringList{"INSERT INTO t VALUES ('a;b')", "SELECT 2"};
        QTest::newRow("doubled quote inside a string")
            << "SELECT 'it''s; here'; SELECT 2" << QStringList{"SELECT 'it''s; here'", "SELECT 2"};
        QTest::newRow("semicolon inside a quoted name")
            << "SELECT \"a;b\" FROM t; SELECT 2" << QStringList{"SELECT \"a;b\" FROM t", "SELECT 2"};
        // The comment ends at the line break, so the semicolon inside it separates nothing and the
        // one on the next line does.
        QTest::newRow("line comment with a semicolon")
            << "SELECT 1 -- first; not a statement\n; SELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
        // Three semicolons stand outside or inside comments here, yet only two statements result:
        // the piece between the separators holds nothing but a comment and is dropped like an
        // empty one.
        QTest::newRow("block comment with a semicolon")
            << "SELECT 1 /* ; */; /* only a comment */; SELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
        QTest::newRow("empty statements and blanks") << " ; SELECT 1 ;;\n " << QStringList{"SELECT 1"};
        // An unclosed quote runs to the end of the script, so its semicolon counts as text. The
        // rest is still returned, which leaves it to the engine to report the error instead of
        // losing the statement silently.
        QTest::newRow("no final semicolon, unclosed quote kept") << "SELECT 'x;" << QStringList{"SELECT 'x;"};
        // The semicolons between BEGIN and END belong to the trigger. Cutting there would give the
        // engine an unfinished CREATE TRIGGER and then run DELETE FROM c on its own.
        QTest::newRow("trigger body kept whole")
            << "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET x = 1; DELETE FROM c; END; SELECT 2"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET x = 1; DELETE FROM c; END",
                           "SELECT 2"};
        // Recognising a trigger must not depend on letter case, on CREATE and TRIGGER being
        // adjacent, or on a blank after the final semicolon. The line breaks inside the body are
        // kept.
        QTest::newRow("temporary trigger, lower case")
            << "create temp trigger t after delete on a begin\n  delete from b;\nend;select 2"
            << QStringList{"create temp trigger t after delete on a begin\n  delete from b;\nend", "select 2"};
    }
    void splitScript()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(splitSqlScript(script), statements);
    }

    void parametersReachSqlAsValues()
    {
        // Pasted into the SQL text, the first quote would end the literal and the rest would be
        // read as SQL. Bound as a value it must come back unchanged, and the people table must
        // still be there at the end.
        const QString hostile = QStringLiteral("O'Brien's; DROP TABLE people; --");
        Query q(*m_conn);
        q.setSql(QStringLiteral("INSERT INTO groups (id, name) VALUES (:id, :name)"));
        // A parameter name is accepted with or without its leading colon; the two binds use one
        // form each.
        q.bind(QStringLiteral("id"), 50);
        q.bind(QStringLiteral(":name"), hostile);
        q.execute();
        QCOMPARE(q.rowsAffected(), 1);

        // The same Query is reused with positional parameters: the names bound for the insert must
        // not disturb the new statement.
        q.setSql(QStringLiteral("SELECT Name FROM groups WHERE id = ? AND name = ?"));
        q.addParam(50);
        q.addParam(hostile);
        q.open();
        QVERIFY(!q.eof());
        QCOMPARE(q.text(QStringLiteral("NAME")), hostile);  // column names match case-blind
        QCOMPARE(q.value(QStringLiteral("name")), QVariant(hostile));
        QVERIFY(m_conn->hasTable(QStringLiteral("people")));
    }

    void rowsAffectedAndNavigation()
    {
        Query q(*m_conn);
        // The groups start at id 0, so the condition skips "All" and changes the other two.
        q.setSql(QStringLiteral("UPDATE groups SET name = name || '!' WHERE id > ?"));
        q.addParam(0);
        q.execute();
        QCOMPARE(q.rowsAffected(), 2);

        q.setSql(QStringLiteral("SELECT id, name FROM groups ORDER BY id"));
        q.open();
        // Counting must not move the query, since the loop below relies on still being at the
        // first row.
        QCOMPARE(q.recordCount(), 3);
        QStringList names;
        for (; !q.eof(); q.next())
            names << q.text(QStringLiteral("name"));
        // The extra parentheses keep the commas in the braces from being read as further macro
        // arguments.
        QCOMPARE(names, (QStringList{"All", "Customers!", "Prospects!"}));
        QVERIFY(q.value(0).isNull());  // past the last row
        // An unknown column name is a programming error and throws even past the last row, where
        // reading a column by its index just gives null.
        QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("nosuch")));
    }

    // What a cursor writes for values of each C++ kind.
    void storedForms_data()
    {
        // Each row names a column of the tickle table, the value given to the cursor and the raw
        // value SQL must then find there.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("bool true") << "completed" << QVariant(true) << QVariant(1);
        QTest::newRow("bool false") << "priority" << QVariant(false) << QVariant(0);
        QTest::newRow("date") << "date" << QVariant(QDate(2026, 3, 10)) << QVariant("2026-03-10");
        // An invalid date has no text form, so it becomes NULL and not an empty string.
        QTest::newRow("invalid date is null") << "date" << QVariant(QDate()) << QVariant();
        QTest::newRow("time") << "time" << QVariant(QTime(14, 5)) << QVariant("14:05:00");
        // Only the end is trimmed: "call back" loses its three trailing blanks, while the indent
        // in the next row is kept.
        QTest::newRow("trailing blanks trimmed") << "note" << QVariant("call back   ") << QVariant("call back");
        QTest::newRow("leading blanks kept") << "note" << QVariant("  indented") << QVariant("  indented");
    }
    void storedForms()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        TableCursor c(*m_conn, QStringLiteral("tickle"));
        c.open();
        c.append();
        c.setField(QStringLiteral("id"), 1);
        c.setField(column, value);
        c.post();
        // Read with plain SQL, because the cursor could convert the value back and hide a wrong
        // stored form.
        const QVariant raw = scalar(QStringLiteral("SELECT %1 FROM tickle WHERE id = 1").arg(column));
        // Null is compared on its own, since a null and an empty string both give "" from toString
        // and would pass as equal.
        QCOMPARE(raw.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(raw.toString(), stored.toString());
    }

    void dateText_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << QVariant("2026-03-10") << "03/10/2026";
        QTest::newRow("null") << QVariant() << "";
        // Text that is no date is shown as nothing, just like null, and raises no error.
        QTest::newRow("not a date") << QVariant("soon") << "";
    }
    void dateText()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // The leading :: is needed: inside this class the plain name finds the test method and
        // hides the function under test.
        QCOMPARE(::dateText(stored), shown);
    }

    // A stored text read as a date gives the day the general "yyyy-MM-dd" parser gives,
    // whether or not it is a plain date.
    void dateFromDbEqualsTheParser_data()
    {
        QTest::addColumn<QString>("stored");
        // Besides plain dates the list has days that do not exist (2026-02-29, as 2026 is no leap
        // year), text after the date, surrounding blanks, missing digits, other separators and
        // signs. No expected day is written down; the parser supplies it for each row.
        for (const char *text :
             {"2026-03-10",          "1999-12-31",       "0001-01-01",     "9999-12-31", "2024-02-29", "2026-02-29",
              "2026-02-30",          "2026-04-31",       "2026-13-01",     "2026-00-10", "2026-03-00", "0000-01-01",
              "2026-03-10 09:00:00", "2026-03-10T09:00", "  2026-03-10  ", "2026-3-10",  "2026-03-1",  "26-03-10",
              "2026/03/10",          "2026-0a-10",       "+026-03-10",     "-026-03-10", "soon",       ""})
            QTest::newRow(text) << QString::fromLatin1(text);
        // These characters count as digits for QChar::isDigit but are not ASCII, so a shortcut
        // that tests or converts digits differently from the parser would show here.
        QTest::newRow("full-width digits") << QStringLiteral("\uff12\uff10\uff12\uff16-03-10");
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0662\u0660\u0662\u0666-03-10");
    }
    void dateFromDbEqualsTheParser()
    {
        QFETCH(QString, stored);
        // Blanks go first and then ten characters are kept, so "2026-03-10 09:00:00" is read as
        // "2026-03-10". In the other order "  2026-03-10  " would be cut to "2026-03-" and fail.
        const QDate parsed = QDate::fromString(stored.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(dateFromDb(QVariant(stored)), parsed);
        QCOMPARE(dateFromDb(QVariant(stored)).isValid(), parsed.isValid());
    }

    void errorsCarryTheEngineText_data()
    {
        QTest::addColumn<QString>("sql");
        // Only a part of the message, since the engine adds details such as the table and column
        // of the broken constraint.
        QTest::addColumn<QString>("engineText");
        QTest::newRow("unknown table") << "SELECT * FROM nosuch"
                                       << "no such table: nosuch";
        QTest::newRow("duplicate key") << "INSERT INTO groups (id, name) VALUES (1, 'x')"
                                       << "UNIQUE constraint failed";
        QTest::newRow("syntax") << "SELEC 1"
                                << "syntax error";
    }
    void errorsCarryTheEngineText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, engineText);
        Query q(*m_conn);
        q.setSql(sql);
        try {
            q.execute();
            QFAIL("no DbError");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(engineText), qPrintable(e.text()));
            // The error carries the statement exactly as it was passed in.
            QCOMPARE(e.statement(), sql);
        }
    }

    // A read the engine refuses leaves a trace line with the engine's text and the statement,
    // so a caller that turns the failure into "no rows" still leaves it findable; the bound
    // value (possibly typed by a user) stays out of the trace.
    void failedReadLeavesATraceLine_data()
    {
        // Chooses which of the three ways to read is made to fail; all must leave the same trace.
        QTest::addColumn<int>("path");
        QTest::newRow("query") << 0;
        QTest::newRow("forward-only result") << 1;
        QTest::newRow("engine statement") << 2;
    }
    void failedReadLeavesATraceLine()
    {
        QFETCH(int, path);
        QTemporaryDir dir;
        const QString tracePath = dir.filePath(QStringLiteral("trace.txt"));
        // Has to be set before the failing read, which is what writes the trace line.
        qputenv("VRN_TRACE_FILE", QFile::encodeName(tracePath));
        const QString sql = QStringLiteral("SELECT name FROM nosuch WHERE name = ?");
        // A text that occurs nowhere else in the test, so finding it in the trace can only mean
        // the bound value was written there.
        const QString typed = QStringLiteral("typed-by-a-user");
        try {
            if (path == 0) {
                Query q(*m_conn);
                q.setSql(sql);
                q.addParam(typed);
                q.open();
            } else if (path == 1) {
                m_conn->run(sql, {typed});
            } else {
                EngineStatement s;
                s.stmt = enginePrepare(*m_conn, sql, {typed});
            }
            // Both ways out clear the variable, so that later tests do not trace into a temporary
            // folder that is gone.
            qunsetenv("VRN_TRACE_FILE");
            QFAIL("no DbError");
        } catch (const DbError &) {
        }
        qunsetenv("VRN_TRACE_FILE");
        QFile file(tracePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString trace = QString::fromUtf8(file.readAll());
        QVERIFY2(trace.contains(QStringLiteral("no such table: nosuch")), qPrintable(trace));
        QVERIFY2(trace.contains(sql), qPrintable(trace));
        QVERIFY2(!trace.contains(typed), qPrintable(trace));
    }

    void scriptRunsAllOrNothing()
    {
        Query q(*m_conn);
        q.executeScript(QStringLiteral("INSERT INTO groups (id, name) VALUES (10, 'a;b'); "
                                       "INSERT INTO groups (id, name) VALUES (11, 'c')"));
        // Three groups from the start plus the two inserted; the semicolon in 'a;b' did not split
        // the first insert.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM groups")).toInt(), 5);
        // The DELETE succeeds by itself and would leave three rows. The failing INSERT after it
        // must undo it, so the count is five again.
        QVERIFY_THROWS_EXCEPTION(DbError, q.executeScript(QStringLiteral("DELETE FROM groups WHERE id >= 10; "
                                                                         "INSERT INTO nosuch VALUES (1)")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM groups")).toInt(), 5);
    }

    void transactionGuardRollsBackOnException()
    {
        try {
            // No commit is ever called, so the guard's destructor, run as the exception leaves the
            // block, has to roll back.
            TransactionGuard guard(*m_conn);
            exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (20, 'x')"));
            // Not a DbError on purpose of the check: the rollback must not depend on the kind of
            // exception.
            throw std::runtime_error("failure inside the transaction");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM groups WHERE id = 20")).toInt(), 0);
    }

    void transactionGuardsNest()
    {
        {
            TransactionGuard outer(*m_conn);
            exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (21, 'outer')"));
            {
                // Leaving the block without commit must undo row 22 alone; row 21, written earlier
                // in the outer transaction, stays and the outer one remains usable.
                TransactionGuard inner(*m_conn);
                exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (22, 'inner')"));
            }  // inner rolled back
            {
                TransactionGuard inner(*m_conn);
                exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (23, 'kept')"));
                inner.commit();
            }
            outer.commit();
        }
        // The condition leaves out the groups that were there from the start. Row 22 is missing,
        // while 23 was kept by both its own commit and the outer one.
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(id) FROM groups WHERE id > 20")).toString(),
                 QStringLiteral("21,23"));
    }

    void openRefusesMissingAndForeignFiles()
    {
        Connection c;
        const QString missing = m_program->folder() + QStringLiteral("data/none.add");
        // SQLite by default creates a database file that is not there, so a mistyped path would
        // quietly give an empty database. The check after this one makes sure no file appears.
        QVERIFY_THROWS_EXCEPTION(DbError, c.open(missing));
        QVERIFY(!QFile::exists(missing));  // never created
        QVERIFY(!c.isOpen());

        const QString text = m_program->folder() + QStringLiteral("notes.txt");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Long enough to be read as a database page but without a valid header. SQLite itself
        // notices this only at the first real read, so open has to do one in order to refuse the
        // file.
        f.write(QByteArray(4096, 'x'));
        // Closed first so that the bytes are on disk when the connection reads them.
        f.close();
        QVERIFY_THROWS_EXCEPTION(DbError, c.open(text));
        QVERIFY(!c.isOpen());
    }

    // An open query holds no lock: another connection can write while its rows are read.
    void openQueryDoesNotBlockOtherConnections()
    {
        Query q(*m_conn);
        q.setSql(QStringLiteral("SELECT id FROM groups"));
        q.open();
        Connection other;
        // A second connection to the same file; a read lock still held by q could make its write
        // fail as locked.
        other.open(m_program->databasePath());
        other.run(QStringLiteral("UPDATE groups SET name = 'Clients' WHERE id = 1"));
        QCOMPARE(q.recordCount(), 3);
    }

    void cursorAppendEditCancelRemove()
    {
        TableCursor c(*m_conn, QStringLiteral("groups"));
        c.setIndexOrder(QStringLiteral("id"));
        c.open();
        QCOMPARE(c.recordCount(), 3);
        QCOMPARE(c.state(), TableCursor::Browse);

        c.append();
        QCOMPARE(c.state(), TableCursor::Insert);
        // Field names match whatever their case, for writing as well as for reading.
        c.setField(QStringLiteral("ID"), 7);
        // The trailing blanks are already gone in the buffer, before anything is posted.
        c.setField(QStringLiteral("Name"), QStringLiteral("Seven  "));
        QCOMPARE(c.fieldText(QStringLiteral("name")), QStringLiteral("Seven"));  // from the buffer
        c.post();
        QCOMPARE(c.state(), TableCursor::Browse);
        QCOMPARE(c.recordCount(), 4);
        QCOMPARE(c.fieldInt(QStringLiteral("id")), 7);  // sits on the written row

        c.edit();
        c.setField(QStringLiteral("name"), QStringLiteral("Changed"));
        QCOMPARE(c.fieldText(QStringLiteral("name")), QStringLiteral("Changed"));
        // Drops the buffer, so the cursor shows the stored name again; the SQL check below
        // confirms that the change never reached the table.
        c.cancel();
        QCOMPARE(c.fieldText(QStringLiteral("name")), QStringLiteral("Seven"));
        QCOMPARE(scalar(QStringLiteral("SELECT name FROM groups WHERE id = 7")).toString(), QStringLiteral("Seven"));

        c.edit();
        c.setField(QStringLiteral("name"), QStringLiteral("Lucky"));
        c.post();
        QCOMPARE(scalar(QStringLiteral("SELECT name FROM groups WHERE id = 7")).toString(), QStringLiteral("Lucky"));

        c.append();  // an unchanged new row is dropped when the cursor moves
        // Moving away ends the insert. No field was set, so nothing is written and the count stays
        // at four.
        c.first();
        QCOMPARE(c.recordCount(), 4);
        QCOMPARE(c.fieldInt(QStringLiteral("id")), 0);

        QVERIFY(c.locate(QStringLiteral("id"), 7));
        c.remove();
        QCOMPARE(c.recordCount(), 3);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM groups WHERE id = 7")).toInt(), 0);

        // An insert names only the fields set; the others take their defaults.
        c.append();
        c.setField(QStringLiteral("id"), 8);
        c.post();
        QCOMPARE(scalar(QStringLiteral("SELECT name FROM groups WHERE id = 8")), QVariant(QString()));
    }

    void cursorMisuseThrows()
    {
        TableCursor c(*m_conn, QStringLiteral("groups"));
        c.open();
        QVERIFY_THROWS_EXCEPTION(DbError, c.setField(QStringLiteral("name"), QStringLiteral("x")));  // browsing
        QVERIFY_THROWS_EXCEPTION(DbError, c.field(QStringLiteral("nosuch")));
        c.append();
        // Group 1 exists from the start, so the post breaks the unique key.
        c.setField(QStringLiteral("id"), 1);  // already there
        QVERIFY_THROWS_EXCEPTION(DbError, c.post());
        QCOMPARE(c.state(), TableCursor::Insert);  // the buffer survives a failed post
        c.cancel();
        // Naming a table that does not exist does no harm yet; the error comes with open.
        TableCursor missing(*m_conn, QStringLiteral("nosuch"));
        QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
    }

    void cursorFilterOrderAndNavigation()
    {
        // The mixed case matters: a plain byte order would put 'adams' after 'Zane', while NOCASE
        // puts it first.
        exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Young'), (2, 'adams'), (3, 'Baker'), "
                            "(4, 'Zane')"));
        TableCursor c(*m_conn, QStringLiteral("people"));
        c.setIndexOrder(QStringLiteral("c1_lname COLLATE NOCASE"));
        c.open();
        QStringList names;
        for (c.first(); !c.eof(); c.next())
            names << c.fieldText(QStringLiteral("c1_lname"));
        QCOMPARE(names, (QStringList{"adams", "Baker", "Young", "Zane"}));
        // The loop left the cursor past the last row, from where one step back lands on the last
        // row and not on the one before it.
        c.prior();
        QCOMPARE(c.fieldText(QStringLiteral("c1_lname")), QStringLiteral("Zane"));

        c.setFilter(QStringLiteral("id <= 3"));
        QCOMPARE(c.recordCount(), 4);  // not applied until switched on
        // The cursor stood on Zane, id 4, which the filter hides, so it falls back to the first
        // visible row, adams.
        c.setFiltered(true);
        QCOMPARE(c.recordCount(), 3);
        QCOMPARE(c.fieldText(QStringLiteral("c1_lname")), QStringLiteral("adams"));
        // Filtering is already on, so a new condition applies at once.
        c.setFilter(QStringLiteral("id=3"));
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.fieldInt(QStringLiteral("id")), 3);

        // Rows written by other statements appear on refresh, on the same current row.
        exec(QStringLiteral("UPDATE people SET c1_lname = 'Barker' WHERE id = 3"));
        // The cursor keeps showing the values it read until it is refreshed.
        QCOMPARE(c.fieldText(QStringLiteral("c1_lname")), QStringLiteral("Baker"));
        c.refresh();
        QCOMPARE(c.fieldText(QStringLiteral("c1_lname")), QStringLiteral("Barker"));

        c.setFiltered(false);
        QCOMPARE(c.recordCount(), 4);
        QVERIFY(!c.locate(QStringLiteral("c1_lname"), QStringLiteral("nobody")));
        QVERIFY(c.locate(QStringLiteral("C1_LNAME"), QStringLiteral("Zane")));
        QCOMPARE(c.fieldInt(QStringLiteral("id")), 4);
    }

    // A cursor reads its key list only when a position is asked for. Each sequence runs on a
    // cursor that has not read it yet (lazy) and on one that read it at opening (eager); both
    // must end on the same row, save where another statement deleted the current row.
    // Steps: L:name locate, N next, P prior, F first, A:id:name append and post, E:name edit
    // and post, D remove, X:id delete by another statement, R refresh.
    void cursorPlacesWithoutItsKeyList_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("lazyId");
        QTest::addColumn<int>("eagerId");
        // Visible in order: adams 2, Baker 3, Miller 5, Young 1, Zane 4 (Olsen 6 filtered out).
        QTest::newRow("opens on the first row") << "" << 2 << 2;
        QTest::newRow("next after locate") << "L:Miller N" << 1 << 1;
        QTest::newRow("prior after locate") << "L:Miller P" << 3 << 3;
        // Zane is last, so next goes past the end and prior returns to Zane itself.
        QTest::newRow("past the end and back") << "L:Zane N P" << 4 << 4;
        QTest::newRow("first after locate") << "L:Young F" << 2 << 2;
        // Olsen exists but is filtered out, so the second locate fails and must leave the cursor
        // on Miller.
        QTest::newRow("locate outside the filter") << "L:Miller L:Olsen" << 5 << 5;
        // Nash sorts between Miller and Young, so next gives Young. Id 0 also shows that zero is
        // an ordinary row id and cannot stand for "no row".
        QTest::newRow("insert inside the filter, then next") << "L:Baker A:0:Nash N" << 1 << 1;
        // The new row is hidden by the filter, so the cursor returns to Miller and prior gives
        // Baker, id 3. Had it stayed at the place of the new Olsen, prior would give Miller, id 5.
        QTest::newRow("insert outside the filter stays, then prior") << "L:Miller A:9:Olsen P" << 3 << 3;
        // As Xavier the row moves from first place to just before Young, and next must count from
        // the new place; from the old one it would give Baker.
        QTest::newRow("edit moves the row, then next") << "L:adams E:Xavier N" << 1 << 1;
        QTest::newRow("remove gives the place to the next row") << "L:Miller D" << 1 << 1;
        // No row follows, so the one before it, Young, takes the place.
        QTest::newRow("remove of the last row") << "L:Zane D" << 1 << 1;
        // The edited row vanishes from view and the next one, Miller, becomes current, as after a
        // remove.
        QTest::newRow("edit moves the row out of the filter") << "L:Baker E:Olsen" << 5 << 5;
        // The one case where the two differ. The eager cursor knows Miller was third in 2, 3, 5,
        // 1, 4 and takes the third of 2, 3, 1, 4, which is 1. The lazy one has no place to go by
        // and starts again at the first row, 2.
        QTest::newRow("current row deleted elsewhere, refresh") << "L:Miller X:5 R" << 2 << 1;
    }
    void cursorPlacesWithoutItsKeyList()
    {
        QFETCH(QString, steps);
        QFETCH(int, lazyId);
        QFETCH(int, eagerId);
        for (const bool eager : {false, true}) {
            // Both passes share one database, so the rows are put back before the second.
            exec(QStringLiteral("DELETE FROM people"));
            exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Young'), (2, 'adams'), (3, 'Baker'), "
                                "(4, 'Zane'), (5, 'Miller'), (6, 'Olsen')"));
            TableCursor c(*m_conn, QStringLiteral("people"));
            c.setIndexOrder(QStringLiteral("c1_lname COLLATE NOCASE"));
            c.setFilter(QStringLiteral("c1_lname <> 'Olsen'"));
            c.setFiltered(true);
            c.open();
            // Asking for the count is what makes the cursor read its key list; five is the six
            // rows without Olsen.
            if (eager)
                QCOMPARE(c.recordCount(), 5);
            for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // Blanks separate steps and colons separate their parts, so the names used in
                // steps can contain neither.
                const QStringList a = step.split(QLatin1Char(':'));
                const QChar op = a[0].at(0);
                if (op == u'L') {
                    // The result is ignored because one sequence contains a locate that has to
                    // fail.
                    c.locate(QStringLiteral("c1_lname"), a[1]);
                } else if (op == u'N') {
                    c.next();
                } else if (op == u'P') {
                    c.prior();
                } else if (op == u'F') {
                    c.first();
                } else if (op == u'A') {
                    c.append();
                    c.setField(QStringLiteral("id"), a[1].toInt());
                    c.setField(QStringLiteral("c1_lname"), a[2]);
                    c.post();
                } else if (op == u'E') {
                    c.edit();
                    c.setField(QStringLiteral("c1_lname"), a[1]);
                    c.post();
                } else if (op == u'D') {
                    c.remove();
                } else if (op == u'X') {
                    // Runs past the cursor, which still believes its current row exists until the
                    // refresh.
                    exec(QStringLiteral("DELETE FROM people WHERE id = ") + a[1]);
                } else if (op == u'R') {
                    c.refresh();
                }
            }
            const int expected = eager ? eagerId : lazyId;
            // At the end there is no id to read, so -1 stands in and can match none of the
            // expected ids.
            QCOMPARE(c.eof() ? -1 : c.fieldInt(QStringLiteral("id")), expected);
            QCOMPARE(c.rowId(), qint64(expected));
            // Counted by SQL, since the steps may have added, removed or renamed rows. In a lazy
            // pass the recordCount that follows may be the first call to read the key list, hence
            // the last check that the current row is unchanged.
            const int visible = scalar(QStringLiteral("SELECT COUNT(*) FROM people WHERE c1_lname <> 'Olsen'")).toInt();
            QCOMPARE(c.recordCount(), visible);
            QCOMPARE(c.fieldInt(QStringLiteral("id")), expected);  // counting moves nothing
        }
    }

    void masterLink()
    {
        exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'A'), (2, 'B')"));
        exec(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary, hobby1) VALUES "
                            "(10, 1, 1, 'golf'), (11, 1, 0, 'chess'), (12, 2, 1, 'darts')"));
        TableCursor master(*m_conn, QStringLiteral("people"));
        master.setIndexOrder(QStringLiteral("id"));
        TableCursor detail(*m_conn, QStringLiteral("people_x"));
        detail.setIndexOrder(QStringLiteral("people_id"));
        // Works together with the master link: contact 1 owns rows 10 and 11, and only 11 is not
        // primary.
        detail.setFilter(QStringLiteral("isPrimary = 0"));
        detail.setFiltered(true);
        // Takes the master's address, so the master must live at least as long as the detail;
        // being declared first, it is destroyed last.
        detail.setMaster(&master, QStringLiteral("id"), QStringLiteral("people_id"));
        master.open();
        detail.open();

        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.fieldText(QStringLiteral("hobby1")), QStringLiteral("chess"));
        // Moving the master is enough to change the detail's rows, with no call on the detail
        // itself.
        master.next();
        QVERIFY(detail.eof());  // contact 2 has no secondary row

        detail.append();
        QCOMPARE(detail.fieldInt(QStringLiteral("people_id")), 2);  // the master's key
        detail.setField(QStringLiteral("id"), 13);
        // Stored as 0, so the new row passes the detail's own filter and is visible after the
        // post.
        detail.setField(QStringLiteral("isprimary"), false);
        detail.post();
        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.fieldInt(QStringLiteral("id")), 13);
        QCOMPARE(scalar(QStringLiteral("SELECT people_id FROM people_x WHERE id = 13")).toInt(), 2);

        master.first();
        QCOMPARE(detail.fieldInt(QStringLiteral("id")), 11);
        // Matches no contact, which leaves the master without a current row.
        master.setFilter(QStringLiteral("id=99"));
        master.setFiltered(true);
        QVERIFY(detail.eof());  // no master row, no detail rows
    }
};

// Supplies main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
