// The personal profile text: section layouts, the lines that appear only with a value,
// stored text escaped, and the profile rows made when missing.
#include "data/DataModuleUnit.h"
#include "data/ProfileText.h"
#include "tests/support/TestHarness.h"

#include <QHash>
#include <QtTest>
#include <memory>

// Checks the profile text at two levels. The section tests feed ProfileSections a lookup over an
// in-memory hash, so no database is involved and whole lists of lines can be compared, order and
// fixed lines included. The last test goes through GetProfileHtml and a real people row, which
// covers what the hash cannot: the making of people_x rows, the choice of the work company and the
// date format. The section numbers run from 1 to 7 in the order of the headings, and 0 asks for
// all of them.
class TestProfileText : public QObject {
    Q_OBJECT

    static QStringList sections(const QHash<QString, QString> &values, int section, const QString &company = {})
    {
        // A column missing from the hash reads as an empty string, so a test names just the
        // columns it fills. The lambda holds values by reference and is meant for use during this
        // call.
        return ProfileSections([&values](const QString &c) { return values.value(c); }, company, section);
    }

private Q_SLOTS:
    void emptyProfileShowsHeadingsAndFixedLines()
    {
        // Each section but the last closes with its own "<br>", so Personality ends without one.
        // Education has a second "<br>" even when empty, while Employment shows no sub-heading
        // until a value calls for it.
        const QStringList expected{"<b><u>Biographical</u></b>",
                                   "<br>",
                                   "<b><u>Education</u></b>",
                                   "<br>",
                                   "<br>",
                                   "<b><u>Employment</u></b>",
                                   "<br>",
                                   "<b><u>Affiliations</u></b>",
                                   "<br><u>Religion</u>",
                                   "<br><u>Service</u>",
                                   "<br><u>Political</u>",
                                   "<br>",
                                   "<b><u>Interests</u></b>",
                                   "<br><u>Hobbies</u>: ",
                                   "<br><u>Favorites</u>: ",
                                   "<br><u>Gift Ideas</u>: ",
                                   "<br>",
                                   "<b><u>Goals</u></b>",
                                   "<br><u>Short Range Goals</u>: ",
                                   "<br><u>Medium Range Goals</u>: ",
                                   "<br><u>Long Range Goals</u>: ",
                                   "<br>",
                                   "<b><u>Personality</u></b>",
                                   "<br><u>Personality Descriptors</u>: ",
                                   "<br><strong>Buying Style</strong> ",
                                   "<br><u>Decision Style</u>: ",
                                   "<br><u>Purchase Motivators</u>: "};
        QCOMPARE(sections({}, 0), expected);
        // 8 is one past Personality, the last section; it and a negative number give an empty
        // list, not the whole profile.
        QCOMPARE(sections({}, 8), QStringList());
        QCOMPARE(sections({}, -1), QStringList());
    }

    // Qt Test runs this before sectionLines and calls that once for each row here. The column
    // names and types must match the QFETCH lines there.
    void sectionLines_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("columns");  // column=value pairs
        QTest::addColumn<QStringList>("expected");
        // The birthdate is already in its shown form and passes through unchanged; turning a
        // stored date into this form is tested in fromTheDatabase.
        QTest::newRow("biographical values")
            << 1 << QString() << QStringList{"birthdate=03/04/1970", "pets=Rex"}
            << QStringList{"<b><u>Biographical</u></b>", "<br>Birthdate: 03/04/1970", "<br>Pets: Rex", "<br>"};
        // One filled column brings out the whole block: the title and years are empty, yet their
        // labels stay. This differs from the hobby lines, where an empty frequency has no label.
        QTest::newRow("previous employer without title")
            << 3 << QString() << QStringList{"previouswork1=Acme"}
            << QStringList{"<b><u>Employment</u></b>", "<br><u>Previous Employment</u>",
                           "<br>Company: Acme",        "<br>Title: ",
                           "<br>Years There: ",        "<br>"};
        // The current company comes in as its own argument, not as a column, and is escaped like
        // stored text: "&" becomes "&amp;". The military heading appears because the branch is
        // filled.
        QTest::newRow("current company and military")
            << 3 << QStringLiteral("Beta & Co") << QStringList{"present_work_title=Boss", "military_branch=Navy"}
            << QStringList{"<b><u>Employment</u></b>",
                           "<br><u>Current Employment</u>",
                           "<br>Company: Beta &amp; Co",
                           "<br>Title: Boss",
                           "<br><u>Military Service</u>",
                           "<br>Branch: Navy",
                           "<br>"};
        // The BS_ columns are split over two headings: BS_2 comes under Decision Style as a link,
        // BS_6 under Purchase Motivators as plain text.
        QTest::newRow("descriptor link and motivator")
            << 7 << QString() << QStringList{"PD_3=Big-Picture", "BS_2=Sensory", "BS_6=Pleasure"}
            << QStringList{"<b><u>Personality</u></b>",
                           "<br><u>Personality Descriptors</u>: ",
                           "<br><a href=#482 title=\"Click to view personality help\">Big-Picture</a>",
                           "<br><strong>Buying Style</strong> ",
                           "<br><u>Decision Style</u>: ",
                           "<br><a href=#372 title=\"Click to view closing techniques\">Sensory</a>",
                           "<br><u>Purchase Motivators</u>: ",
                           "<br>Pleasure"};
        // The number shown is the one in the column name, not a running count: SR_Goal_2 prints as
        // 2 although goal 1 is empty. The emoji takes two UTF-16 units and must come through
        // whole.
        QTest::newRow("numbered goals, markup escaped")
            << 6 << QString() << QStringList{"SR_Goal_2=<b>Win</b>", "LR_Goal_4=Retire \U0001F600"}
            << QStringList{"<b><u>Goals</u></b>",
                           "<br><u>Short Range Goals</u>: ",
                           "<br>2 &lt;b&gt;Win&lt;/b&gt;",
                           "<br><u>Medium Range Goals</u>: ",
                           "<br><u>Long Range Goals</u>: ",
                           "<br>4 Retire \U0001F600",
                           "<br>"};
        QTest::newRow("hobby without a frequency: no bare label")
            << 5 << QString() << QStringList{"hobby2=Golf", "favorites_1=Tea"}
            << QStringList{"<b><u>Interests</u></b>",
                           "<br><u>Hobbies</u>: ",
                           "<br>Hobby 2: Golf",
                           "<br><u>Favorites</u>: ",
                           "<br>1 Tea",
                           "<br><u>Gift Ideas</u>: ",
                           "<br>"};
        // The frequency line hangs on its hobby: hobby1 has both and gives two lines, while
        // hobby2_frequency alone gives none.
        QTest::newRow("hobby with its frequency; a frequency without its hobby is not shown")
            << 5 << QString() << QStringList{"hobby1=Chess", "hobby1_frequency=Weekly", "hobby2_frequency=Daily"}
            << QStringList{"<b><u>Interests</u></b>",
                           "<br><u>Hobbies</u>: ",
                           "<br>Hobby 1: Chess",
                           "<br>Frequency: Weekly",
                           "<br><u>Favorites</u>: ",
                           "<br><u>Gift Ideas</u>: ",
                           "<br>"};
    }
    void sectionLines()
    {
        QFETCH(int, section);
        QFETCH(QString, company);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, expected);
        QHash<QString, QString> values;
        // Splits at the first "=": part 0 is the column and everything from part 1 on is the
        // value, so "a=b=c" would give "a" and "b=c". Here section is the QString method, not the
        // fetched number.
        for (const QString &pair : columns)
            values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        QCOMPARE(sections(values, section, company), expected);
    }

    // From the database: missing rows are made, the secondary row shows contact 2's work
    // company, dates read in the shown form.
    void fromTheDatabase()
    {
        DmTest t;
        // No people_x row is inserted, so the rows counted below can come only from
        // GetProfileHtml.
        t.exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, c2_fname, work1_company_name, "
                              "work2_company_name) VALUES (3, 'Jo', 'Lee', 'Kim', 'One', 'Two');"));
        t.dm.UpdateLastValues();
        QStringList lines;
        // Asks for section 3, Employment, of person 3 with the primary flag false. Both rows must
        // exist afterwards, although only the secondary one was asked for.
        GetProfileHtml(t.dm, 3, false, lines, 3);
        QCOMPARE(t.rows(QStringLiteral("SELECT isPrimary FROM people_x WHERE people_id = 3 ORDER BY isPrimary")),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        QVERIFY(lines.contains(QStringLiteral("<br>Company: Two")));
        // This needs the primary row made by the call above; without it the UPDATE would match
        // nothing and no birthdate line would appear.
        t.exec(QStringLiteral("UPDATE people_x SET birthdate = '1970-03-04' WHERE people_id = 3 AND isPrimary = 1"));
        GetProfileHtml(t.dm, 3, true, lines, 1);
        QVERIFY(lines.contains(QStringLiteral("<br>Birthdate: 03/04/1970")));
        // Showing it again makes no further rows.
        QCOMPARE(t.rows(QStringLiteral("SELECT COUNT(*) FROM people_x")), QStringList{QStringLiteral("2")});
    }
};

// Runs without a GUI application, which is enough because the test opens no windows. The moc file
// is included below because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProfileText)
#include "tst_profiletext.moc"
