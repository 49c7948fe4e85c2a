// The groups store.
#include "DataModuleUnit.h"
#include "TestHarness.h"

#include <QTest>

class TestGroups : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> m_program;
    Tdm *m_dm = nullptr;

    void exec(const QString &script) { Query(m_dm->AdsConnection1).executeScript(script); }
    QStringList rows(const QString &sql) { return SqlRows(m_dm->AdsConnection1, sql); }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<TestProgram>();
        m_dm = &m_program->openDm();
        exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (3, 'C'), (4, 'D'), (7, 'G')"));
    }
    void cleanup() { m_program.reset(); }

    void groupsThatComeWithTheDatabase()
    {
        IdList groups;
        m_dm->GetGroups(groups);
        QCOMPARE(groups, (IdList{{"All", 0}, {"Customers", 1}, {"Prospects", 2}}));
    }

    void groupNameWithAnApostrophe()
    {
        const QString name = QStringLiteral("O'Brien's Clients");
        m_dm->AddGroup(name);
        QCOMPARE(m_dm->GetGroupName(3), name);  // the next key after the seeded groups
        m_dm->RenameGroup(2, name);
        QCOMPARE(m_dm->GetGroupName(2), name);
        m_dm->AddGroupMember(4, 3);
        IdList groups;
        m_dm->GetContactGroups(4, groups);
        QCOMPARE(groups, (IdList{{name, 3}}));
    }

    void memberships()
    {
        m_dm->AddGroupMember(3, 2);
        m_dm->AddGroupMember(3, 1);
        m_dm->AddGroupMember(3, 0);
        QVERIFY(m_dm->IsGroupMember(3, 2));
        QVERIFY(!m_dm->IsGroupMember(4, 2));
        IdList groups;
        m_dm->GetContactGroups(3, groups);
        QCOMPARE(groups, (IdList{{"All", 0}, {"Customers", 1}, {"Prospects", 2}}));  // by name
        m_dm->DelGroupMember(3, 1);
        QVERIFY(!m_dm->IsGroupMember(3, 1));
        m_dm->DeleteContactMemberships(3);
        m_dm->GetContactGroups(3, groups);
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
    }
    void countGroupMembers()
    {
        QFETCH(QString, members);
        QFETCH(int, group);
        exec(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES ") + members);
        QTEST(m_dm->CountGroupMembers(group), "count");
    }

    void removeDuplicateMemberships()
    {
        exec(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (1, 7), (1, 3), (1, 7), (1, 10), "
                            "(2, 4), (2, 3)"));
        const QStringList untouched = rows(QStringLiteral("SELECT id, contact_id FROM groupmembers WHERE group_id = 2"));
        m_dm->RemoveDuplicateMemberships();
        // Re-entered once each, in the order of the ids' text.
        QCOMPARE(rows(QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = 1 ORDER BY id")),
                 (QStringList{"10", "3", "7"}));
        QCOMPARE(rows(QStringLiteral("SELECT id, contact_id FROM groupmembers WHERE group_id = 2")), untouched);
    }

    void deleteGroupKeepsContactsAndOtherGroups()
    {
        exec(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 3), (1, 3), (1, 4), (2, 4)"));
        m_dm->DeleteGroup(1);
        QCOMPARE(rows(QStringLiteral("SELECT group_id, contact_id FROM groupmembers ORDER BY id")),
                 (QStringList{"0|3", "2|4"}));
        QCOMPARE(rows(QStringLiteral("SELECT id FROM groups ORDER BY id")), (QStringList{"0", "2"}));
        QCOMPARE(m_dm->CountContacts(), 3);
    }
};

QTEST_GUILESS_MAIN(TestGroups)
#include "tst_groups.moc"
