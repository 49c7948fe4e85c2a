// Contact name forms, panel texts, the current-contact cursor, group lists and deletion.
#include "data/DataModuleUnit.h"
#include "tests/support/Fixture.h"
#include "data/NameForms.h"
#include "tests/support/TestHarness.h"
#include "data/TextFold.h"

#include <QTest>

// Runs the data module's contact functions against a small database and compares the texts, lists
// and rows that come out. A test inserts people with fixed ids by SQL, calls the module and then
// reads its result or the tables. Some getters take an id, while others read the contact that
// SelectContact made current, so the selection has to come first for those. The name forms and the
// filing letter are also tested as plain functions on strings.
class TestContacts : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so the fixed ids
    // in the INSERT statements never meet rows left by an earlier case.
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    // The four expected columns differ in small ways: contactName joins two people with "and",
    // listName with "&", fullName puts first names in front, and firstNames leaves last names out.
    void nameForms_data()
    {
        QTest::addColumn<QStringList>("parts");  // c1_fname, c1_lname, c2_fname, c2_lname
        QTest::addColumn<QString>("contactName");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("firstNames");
        QTest::newRow("one person") << QStringList{"Ann", "Lee", "", ""} << "Lee, Ann"
                                    << "Lee, Ann"
                                    << "Ann Lee"
                                    << "Ann";
        // A shared last name is written once: "Smith, John and Mary", not "Smith, John and Smith,
        // Mary".
        QTest::newRow("couple with one last name")
            << QStringList{"John", "Smith", "Mary", "Smith"} << "Smith, John and Mary"
            << "Smith, John & Mary"
            << "John and Mary Smith"
            << "John and Mary";
        QTest::newRow("couple with two last names")
            << QStringList{"John", "Smith", "Mary", "Jones"} << "Smith, John and Jones, Mary"
            << "Smith, John & Jones, Mary"
            << "John Smith and Mary Jones"
            << "John and Mary";
        // Without a last name the second person drops out of the three name forms, yet firstNames
        // still gives "John and Mary", because it looks at the first names alone.
        QTest::newRow("contact 2 without a last name") << QStringList{"John", "Smith", "Mary", ""} << "Smith, John"
                                                       << "Smith, John"
                                                       << "John Smith"
                                                       << "John and Mary";
        // Last names are compared with case: "de Vries" and "De Vries" count as two names, so both
        // are written out.
        QTest::newRow("last names differing in case")
            << QStringList{"Jan", "de Vries", "Piet", "De Vries"} << "de Vries, Jan and De Vries, Piet"
            << "de Vries, Jan & De Vries, Piet"
            << "Jan de Vries and Piet De Vries"
            << "Jan and Piet";
    }
    void nameForms()
    {
        QFETCH(QStringList, parts);
        const ContactNames n{parts[0], parts[1], parts[2], parts[3]};
        // QTEST fetches the expected value from the named data column itself, which is why those
        // four columns have no QFETCH.
        QTEST(ContactNameOf(n), "contactName");
        QTEST(ListNameOf(n), "listName");
        QTEST(FullNameOf(n), "fullName");
        QTEST(FirstNamesOf(n.c1_fname, n.c2_fname), "firstNames");

        // The same forms come out of the database, stored with trailing blanks.
        Query q(t->dm.AdsConnection1);
        q.setSql(
            QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, c2_fname, c2_lname) VALUES (3, ?, ?, ?, ?)"));
        // The parameters are bound in the order of the parts list, which must stay the order of
        // the four name columns in the statement above.
        for (const QString &p : parts)
            q.addParam(p + QStringLiteral("  "));
        q.execute();  // a write trims them: store some blanks directly to check the reads
        // After this the stored last name ends in two blanks, "Lee  " for the first row, and the
        // getters below must still return the same forms as the plain functions did.
        t->exec(QStringLiteral("UPDATE people SET c1_lname = c1_lname || '  ' WHERE id = 3"));
        QTEST(t->dm.GetContactName(3), "contactName");
        QTEST(t->dm.GetListName(3), "listName");
        QTEST(t->dm.GetFullName(3), "fullName");
        // GetFirstNames takes no id and reads the current contact, so contact 3 has to be selected
        // before it.
        QVERIFY(t->dm.SelectContact(3));
        QTEST(t->dm.GetFirstNames(), "firstNames");
    }

    // Ids 5 to 8 are the contacts that panelTexts inserts: 5 has home and work data, 6 just a
    // name, 7 and 8 are couples for the invoice. Id 99 is not inserted. A changed value in that
    // INSERT has to be followed here.
    void panelTexts_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("lines");
        // One arg call fills both %1 places, so the address becomes the link target as well as the
        // visible text.
        const QString mail = QStringLiteral("Email: <a href=\"mailto:%1\">%1</a>");
        // "Mary  Smith" has two blanks because the blanks on both sides of the empty middle name
        // are kept, while John's "Q" stands between his.
        QTest::newRow("home, full") << "home" << 5
                                    << QStringList{"John Q Smith",
                                                   "<br>",
                                                   "Mary  Smith<br>",
                                                   "Smith Crafts<br>",
                                                   "1 Main St<br>",
                                                   "Apt 2<br>",
                                                   "Salem, OR 97301<br>",
                                                   "phn 555-1000<br>",
                                                   "fax 555-1001<br>",
                                                   "cell 555-1002<br>",
                                                   mail.arg("js@example.com")};
        QTest::newRow("home, bare: two blanks without a middle name") << "home" << 6 << QStringList{"Al  Bare", "<br>"};
        QTest::newRow("home of id 0") << "home" << 0 << QStringList{"Top of Database", "Please select a contact"};
        QTest::newRow("home of a missing contact") << "home" << 99 << QStringList{"Please select a contact"};
        // The company is stored as "Acme & Sons" and comes out as "Acme &amp; Sons": field values
        // are escaped before they go into the HTML.
        QTest::newRow("work 1") << "work1" << 5 << QStringList{"John Q Smith<br>", "Acme &amp; Sons<br>",
                                                               "9 Mill Rd<br>",    "Salem, OR 97302<br>",
                                                               "phn 555-2000<br>", mail.arg("john@acme.test")};
        QTest::newRow("work 2") << "work2" << 5
                                << QStringList{"Mary  Smith<br>", "Harbor Bank<br>", "cell 555-3002<br>"};
        QTest::newRow("work 1 of id 0") << "work1" << 0 << QStringList{"Top of Database", "Please select a contact"};
        // The invoice form shares one last name between the couple but keeps the first person's
        // middle name, and it writes "Tel:" and "Fax:" where the home panel writes "phn" and
        // "fax".
        QTest::newRow("invoice, appended after what is there") << "invoice" << 5
                                                               << QStringList{"kept",
                                                                              "John Q and Mary Smith",
                                                                              "<br>",
                                                                              "Smith Crafts<br>",
                                                                              "1 Main St<br>",
                                                                              "Apt 2<br>",
                                                                              "Salem, OR 97301<br>",
                                                                              "Tel: 555-1000<br>",
                                                                              "Fax: 555-1001<br>"};
        QTest::newRow("invoice, couple with two last names")
            << "invoice" << 7 << QStringList{"kept", "Ann Lee and Bob &lt;Fox&gt;", "<br>"};
        // Contact 8 is stored as Cy Roe and Di with an empty last name. Here the second person
        // stays in and shares the first one's name, unlike fullName above, which leaves such a
        // person out.
        QTest::newRow("invoice, second person without a last name")
            << "invoice" << 8 << QStringList{"kept", "Cy and Di Roe", "<br>"};
        QTest::newRow("invoice of a missing contact")
            << "invoice" << 99 << QStringList{"kept", "Please select a contact"};
    }
    void panelTexts()
    {
        QFETCH(QString, panel);
        QFETCH(int, id);
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_mname, c1_lname, c2_fname, c2_lname, business_name, home_addr1, "
            "home_addr2, home_city, home_state, home_zip, home_phone, home_fax, home_mobile, home_email, "
            "work1_company_name, work1_addr1, work1_city, work1_state, work1_zip, work1_phone, work1_email, "
            "work2_company_name, work2_mobile) VALUES (5, 'John', 'Q', 'Smith', 'Mary', 'Smith', 'Smith Crafts', "
            "'1 Main St', 'Apt 2', 'Salem', 'OR', '97301', '555-1000', '555-1001', '555-1002', 'js@example.com', "
            "'Acme & Sons', '9 Mill Rd', 'Salem', 'OR', '97302', '555-2000', 'john@acme.test', 'Harbor Bank', "
            "'555-3002');"
            "INSERT INTO people (id, c1_fname, c1_lname) VALUES (6, 'Al', 'Bare');"
            "INSERT INTO people (id, c1_fname, c1_lname, c2_fname, c2_lname) VALUES (7, 'Ann', 'Lee', 'Bob', '<Fox>'),"
            "(8, 'Cy', 'Roe', 'Di', '')"));
        // Every panel starts with this line in the list. The home and work rows expect it gone,
        // since those functions replace the content, and the invoice rows expect it first, since
        // that one appends.
        QStringList lines{QStringLiteral("kept")};
        if (panel == QLatin1String("home")) {
            t->dm.GetHomeHtml(id, lines);
        } else if (panel == QLatin1String("invoice")) {
            t->dm.GetInvoiceAddressHtml(id, lines);
        } else {
            // The work panels are asked for the contact that has just been selected. The result of
            // the selection is not checked, because the row for id 0 expects a text too.
            t->dm.SelectContact(id);
            panel == QLatin1String("work1") ? t->dm.GetWork1Html(id, lines) : t->dm.GetWork2Html(id, lines);
        }
        QTEST(lines, "lines");
    }

    void currentContact()
    {
        t->exec(
            QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, c2_fname, work1_company_name, sponsor_id, "
                           "title_id1) VALUES (1, 'Ann', 'Owner', '', '', 0, 3), (2, 'Bo', 'Client', 'Cy', '', 1, 0)"));
        QVERIFY(t->dm.SelectContact(2));
        QCOMPARE(t->dm.GetSponsorId(), 1);
        QCOMPARE(t->dm.GetSecondFirstName(), QStringLiteral("Cy"));
        QVERIFY(!t->dm.HasWork1());
        // A selection that finds no row also drops the previous contact: the sponsor id goes from
        // 1, read from contact 2, to 0.
        QVERIFY(!t->dm.SelectContact(42));
        QCOMPARE(t->dm.GetSponsorId(), 0);

        // Selecting the same contact again shows what changed meanwhile.
        QVERIFY(t->dm.SelectContact(1));
        t->exec(QStringLiteral("UPDATE people SET work1_company_name = 'Acme' WHERE id = 1"));
        // Selecting the contact that is already current must read its row anew. If it returned
        // early for an equal id, HasWork1 would still see the empty company name.
        QVERIFY(t->dm.SelectContact(1));
        QVERIFY(t->dm.HasWork1());

        QCOMPARE(t->dm.GetTitle(1), QStringLiteral("Ms."));
        QCOMPARE(t->dm.GetTitle(2), QString());
        QCOMPARE(t->dm.GetFirstName(1), QStringLiteral("Ann"));
        // An id without a row gives an empty string from these getters, not an exception.
        QCOMPARE(t->dm.GetFirstName(42), QString());
        QCOMPARE(t->dm.GetContactName(42), QString());
        QCOMPARE(t->dm.CountContacts(), 2);
    }

    // Profile rows follow the current contact; a contact without them gets them appended.
    void contactWithoutProfileRows()
    {
        // The profile rows are inserted with ids 1 and 2 by hand, so the key counter is moved to 2
        // as well. Otherwise NextValue could hand out an id that is already taken.
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname) VALUES (1, 'Owner'), (2, 'Bare');"
                               "INSERT INTO people_x (id, people_id, isPrimary, hobby1) VALUES (1, 1, 1, 'golf'), "
                               "(2, 1, 0, 'chess');"
                               "UPDATE lastvalues SET lastvalue = 2 WHERE tablename = 'people_x'"));
        QVERIFY(t->dm.SelectContact(2));
        // A contact without profile rows can still be selected, and both profile cursors then
        // stand at their end.
        QVERIFY(t->dm.dmTPeopleX1.eof());
        QVERIFY(t->dm.dmTPeopleX2.eof());
        // dmTPeopleX1 holds the row with isPrimary 1 and dmTPeopleX2 the one with 0. The loop
        // order decides the keys: the primary row takes 3, the other takes 4.
        for (auto [cursor, primary] : {std::pair{&t->dm.dmTPeopleX1, true}, std::pair{&t->dm.dmTPeopleX2, false}}) {
            // The loop never sets people_id, yet the rows read back below carry 2: the cursor
            // takes it from the current contact.
            cursor->append();
            cursor->setField(QStringLiteral("id"), t->dm.NextValue(QStringLiteral("people_x")));
            cursor->setField(QStringLiteral("isprimary"), primary);
            cursor->post();
            // After the post the new row must lie within the cursor's own selection, so the cursor
            // stands on it and not at the end.
            QVERIFY(!cursor->eof());
            // Column names ignore case, here "HOBBY1" and above "isprimary", and a column that was
            // never set reads as an empty text.
            QCOMPARE(cursor->fieldText(QStringLiteral("HOBBY1")), QString());
        }
        QCOMPARE(
            t->rows(QStringLiteral("SELECT id, people_id, isPrimary FROM people_x WHERE people_id = 2 ORDER BY id")),
            (QStringList{"3|2|1", "4|2|0"}));

        // Selecting contact 1 moves both profile cursors along, without a call on the cursors
        // themselves.
        QVERIFY(t->dm.SelectContact(1));
        QCOMPARE(t->dm.dmTPeopleX1.fieldText(QStringLiteral("hobby1")), QStringLiteral("golf"));
        QCOMPARE(t->dm.dmTPeopleX2.fieldText(QStringLiteral("hobby1")), QStringLiteral("chess"));
    }

    void groupContactsInCaseBlindOrder()
    {
        // Contact 4 is entered twice in group 1 and must be listed once. Contact 7 belongs to
        // group 2 alone and must not appear.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, c2_fname, c2_lname) VALUES (1, 'Sam', 'smith', '', ''), "
            "(2, 'Al', 'Adams', '', ''), (3, 'Zed', 'SMYTHE', '', ''), (4, 'Juan', 'de la Cruz', 'Ana', 'de la Cruz'), "
            "(5, 'Bea', 'Baker', '', ''), (6, 'Abe', 'Baker', '', ''), (7, 'Not', 'Member', '', '');"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6), "
            "(1, 4), (2, 7)"));
        IdList list;
        t->dm.GetGroupContacts(1, list);
        QStringList names;
        QList<int> ids;
        for (const auto &[name, id] : list) {
            names << name;
            ids << id;
        }
        // A byte-wise sort would put "de la Cruz" and "smith" after "SMYTHE", because capitals
        // come before small letters there. The two Bakers are ordered by first name.
        QCOMPARE(names, (QStringList{"Adams, Al", "Baker, Abe", "Baker, Bea", "de la Cruz, Juan & Ana", "smith, Sam",
                                     "SMYTHE, Zed"}));
        QCOMPARE(ids, (QList<int>{2, 6, 5, 4, 1, 3}));
        // The list still holds the six entries of group 1, so this also shows that the function
        // empties it before filling it.
        t->dm.GetGroupContacts(9, list);
        QVERIFY(list.isEmpty());
    }

    // The letter a name is filed under: its first character, an accented or stroked Latin
    // letter as its base letter, anything else as no letter.
    void letterOfAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("letter");
        QTest::newRow("A") << "Adams" << 1;
        QTest::newRow("lower case") << "de la Cruz" << 4;
        QTest::newRow("acute") << u8"Élodie" << 5;
        QTest::newRow("small acute") << u8"élodie" << 5;
        QTest::newRow("diaeresis") << u8"Ödön" << 15;
        QTest::newRow("tilde") << u8"Ñúñez" << 14;
        // Unlike É, the stroked letters have no Unicode decomposition into base letter and mark,
        // so removing accents by normalization does not reach them and they need a mapping of
        // their own.
        QTest::newRow("stroke L") << u8"Łukasz" << 12;
        QTest::newRow("stroke O") << u8"Ørsted" << 15;
        QTest::newRow("stroke D") << u8"Đorđe" << 4;
        QTest::newRow("dot above I") << u8"İlhan" << 9;
        // Here the accent is a separate character after a plain E, and the result must equal that
        // of the composed É above, 5.
        QTest::newRow("decomposed E + acute") << QStringLiteral("E\u0301lodie") << 5;
        QTest::newRow("Han") << u8"王" << 0;
        QTest::newRow("Cyrillic") << u8"Дмитрий" << 0;
        // Greek alpha looks like a Latin A but is a different character, so it must give 0 and not
        // 1.
        QTest::newRow("Greek capital alpha") << u8"Αλέξης" << 0;
        // Leading punctuation is not skipped: the quote itself is the first character, so the
        // result is 0 and not 15 for the O.
        QTest::newRow("leading quote") << "'O'Brien" << 0;
        QTest::newRow("digit") << "2Pac" << 0;
        QTest::newRow("emoji") << QStringLiteral("\U0001F600 Smile") << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void letterOfAName()
    {
        QFETCH(QString, name);
        QTEST(BaseLetterNumber(name), "letter");
    }

    // The downline is one level deep: contact 4 is sponsored by 2, so it is not counted for 1,
    // whose count is 2 and not 3. The names come as "Left,Bo", with no blank after the comma,
    // unlike the list names.
    void downline()
    {
        t->exec(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, sponsor_id) VALUES (1, 'Ann', 'Top', 0), "
                               "(2, 'Bo', 'Left', 1), (3, 'Cy', 'Right', 1), (4, 'Di', 'Below', 2)"));
        IdList list;
        t->dm.GetDownline(1, list);
        QCOMPARE(list, (IdList{{"Left,Bo", 2}, {"Right,Cy", 3}}));
        QCOMPARE(t->dm.CountDownline(1), 2);
        QCOMPARE(t->dm.CountDownline(4), 0);
    }

    void deleteContactDataCascades()
    {
        // Contact 5 has two group rows, one tickle row and two orders with three items between
        // them, and it sponsors 6 and 7. Contact 6 has one of each kind, and these must survive.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_lname, sponsor_id) VALUES (5, 'Gone', 0), (6, 'Kid', 5), (7, 'Kid', 5), "
            "(8, 'Other', 6);"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 5), (1, 5), (0, 6);"
            "INSERT INTO tickle (id, contact_id) VALUES (1, 5), (2, 6);"
            "INSERT INTO orders (id, contact_id) VALUES (1, 5), (2, 5), (3, 6);"
            "INSERT INTO order_item (order_id, item_id) VALUES (1, 1), (2, 1), (2, 2), (3, 1)"));
        t->dm.DeleteContactData(5);
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM groupmembers")), QStringList{"6"});
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM tickle")), QStringList{"2"});
        QCOMPARE(t->rows(QStringLiteral("SELECT id FROM orders")), QStringList{"3"});
        QCOMPARE(t->rows(QStringLiteral("SELECT order_id FROM order_item")), QStringList{"3"});
        // Contacts 6 and 7 lose their deleted sponsor and get 0, while 8 keeps sponsor 6, which
        // was not deleted.
        QCOMPARE(t->rows(QStringLiteral("SELECT id, sponsor_id FROM people ORDER BY id")),
                 (QStringList{"5|0", "6|0", "7|0", "8|6"}));  // people rows are the caller's
    }

    void deleteContactDataIsAllOrNothing()
    {
        // Dropping the orders table makes the deletion fail on the way. The group row must still
        // be there afterwards, so whatever was removed before the error has to be rolled back.
        t->exec(QStringLiteral("INSERT INTO people (id, sponsor_id) VALUES (5, 0), (6, 5);"
                               "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 5);"
                               "DROP TABLE orders"));
        QVERIFY_THROWS_EXCEPTION(DbError, t->dm.DeleteContactData(5));
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id FROM groupmembers")), QStringList{"5"});
    }

    void fixture()
    {
        // This tests the helper that fills a database for other tests: 300 contacts, all in group
        // 0, with two profile rows each, hence 600.
        FixtureOptions options;
        options.contacts = 300;
        FillContacts(t->dm, options);
        QCOMPARE(t->dm.CountContacts(), 300);
        QCOMPARE(t->dm.CountGroupMembers(0), 300);
        // The key counter must follow the generated rows, so that the next contact gets 301 and no
        // id in use.
        QCOMPARE(t->dm.NextValue(QStringLiteral("people")), 301);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people_x")), QStringList{"600"});
        // Counts contacts whose sponsor id is above 0 but names no existing contact; there must be
        // none.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM people p WHERE p.sponsor_id > 0 AND NOT EXISTS "
                                        "(SELECT 1 FROM people s WHERE s.id = p.sponsor_id)")),
                 QStringList{"0"});
        IdList list;
        t->dm.GetGroupContacts(0, list);
        QCOMPARE(list.size(), 300);
        for (int i = 1; i < list.size(); ++i) {
            // Just the part before the first comma is compared, so "Smith, John & Mary" counts as
            // "Smith". If every neighbouring pair is in order, the whole list is.
            const QString a = list[i - 1].first.section(QLatin1Char(','), 0, 0);
            const QString b = list[i].first.section(QLatin1Char(','), 0, 0);
            QVERIFY2(a.compare(b, Qt::CaseInsensitive) <= 0, qPrintable(a + " before " + b));
        }
    }
};

// The guiless main creates a QCoreApplication, which Qt's SQL module needs, but opens no display.
QTEST_GUILESS_MAIN(TestContacts)
#include "tst_contacts.moc"
