// Who is due a "Keep in touch" call, the call scheduled with one click, the greeting's person
// and the activity that records a greeting sent.
#include "app/Clock.h"
#include "data/ContactCare.h"
#include "data/DataModuleUnit.h"
#include "tests/support/TestHarness.h"

#include <QRegularExpression>
#include <QTest>

// Tests the contact care functions against a database with a fixed current date, so day counts are
// exact. Each test starts with two people, of whom contact 2 is the one cared for. The main test
// sets an interval, adds activities, asks who is due, then schedules the call and asks again. The
// others cover cleaning up after a deleted contact, and the data and record of a greeting.
class TestContactCare : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();  // today is 2026-03-10
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname) VALUES (1, 'Owner', 'Olive'), "
                               "(2, 'Lee', 'Ann')"));
    }
    void cleanup() { t.reset(); }

    void dueWhenTheLastContactIsOlderAndNothingIsOpen_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("activities");  // rows of (completed, priority, date, donedate)
        QTest::addColumn<bool>("due");
        QTest::newRow("never reached") << 30 << "" << true;
        // From 2026-02-07 to 2026-03-10 is 31 days, more than the interval of 30. The next row,
        // one day later, is exactly 30 and not yet due.
        QTest::newRow("reached 31 days ago, every 30") << 30 << "(1, 0, NULL, '2026-02-07')" << true;
        QTest::newRow("reached 30 days ago, every 30") << 30 << "(1, 0, NULL, '2026-02-08')" << false;
        // Any open activity keeps the contact off the list, however old the last completed one is.
        QTest::newRow("an old call but one open")
            << 30 << "(1, 0, NULL, '2025-01-01'), (0, 0, '2026-04-01', NULL)" << false;
        QTest::newRow("an overdue open one counts as open")
            << 30 << "(1, 0, NULL, '2025-01-01'), (0, 0, '2026-01-01', NULL)" << false;
        // A completed row with priority 1 is a note and does not count as reaching the contact, so
        // the result is that of "never reached".
        QTest::newRow("a recent note is no contact") << 30 << "(1, 1, NULL, '2026-03-09')" << true;
        // An interval of 0 days means the contact is not kept in touch with, even though there has
        // been no contact at all.
        QTest::newRow("not kept in touch") << 0 << "" << false;
    }
    void dueWhenTheLastContactIsOlderAndNothingIsOpen()
    {
        QFETCH(int, days);
        QFETCH(QString, activities);
        QFETCH(bool, due);
        SetKeepInTouch(t->dm, 2, days);
        if (!activities.isEmpty()) {
            QString rows = activities;
            int id = 100;
            // Puts id, contact 2 and activity type 1 in front of each row: "(1, 0, NULL,
            // '2026-02-07')" becomes "(#, 2, 1, 1, 0, NULL, '2026-02-07')".
            rows.replace(QRegularExpression(QStringLiteral("\\(")), QStringLiteral("(#, 2, 1, "));
            // Replaces one mark at a time, so the rows get distinct ids 100, 101 and so on.
            while (rows.contains(QLatin1Char('#')))
                rows.replace(rows.indexOf(QLatin1Char('#')), 1, QString::number(id++));
            t->exec(QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, "
                                   "donedate) VALUES ")
                    + rows);
        }
        const QVector<KeepInTouchRow> rows = LoadKeepInTouchDue(t->dm, Clock::today());
        // Contact 1 has no interval set, so contact 2 is the only one that can be listed.
        QCOMPARE(rows.size(), due ? 1 : 0);
        if (due) {
            QCOMPARE(rows.first().contactId, 2);
            QCOMPARE(rows.first().days, days);
            // One click schedules the call; she is no longer due.
            ScheduleKeepInTouchCall(t->dm, 2, Clock::today());
            // The scheduled call is an open activity, which is what takes the contact off the
            // list.
            QVERIFY(LoadKeepInTouchDue(t->dm, Clock::today()).isEmpty());
            // Selected by note, because the activities of the data row are in the same table.
            QCOMPARE(t->rows(QStringLiteral("SELECT tickletype_id, completed, date, note FROM tickle WHERE note = "
                                            "'Keep in touch'")),
                     QStringList{"1|0|2026-03-10|Keep in touch"});
        }
    }

    void aDeletedContactLeavesNoKeepInTouchRow()
    {
        SetKeepInTouch(t->dm, 2, 14);
        // Shows that the row exists first; otherwise the zero count below would prove nothing.
        QCOMPARE(KeepInTouchDays(t->dm, 2), 14);
        t->dm.DeleteContactData(2);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM keepintouch")), QStringList{"0"});
    }

    void greetingPersonAndRecord()
    {
        // The second first name and the work address are filled in to test how names are joined
        // and which address is used. The anniversary comes from the separate people_x row.
        t->exec(QStringLiteral(
            "UPDATE people SET c2_fname = 'Bob', work1_email = 'ann@work.example', home_mobile = '555 0199' "
            "WHERE id = 2;"
            "INSERT INTO people_x (id, people_id, isPrimary, anniversary) VALUES (20, 2, 1, '2001-06-30')"));
        const GreetingPerson p = LoadGreetingPerson(t->dm, 2);
        QCOMPARE(p.firstNames, QStringLiteral("Ann and Bob"));
        QCOMPARE(p.email, QStringLiteral("ann@work.example"));  // the home address is empty
        QCOMPARE(p.mobile, QStringLiteral("555 0199"));
        QCOMPARE(p.anniversary, QDate(2001, 6, 30));
        // An unknown contact gives a person with contactId 0, which callers can test for.
        QCOMPARE(LoadGreetingPerson(t->dm, 99).contactId, 0);
        RecordGreetingSent(t->dm, 2, 2, QStringLiteral("Greeting sent: Happy birthday"), Clock::today());
        // The greeting is stored as already completed, with both dates set to today, so it leaves
        // no open activity.
        QCOMPARE(
            t->rows(QStringLiteral("SELECT contact_id, tickletype_id, completed, date, donedate, note FROM tickle")),
            QStringList{"2|2|1|2026-03-10|2026-03-10|Greeting sent: Happy birthday"});
        // No templates are inserted here, so the three come with the database itself.
        QCOMPARE(LoadGreetingTemplates(t->dm).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestContactCare)
#include "tst_contactcare.moc"
