// The contact editor's sponsor list read a page at a time: the order of the whole list
// whatever was read first, a contact asked for by id before its page, and names typed into
// the box finding contacts whose page is not read yet.
#include "data/DataModuleUnit.h"
#include "contacts/SponsorModel.h"
#include "tests/support/TestHarness.h"

#include <QComboBox>
#include <QtTest>
#include <memory>

namespace {
using Entries = QVector<QPair<QString, int>>;
}

class TestSponsorModel : public QObject {
    Q_OBJECT

    std::unique_ptr<DmTest> t;

    // Every entry, after reading every page.
    static Entries entries(SponsorModel &m)
    {
        while (m.canFetchMore({}))
            m.fetchMore({});
        Entries out;
        for (int r = 0; r < m.rowCount(); ++r)
            out.append({m.data(m.index(r), Qt::DisplayRole).toString(), m.data(m.index(r), Qt::UserRole).toInt()});
        return out;
    }
    // The list as the editor read it whole, row by row, before it was paged.
    Entries wholeList()
    {
        Entries rows{{QString(), 0}};
        t->dm.ReadSponsorList(rows);
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();
        // Names that the order must place as the name index does: case folded for A-Z only,
        // an underscore between the capitals and the small letters, equal names by id, a
        // missing last name first, letters beyond ASCII after z.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (1, 'Ann', 'Owner'), (2, 'bob', 'smith'), "
            "(3, 'Al', 'Smith'), (4, 'Cy', 'SMITH'), (5, 'Di', 'Sm_th'), (6, 'Ed', 'Zed'), (7, 'Flo', '\u00C9mile'), "
            "(8, 'Gus', NULL), (9, 'Al', 'Smith'), (10, 'Hal', 'Adams'), (11, 'Ida', 'O''Neil'), (12, 'Jo', 'adams "
            "');"));
    }

    void wholeOrderWhateverWasReadFirst_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QList<int>>("askedFirst");  // ids included before any paging
        QTest::newRow("pages only") << 2 << QList<int>{};
        QTest::newRow("one page holds all") << 100 << QList<int>{};
        QTest::newRow("the last and a middle one first") << 3 << QList<int>{7, 4};
        QTest::newRow("equal names, the later id first") << 2 << QList<int>{9, 3};
        QTest::newRow("a missing last name, one already read") << 1 << QList<int>{8, 12, 1};
    }
    void wholeOrderWhateverWasReadFirst()
    {
        QFETCH(int, pageSize);
        QFETCH(QList<int>, askedFirst);
        SponsorModel model(nullptr, pageSize);
        model.open(t->dm.AdsConnection1);
        QCOMPARE(model.rowCount(), 1 + std::min(pageSize, 12));
        for (int id : askedFirst) {
            const int row = model.include(id);
            QVERIFY(row > 0);
            QCOMPARE(model.data(model.index(row), Qt::UserRole).toInt(), id);
        }
        QCOMPARE(entries(model), wholeList());
        QCOMPARE(model.include(0), 0);
        QCOMPARE(model.include(99), -1);
    }

    void choosingAnyContact_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosen");  // the id of the entry the box shows afterwards
        QTest::newRow("last name start, any case") << QStringLiteral("ze") << 6;
        QTest::newRow("first of equal names, up to the comma") << QStringLiteral("smith,") << 3;
        QTest::newRow("letter beyond ASCII") << QStringLiteral("\u00C9m") << 7;
        QTest::newRow("underscore taken as typed") << QStringLiteral("sm_") << 5;
        QTest::newRow("no such name keeps the choice") << QStringLiteral("q") << 0;
    }
    void choosingAnyContact()
    {
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        QComboBox box;
        auto *model = new SponsorModel(&box, 1);
        box.setModel(model);
        model->open(t->dm.AdsConnection1);
        box.setCurrentIndex(0);
        QCOMPARE(box.count(), 2);  // the empty entry and one page
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.currentData().toInt(), chosen);
        // By id, as the editor's binding asks, the same way.
        const int row = box.findData(11);
        QVERIFY(row > 0);
        QCOMPARE(box.itemText(row), QStringLiteral("O'Neil, Ida"));
    }

    void letterTypedAgainGoesToTheNext()
    {
        QComboBox box;
        auto *model = new SponsorModel(&box, 1);
        box.setModel(model);
        model->open(t->dm.AdsConnection1);
        // Each key a new search (after the typing pause), which starts below the current entry.
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(1);
        QList<int> seen;
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(5);
            QTest::keyClick(&box, Qt::Key_S);
            seen << box.currentData().toInt();
        }
        QApplication::setKeyboardInputInterval(interval);
        // Every name starting with S in the list's order, then around again.
        QCOMPARE(seen, (QList<int>{5, 3, 9, 2, 4, 5}));
    }
};

QTEST_MAIN(TestSponsorModel)
#include "tst_sponsormodel.moc"
