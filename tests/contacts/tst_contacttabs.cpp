// The Groups, Relationships and Personal Info tabs on their own, with a stand-in for the
// main window's navigation.
#include "data/DataModuleUnit.h"
#include "contacts/GroupsTab.h"
#include "app/Navigation.h"
#include "contacts/PersonalInfoTab.h"
#include "contacts/RelationshipsTab.h"
#include "tests/support/Widgets.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QApplication>
#include <QtTest>
#include <memory>

namespace {
// Records what a tab asks of the main window. GoToContact() notes the id and also makes it the
// current contact, so a later currentContactId() returns it, as after a real move. LoadContact()
// only counts calls and ignores its argument; the group calls do nothing.
class FakeNavigation : public INavigation {
public:
    int current = 0;
    QList<int> goneTo;
    int loads = 0;
    int currentContactId() const override { return current; }
    int currentGroupId() const override { return 0; }
    void LoadContact(bool) override { ++loads; }
    void LoadGroup() override {}
    void GoToContact(int id) override
    {
        goneTo.append(id);
        current = id;
    }
    void RefreshGroupList() override {}
};

// Row texts from top to bottom, so comparing the result checks the order and the absence of extra
// rows as well as the names.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// The tree as indented lines, one per node.
void flatten(const QTreeWidgetItem *item, int depth, QStringList &out)
{
    // Two spaces per level and the parent before its children: a node at depth 2 reads "
    // Dunn,Di (1)". Only nodes that already exist are listed, since the walk expands nothing.
    out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        flatten(item->child(i), depth + 1, out);
}
}  // namespace

// Each test function builds its tab on a fresh database from init() and drives it through
// contactChanged() and its child widgets, found by object name. The tabs are locals of the test
// functions, so they are gone before cleanup() destroys the data module they were built on.
class TestContactTabs : public QObject {
    Q_OBJECT

    std::unique_ptr<DmTest> t;
    // One object for the whole run: init() registers it again but does not clear it.
    // relationshipsTree() compares its exact contents, so a test that navigates before that one
    // would change what it finds.
    FakeNavigation nav;

    void select(QListWidget *list, const QString &text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        // Guards first() against an empty list. The macro returns from this helper only: the test
        // is marked failed, but the calling test function carries on.
        QVERIFY(!found.isEmpty());
        list->setCurrentItem(found.first());
    }
    // Goes through every top-level item, so a root left over from an earlier contact would show up
    // in the comparison.
    QStringList tree(const TRelationshipsTab &tab)
    {
        QStringList out;
        for (int i = 0; i < child<QTreeWidget>(&tab, "TreeView1")->topLevelItemCount(); ++i)
            flatten(child<QTreeWidget>(&tab, "TreeView1")->topLevelItem(i), 0, out);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // 2 sponsors 3 and 4; 3 sponsors 5, 6, 7; 5 sponsors 8.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, c2_fname, sponsor_id) VALUES "
            "(1, 'Ann', 'Owner', '', 0), (2, 'John', 'Smith', 'Mary', 0), (3, 'Bob', 'Baker', '', 2), "
            "(4, 'Cy', 'Carter', '', 2), (5, 'Di', 'Dunn', '', 3), (6, 'Ed', 'Eng', '', 3), (7, 'Flo', 'Fox', '', 3), "
            "(8, 'Gus', 'Gray', '', 5);"
            "INSERT INTO groupmembers (contact_id, group_id) VALUES (1, 0), (2, 0), (2, 1), (3, 0);"));
        t->dm.UpdateLastValues();
        setNavigation(&nav);
    }
    void cleanup()
    {
        // Unregistered before the data module goes, so the global pointer never outlasts the test
        // that set it.
        setNavigation(nullptr);
        t.reset();
    }

    void groupsTab()
    {
        TGroupsTab tab(t->dm);
        tab.show();
        tab.contactChanged(2, true);
        // Contact 2 has a second first name, which gives both names and the plural "are members";
        // contact 3 below has an empty one and gets the singular.
        QCOMPARE(child<QLabel>(&tab, "lbl_InGroups")->text(), QStringLiteral("John and Mary\nare members of:"));
        QCOMPARE(texts(child<QListWidget>(&tab, "lb_InGroups")),
                 (QStringList{QStringLiteral("All"), QStringLiteral("Customers")}));
        QCOMPARE(texts(child<QListWidget>(&tab, "lb_AvailGroups")), QStringList{QStringLiteral("Prospects")});

        select(child<QListWidget>(&tab, "lb_InGroups"), QStringLiteral("All"));
        child<QPushButton>(&tab, "btn_RemoveFromGroup")->click();
        // The whole list is compared, so the refusal must be the first and only message so far.
        // "All" is group 0.
        QCOMPARE(t->program.ui().messages, QStringList{QStringLiteral("You may not remove people from All")});

        select(child<QListWidget>(&tab, "lb_InGroups"), QStringLiteral("Customers"));
        child<QPushButton>(&tab, "btn_RemoveFromGroup")->click();
        select(child<QListWidget>(&tab, "lb_AvailGroups"), QStringLiteral("Prospects"));
        child<QPushButton>(&tab, "btn_AddToGroup")->click();
        QCOMPARE(texts(child<QListWidget>(&tab, "lb_InGroups")),
                 (QStringList{QStringLiteral("All"), QStringLiteral("Prospects")}));
        // The lists above could change without the table following, so the rows are checked too:
        // group 1 is gone, group 2 is added and group 0 has survived the refused removal.
        QCOMPARE(t->rows(QStringLiteral("SELECT group_id FROM groupmembers WHERE contact_id = 2 ORDER BY group_id")),
                 (QStringList{QStringLiteral("0"), QStringLiteral("2")}));

        tab.contactChanged(3, false);
        QCOMPARE(child<QLabel>(&tab, "lbl_InGroups")->text(), QStringLiteral("Bob\nis a member of:"));
        QCOMPARE(texts(child<QListWidget>(&tab, "lb_InGroups")), QStringList{QStringLiteral("All")});
    }

    void relationshipsTree()
    {
        TRelationshipsTab tab(t->dm);
        tab.contactChanged(2, false);
        QVERIFY(!tab.treeBuilt());  // hidden: built when shown, not before
        tab.show();
        QVERIFY(tab.treeBuilt());
        // The number in brackets counts direct sponsorships: Bob has 3 (contacts 5, 6 and 7) and
        // Di has 1 (contact 8). Gus himself is absent because the tree stops two levels below the
        // root. The root shows a first name only, with no count.
        QCOMPARE(tree(tab), (QStringList{QStringLiteral("John"), QStringLiteral("  Baker,Bob (3)"),
                                         QStringLiteral("    Dunn,Di (1)"), QStringLiteral("    Eng,Ed (0)"),
                                         QStringLiteral("    Fox,Flo (0)"), QStringLiteral("  Carter,Cy (0)")}));
        QVERIFY(!child<QPushButton>(&tab, "btn_LoadDownlinePerson")->isEnabled());
        QCOMPARE(child<QPushButton>(&tab, "btn_LoadDownlinePerson")->text(), QStringLiteral("No Contact Selected"));

        // John, then Bob, then Di, who is contact 5: the id expected in goneTo below.
        QTreeWidgetItem *dunn = child<QTreeWidget>(&tab, "TreeView1")->topLevelItem(0)->child(0)->child(0);
        tab.NodeClicked(dunn);
        QCOMPARE(child<QPushButton>(&tab, "btn_LoadDownlinePerson")->text(), QStringLiteral("Go to Di's Record"));
        QVERIFY(child<QTextBrowser>(&tab, "memo_downline")->toPlainText().contains(QStringLiteral("Di")));
        child<QPushButton>(&tab, "btn_LoadDownlinePerson")->click();
        QCOMPARE(nav.goneTo, QList<int>{5});
        // The button must both move to the contact and ask for it to be loaded, once each.
        QCOMPARE(nav.loads, 1);

        // A contact change resets the tab.
        tab.contactChanged(4, false);
        QCOMPARE(child<QPushButton>(&tab, "btn_LoadDownlinePerson")->text(), QStringLiteral("No Contact Selected"));
        QCOMPARE(child<QTextBrowser>(&tab, "memo_downline")->toPlainText(), QStringLiteral("Nothing to display."));
        QVERIFY(child<QLabel>(&tab, "pnl_DownlineHelp")->isVisible());
        QCOMPARE(tree(tab), QStringList{QStringLiteral("Cy")});
        // The help panel lies along the bottom, below the tree and the viewer, at either size.
        for (const QSize size : {QSize(401, 280), QSize(401, 420)}) {
            tab.resize(size);
            // Lets pending layout events run, so that the geometry read below belongs to the new
            // size.
            QApplication::processEvents();
            const QRect help = child<QLabel>(&tab, "pnl_DownlineHelp")->geometry();
            // At 401 by 280 this is QRect(8, 226, 385, 50): margins of 8 at the sides and 4 at the
            // bottom.
            QCOMPARE(help, QRect(8, size.height() - 54, size.width() - 16, 50));
            // bottom() is the last row of pixels inside the widget, so with the panel's top at 226
            // a bottom of 225 still passes.
            QVERIFY(child<QTreeWidget>(&tab, "TreeView1")->geometry().bottom() < help.top());
            QVERIFY(child<QTextBrowser>(&tab, "memo_downline")->geometry().bottom() < help.top());
        }
    }

    void largeDownlineReadAsItComesIntoSight()
    {
        // Contact 1 sponsors 100 contacts, each of which sponsors two.
        t->exec(QStringLiteral(
            "WITH RECURSIVE k(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM k WHERE i < 199) "
            "INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) SELECT i, 'F' || i, 'L' || i, 1 FROM k;"
            "WITH RECURSIVE k(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM k WHERE i < 1199) "
            "INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) SELECT i, 'G' || i, 'M' || i, 100 + (i - 1000) / "
            "2 FROM k"));
        // The integer division gives each first-level contact two consecutive ids: 1000 and 1001
        // go to 100, 1120 and 1121 to 160, 1198 and 1199 to 199. None of the contacts from init()
        // has sponsor 1, so the root has exactly these 100 children.
        TRelationshipsTab tab(t->dm);
        tab.resize(400, 240);
        tab.show();
        tab.contactChanged(1, false);
        QTreeWidgetItem *root = child<QTreeWidget>(&tab, "TreeView1")->topLevelItem(0);
        QCOMPARE(root->childCount(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(root->child(i)->text(0), QStringLiteral("L%1,F%1 (2)").arg(100 + i));
        // The first screenful shows expanded with its second level and their counts.
        QTreeWidgetItem *first = root->child(0);
        QVERIFY(first->isExpanded());
        QCOMPARE(first->childCount(), 2);
        QCOMPARE(first->child(1)->text(0), QStringLiteral("M1001,G1001 (0)"));
        // The contact id travels with the node in Qt::UserRole of column 0.
        QCOMPARE(first->child(1)->data(0, Qt::UserRole).toInt(), 1001);
        QCOMPARE(first->child(1)->toolTip(0), QStringLiteral("M1001,G1001 (0)"));
        // Further down the second level is read as it comes into sight, or when expanded.
        QTreeWidgetItem *last = root->child(99), *middle = root->child(60);
        QCOMPARE(last->childCount(), 0);
        // Without children Qt would draw no expander, so an unread node has to ask for one, or the
        // user could not open it.
        QCOMPARE(last->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        // (Each node read below pushes the bottom further down: scroll on as a user would.)
        for (int i = 0; i < 30 && !last->isExpanded(); ++i)
            child<QTreeWidget>(&tab, "TreeView1")->scrollToBottom();
        QVERIFY(last->isExpanded());
        QCOMPARE(last->childCount(), 2);
        QCOMPARE(last->child(0)->text(0), QStringLiteral("M1198,G1198 (0)"));
        // Jumping to the bottom passed this node by, so it is still unread and expanding it must
        // do the reading. Its first child is 1000 + 2 * 60 = 1120.
        QCOMPARE(middle->childCount(), 0);
        child<QTreeWidget>(&tab, "TreeView1")->expandItem(middle);
        QCOMPARE(middle->childCount(), 2);
        QCOMPARE(middle->child(0)->data(0, Qt::UserRole).toInt(), 1120);
    }

    void longFirstLevelFollowsAPageAtATime()
    {
        // Contact 1 sponsors 1,000 contacts, the last of which sponsors one.
        t->exec(QStringLiteral(
            "WITH RECURSIVE k(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM k WHERE i < 1099) "
            "INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) SELECT i, 'F' || i, 'L' || i, 1 FROM k;"
            "INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) VALUES (1500, 'Hal', 'Hart', 0), "
            "(1501, 'Ivy', 'Ito', 1500), (1502, 'Jo', 'Judd', 1501), (1600, 'Kim', 'Kane', 1099)"));
        // Only contact 1099 has someone below it, so the last first-level node is the one with a
        // count of 1. Contacts 1500 to 1502 form a separate chain for the switch at the end.
        TRelationshipsTab tab(t->dm);
        tab.resize(400, 240);
        tab.show();
        tab.contactChanged(1, false);
        QTreeWidgetItem *root = child<QTreeWidget>(&tab, "TreeView1")->topLevelItem(0);
        QVERIFY(root->childCount() >= 100);  // more than a window shows, at once
        // The rest waits for the view to come near it: the events after the build read nothing.
        QTest::qWait(50);
        // Measured rather than fixed, so the test does not depend on the exact page size, only on
        // its being at least 100 and below 1000.
        const int firstPage = root->childCount();
        QVERIFY(firstPage < 1000);
        // Scrolling to the end of what is read brings the next page, one at a time.
        child<QTreeWidget>(&tab, "TreeView1")->scrollToBottom();
        QVERIFY(root->childCount() > firstPage);
        // At most one further page may arrive per scroll.
        QVERIFY(root->childCount() <= 2 * firstPage);
        // The limit ends the loop if reading stalls; the comparison after it then reports the
        // failure.
        for (int i = 0; i < 30 && root->childCount() < 1000; ++i)
            child<QTreeWidget>(&tab, "TreeView1")->scrollToBottom();
        QCOMPARE(root->childCount(), 1000);
        QStringList expected;
        for (int i = 100; i < 1100; ++i)
            expected << QStringLiteral("L%1,F%1 (%2)").arg(i).arg(i == 1099 ? 1 : 0);
        QStringList shown;
        for (int i = 0; i < root->childCount(); ++i)
            shown << root->child(i)->text(0);
        QCOMPARE(shown, expected);  // in order, each once
        // A later node that comes into sight gets its own level as the first ones did.
        for (int i = 0; i < 30 && !root->child(999)->isExpanded(); ++i)
            child<QTreeWidget>(&tab, "TreeView1")->scrollToBottom();
        QCOMPARE(root->child(999)->childCount(), 1);

        // End goes to the last row of the whole tree, read or not, and it stays in sight.
        tab.contactChanged(1, false);
        // Fetched again because contactChanged() rebuilds the tree, even for the same contact, and
        // the old item must not be used after that.
        root = child<QTreeWidget>(&tab, "TreeView1")->topLevelItem(0);
        QCOMPARE(root->childCount(), firstPage);
        child<QTreeWidget>(&tab, "TreeView1")->setCurrentItem(root->child(0));
        QTest::keyClick(child<QTreeWidget>(&tab, "TreeView1"), Qt::Key_End);
        QCOMPARE(root->childCount(), 1000);
        QTreeWidgetItem *current = child<QTreeWidget>(&tab, "TreeView1")->currentItem();
        QVERIFY(current);
        // Kim is the child of contact 1099, so End had to read the rest of the first level and
        // then the last node's own level.
        QCOMPARE(current->text(0), QStringLiteral("Kane,Kim (0)"));
        // Work still queued could move the rows, so it runs before the position is checked. The
        // whole row must lie inside the viewport, not just part of it.
        QApplication::processEvents();
        QVERIFY(child<QTreeWidget>(&tab, "TreeView1")
                    ->viewport()
                    ->rect()
                    .contains(child<QTreeWidget>(&tab, "TreeView1")->visualItemRect(current)));

        // Another contact before the rest is read: nothing of contact 1 reaches its tree.
        tab.contactChanged(1, false);
        tab.contactChanged(1500, false);
        // No events run between the two changes above; this wait gives any reading left over from
        // contact 1 the chance to do its damage.
        QTest::qWait(50);
        QCOMPARE(tree(tab), (QStringList{QStringLiteral("Hal"), QStringLiteral("  Ito,Ivy (1)"),
                                         QStringLiteral("    Judd,Jo (0)")}));
    }

    void personalInfoTab()
    {
        TPrefs prefs;
        TPersonalInfoTab tab(t->dm, prefs);
        tab.show();
        tab.contactChanged(3, false);
        // isHidden() looks at the button's own hidden state, not at whether its parents are on
        // screen. Bob has no second name, so there is nobody to switch to.
        QVERIFY(child<QRadioButton>(&tab, "rb_contact2")->isHidden());
        QVERIFY(child<QRadioButton>(&tab, "rb_contact1")->isChecked());
        QCOMPARE(child<QRadioButton>(&tab, "rb_contact1")->text(), QStringLiteral("Bob"));
        QCOMPARE(tab.section(), 1);
        QVERIFY(child<QTextBrowser>(&tab, "HTML_Personal")->toPlainText().startsWith(QStringLiteral("Biographical")));
        // The section stays chosen from contact to contact; contact 2 shows its own profile.
        tab.ShowSection(2);
        tab.contactChanged(2, false);
        QCOMPARE(tab.section(), 2);
        QVERIFY(!child<QRadioButton>(&tab, "rb_contact2")->isHidden());
        QCOMPARE(child<QRadioButton>(&tab, "rb_contact2")->text(), QStringLiteral("Mary"));
        // The test inserts no people_x row, so it relies on one existing for contact 2 by now. The
        // value is set after the contact was chosen, so "North" can appear only if the profile is
        // read later than this.
        t->exec(QStringLiteral("UPDATE people_x SET highschool = 'North' WHERE people_id = 2 AND isPrimary = 0"));
        child<QRadioButton>(&tab, "rb_contact2")->click();
        QVERIFY(
            child<QTextBrowser>(&tab, "HTML_Personal")->toPlainText().contains(QStringLiteral("HighSchool: North")));
    }
};

// Creates the QApplication the widgets need and runs the private slots, with init() and cleanup()
// around each test. The .moc include is needed because the Q_OBJECT class is declared in a source
// file.
QTEST_MAIN(TestContactTabs)
#include "tst_contacttabs.moc"
