// Parties on the database: guests added once each (500 at a time), the orders of the guests
// to link, bookings, and a hostess who cannot be deleted while her party exists.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "data/PartyStore.h"
#include "tests/support/TestHarness.h"

#include <QTest>

// Runs the party functions against a real database that is built afresh for each test, so keys
// start at 1 and no test depends on another. Each test makes its parties through party(), calls
// the functions that add, link, load or delete, and then compares either what they load or the
// tables themselves, read with plain SQL.
class TestPartyStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Returns the key the party was saved under, which the later calls need. A bookedAt of 0 means
    // that it was not booked at another party.
    int party(const QString &name, int hostess, int bookedAt = 0)
    {
        Party p;
        p.name = name;
        p.date = QDate(2026, 3, 14);
        p.time = QTime(19, 30);
        p.place = QStringLiteral("Her home");
        p.hostessId = hostess;
        p.bookedAtId = bookedAt;
        return SaveParty(t->dm, p);
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // The query counts from 1 to 600. Padding the number to three digits makes the names sort
        // in the order of the keys: Name003 comes before Name100.
        t->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                               "INSERT INTO people (id, c1_lname, c1_fname) SELECT i, 'Name' || printf('%03d', i), "
                               "'First' FROM n"));
    }
    void cleanup() { t.reset(); }

    void guestsAreAddedOnceEach()
    {
        const int id = party(QStringLiteral("Spring party"), 2);
        QVector<int> many;
        for (int i = 100; i < 600; ++i)
            many << i;
        // The result is the number of guests really added, not the number asked for.
        QCOMPARE(AddPartyGuests(t->dm, id, many), 500);
        QCOMPARE(AddPartyGuests(t->dm, id, {3, 3, 100, 9999}), 1);  // a duplicate, a guest, no such contact
        const QVector<PartyGuest> guests = LoadPartyGuests(t->dm, id);
        QCOMPARE(guests.size(), 501);
        // The list goes by name: contact 3 was added last and still comes first.
        QCOMPARE(guests.first().name, QStringLiteral("Name003, First"));
        // Keys run from 1 to 501 without a gap, so the contacts passed over used up none.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(DISTINCT id), MIN(id), MAX(id) FROM partyguests")),
                 QStringList{"501|1|501"});
        RemovePartyGuest(t->dm, id, 3);
        QCOMPARE(LoadPartyGuests(t->dm, id).size(), 500);
    }

    void ordersOfGuestsAndHostessAreOffered()
    {
        const int id = party(QStringLiteral("Spring party"), 2);
        AddPartyGuests(t->dm, id, {3});
        t->exec(QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, total) VALUES "
                               "(1, 2, '2026-03-14', 'A', 120.5), (2, 3, '2026-03-14', 'B', 30), "
                               "(3, 4, '2026-03-14', 'C', 99)"));
        // Order 2 belongs to the guest; order 1, the hostess's own, stays unlinked and must be
        // offered too.
        SetOrderParty(t->dm, 2, id);
        const QVector<PartyOrder> orders = LoadPartyOrderChoices(t->dm, id);
        QCOMPARE(orders.size(), 2);  // not contact 4's
        QCOMPARE(orders.at(0).orderId, 2);
        QCOMPARE(orders.at(0).partyId, id);
        // The table holds 120.5 as a decimal amount; the loaded order has it in whole cents.
        QCOMPARE(orders.at(1).totalCents, qint64(12050));
        QCOMPARE(orders.at(1).partyId, 0);
        // Party 0 unlinks the order by removing its row, not by storing a 0.
        SetOrderParty(t->dm, 2, 0);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM partyorders")), QStringList{"0"});
    }

    void aHostessStaysWhileHerPartyExists()
    {
        // The quotation marks in the name show below that the message repeats it unchanged inside
        // its own marks.
        const int id = party(QStringLiteral("Spring \"party\""), 2);
        const int booked = party(QStringLiteral("Bea's party"), 3, id);
        QCOMPARE(LoadPartyBookings(t->dm, id).size(), 1);
        QCOMPARE(LoadPartyBookings(t->dm, id).first().id, booked);
        AddPartyGuests(t->dm, id, {4});
        try {
            // The call has to throw; if it returns, QFAIL ends the test.
            t->dm.DeleteContactData(2);
            QFAIL("the hostess was deleted");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("\"Spring \"party\"\"")), qPrintable(e.text()));
        }
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM parties")), QStringList{"2"});
        t->dm.DeleteContactData(4);  // a guest goes, and leaves the list
        QCOMPARE(LoadPartyGuests(t->dm, id).size(), 0);
        // The order matters: contact 2 can be deleted only after her party is gone.
        DeleteParty(t->dm, id);
        t->dm.DeleteContactData(2);
        // bookedAtId keeps the old key, so it can name a party that no longer exists.
        QCOMPARE(LoadParty(t->dm, booked).bookedAtId, id);  // the booking stays, its origin gone
    }
};

QTEST_GUILESS_MAIN(TestPartyStore)
#include "tst_partystore.moc"
