// The groups store.
#include "data/DataModuleUnit.h"
#include "tests/support/TestHarness.h"

#include <QTest>

// Checks how Tdm stores groups and their members, mostly by calling it and then reading the tables
// back with plain SQL. init gives each test function, and each row of countGroupMembers_data, a
// new DmTest holding contacts 3, 4 and 7; cleanup drops it, so tests share no rows. Expected keys
// rely on that: the first group a test adds gets key 3 because 0 to 2 are seeded.
class TestGroups : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (3, 'C'), (4, 'D'), (7, 'G')"));
    }
    void cleanup() { t.reset(); }

    void groupsThatComeWithTheDatabase()
    {
        IdList groups;
        t->dm.GetGroups(groups);
        QCOMPARE(groups, (IdList{{"All", 0}, {"Customers", 1}, {"Prospects", 2}}));
    }

    // The apostrophes would end an SQL string literal early if the name were pasted in unescaped,
    // so both writers, AddGroup and RenameGroup, are tried. Groups 2 and 3 then share one name:
    // names need not be unique.
    void groupNameWithAnApostrophe()
    {
        const QString name = QStringLiteral("O'Brien's Clients");
        t->dm.AddGroup(name);
        QCOMPARE(t->dm.GetGroupName(3), name);  // the next key after the seeded groups
        t->dm.RenameGroup(2, name);
        QCOMPARE(t->dm.GetGroupName(2), name);
        t->dm.AddGroupMember(4, 3);
        IdList groups;
        t->dm.GetContactGroups(4, groups);
        QCOMPARE(groups, (IdList{{name, 3}}));
    }

    void memberships()
    {
        // Entered as 2, 1, 0 so that a result in entry order would differ from the sorted list.
        t->dm.AddGroupMember(3, 2);
        t->dm.AddGroupMember(3, 1);
        t->dm.AddGroupMember(3, 0);
        QVERIFY(t->dm.IsGroupMember(3, 2));
        QVERIFY(!t->dm.IsGroupMember(4, 2));
        IdList groups;
        t->dm.GetContactGroups(3, groups);
        QCOMPARE(groups, (IdList{{"All", 0}, {"Customers", 1}, {"Prospects", 2}}));  // by name
        t->dm.DelGroupMember(3, 1);
        QVERIFY(!t->dm.IsGroupMember(3, 1));
        t->dm.DeleteContactMemberships(3);
        // The list still holds three entries from the earlier call, so an empty result also shows
        // that GetContactGroups clears what it is given.
        t->dm.GetContactGroups(3, groups);
        QVERIFY(groups.isEmpty());
    }

    void countGroupMembers_data()
    {
        QTest::addColumn<QString>("members");  // (group, contact) pairs
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("count");
        QTest::newRow("group without rows") << "(0, 3)" << 1 << 0;
        QTest::newRow("group All with every contact") << "(0, 3), (0, 4), (0, 7), (1, 3)" << 0 << 3;
        QTest::newRow("a double entry counts twice") << "(1, 3), (1, 3)" << 1 << 2;
        QTest::newRow("unknown group") << "(1, 3)" << 42 << 0;
        QTest::newRow("a row without a contact does not count") << "(1, NULL), (0, 3)" << 1 << 0;
    }
    void countGroupMembers()
    {
        QFETCH(QString, members);
        QFETCH(int, group);
        t->exec(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES ") + members);
        QTEST(t->dm.CountGroupMembers(group), "count");
        // What the group selector asks, read without counting.
        QCOMPARE(t->dm.HasGroupMembers(group), t->dm.CountGroupMembers(group) > 0);
    }

    void removeDuplicateMemberships()
    {
        // Contact 7 is in group 1 twice; as text, 10 sorts before 3 and 7. Contact 3 being in both
        // groups is no duplicate, so the rows of group 2 must keep even their ids.
        t->exec(
            QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (1, 7), (1, 3), (1, 7), (1, 10), "
                           "(2, 4), (2, 3)"));
        const QStringList untouched =
            t->rows(QStringLiteral("SELECT id, contact_id FROM groupmembers WHERE group_id = 2"));
        t->dm.RemoveDuplicateMemberships();
        // Re-entered once each, in the order of the ids' text.
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = 1 ORDER BY id")),
                 (QStringList{"10", "3", "7"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT id, contact_id FROM groupmembers WHERE group_id = 2")), untouched);
    }

    void deleteGroupKeepsContactsAndOtherGroups()
    {
        t->exec(
            QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 3), (1, 3), (1, 4), (2, 4)"));
        // Contacts 3 and 4 each have a second group, so deleting by contact instead of by group
        // would lose a row that must stay.
        t->dm.DeleteGroup(1);
        QCOMPARE(t->rows(QStringLiteral("SELECT group_id, contact_id FROM groupmembers ORDER BY id")),
                 (QStringList{"0|3", "2|4"}));
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM groups ORDER BY id")), (QStringList{"0", "2"}));
        QCOMPARE(t->dm.CountContacts(), 3);
    }
};

QTEST_GUILESS_MAIN(TestGroups)
#include "tst_groups.moc"
