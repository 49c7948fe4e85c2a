// The import store: key lists, the description of a contact, an import run as one
// transaction, undoing a run, and the schema step that brought the import log.
#include "data/DataModuleUnit.h"
#include "import/DmImportUnit.h"
#include "data/FieldLimits.h"
#include "import/ImportStaging.h"
#include "import/ImportUndo.h"
#include "import/OutLookTools.h"
#include "import/WindowsAddressBook.h"
#include "exchange/VCardWriter.h"
#include "app/IniFile.h"
#include "tests/support/TestHarness.h"

#include <QFile>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

// Three objects work on one temporary program: t sets up and inspects the database, store runs the
// import on it, and ini holds the staged contacts that the import reads.
class TestDmImport : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // Opens the same database file as t but over a connection of its own. What the tests read
    // through t is therefore what the import has really committed.
    std::unique_ptr<TdmImport> store;
    std::unique_ptr<TIniFile> ini;

    // Stages one contact as a section of the ini file whose name is a number. ImportRun is later
    // given these numbers, so a test chooses both the contacts and their order.
    void stage(int section, const QString &first, const QString &last, const QString &email = {})
    {
        const QString s = QString::number(section);
        ini->WriteString(s, QStringLiteral("source"), QStringLiteral("WAB"));
        ini->WriteString(s, QStringLiteral("c1_fname"), first);
        ini->WriteString(s, QStringLiteral("c1_lname"), last);
        ini->WriteString(s, QStringLiteral("home_email"), email);
    }
    // The rows helper gives each row as one string with the columns joined by "|", so a count
    // arrives as text and has to be converted.
    int count(const QString &table) { return t->rows(QStringLiteral("SELECT COUNT(*) FROM ") + table).first().toInt(); }

private Q_SLOTS:
    void init()
    {
        // Created first, because the store needs its database path and the ini file its folder.
        t = std::make_unique<DmTest>();
        store = std::make_unique<TdmImport>(t->program.databasePath());
        ini = std::make_unique<TIniFile>(t->program.folder() + QStringLiteral("tempVRN.ini"));
    }
    void cleanup()
    {
        // Released in the reverse order of creation, so that nothing still uses the program's
        // folder or database when the program goes.
        ini.reset();
        store.reset();
        t.reset();
    }

    void keyListsAndDescription()
    {
        // Contact 2 carries two real e-mail addresses and an empty one, contact 3 just a padded
        // last name, and contact 4 nothing at all.
        t->exec(QStringLiteral("DELETE FROM people;"
                               "INSERT INTO people (id, c1_fname, c1_lname, home_email, work1_email, work2_email, "
                               "home_city, home_state, home_zip, c2_fname)"
                               " VALUES (2, 'Ann', 'Lee', '  Ann@X.org ', '', 'w@y', 'Oslo', 'OS', '0150', 'Bo');"
                               "INSERT INTO people (id, c1_lname) VALUES (3, '  smith  ');"
                               "INSERT INTO people (id) VALUES (4)"));
        TKeyList emails, lastNames;
        store->LoadEmailKeys(emails);
        store->LoadLastNameKeys(lastNames);
        // Both addresses belong to contact 2. The empty work address and the contacts without any
        // add no key, whereas last names, counted below, include the empty ones.
        QCOMPARE(emails.count(), 2);
        QCOMPARE(emails.idOf(QStringLiteral("ann@x.org")), 2);
        QCOMPARE(emails.idOf(QStringLiteral("W@Y")), 2);
        QCOMPARE(lastNames.count(), 3);  // one per contact, empty ones too
        QCOMPARE(lastNames.idOf(QStringLiteral("SMITH")), 3);
        // An empty last name is a key like any other and leads to contact 4, the one contact
        // without one.
        QCOMPARE(lastNames.idOf(QString()), 4);

        QStringList lines;
        store->DescribeContact(2, lines);
        // The two spaces in "Ann  Lee" stand around the missing middle name, and "Bo  " ends in
        // two for the same reason. The e-mail loses its trailing space but keeps the leading ones,
        // and the empty work address gets no line.
        QCOMPARE(lines, (QStringList{QStringLiteral("Ann  Lee"), QStringLiteral("Bo  "), QStringLiteral("Oslo OS 0150"),
                                     QStringLiteral("  Ann@X.org"), QStringLiteral("w@y")}));
    }

    void nextIdentifierFollowsTheCounters()
    {
        // Covers both states of a counter: no row for one table, and 41 as the last value given
        // out for the other.
        t->exec(QStringLiteral("DELETE FROM lastvalues WHERE tablename = 'item'; UPDATE lastvalues SET lastvalue = 41 "
                               "WHERE tablename = 'people'"));
        // Without a row the numbering starts at 1, and the second call shows that the new value
        // was stored. For the other table 41 was the last one used, so 42 comes next.
        QCOMPARE(store->NextIdentifier(QStringLiteral("item")), 1);
        QCOMPARE(store->NextIdentifier(QStringLiteral("item")), 2);
        QCOMPARE(store->NextIdentifier(QStringLiteral("people")), 42);
    }

    void importRunWritesContactsProfilesAndMemberships()
    {
        // The counts are taken before the run, so the test depends on the difference and not on
        // what a new database already contains.
        const int people0 = count(QStringLiteral("people"));
        const int groups0 = count(QStringLiteral("groups"));
        stage(1, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@x.org"));
        stage(2, QStringLiteral("Bo"), QStringLiteral("Roe"));
        stage(3, QStringLiteral("Cy"), QStringLiteral("Fox"));
        ini->WriteString(QStringLiteral("3"), QStringLiteral("work1_zip"), QStringLiteral("5003  "));
        QList<QPair<int, int>> progress;
        // The order 1, 3, 2 differs from the section numbers on purpose. Identifiers must follow
        // the list, so Bo from section 2 ends up with the highest one.
        const int group =
            store->ImportRun({1, 3, 2}, *ini, QStringLiteral("Imported 03-10-26 09:00"), [&progress](int i, int n) {
                progress.append({i, n});
            });
        // Progress is reported once per contact and counts from 1, so the last call says 3 of 3.
        QCOMPARE(progress.size(), 3);
        QCOMPARE(progress.last(), qMakePair(3, 3));
        QCOMPARE(count(QStringLiteral("people")), people0 + 3);
        QCOMPARE(count(QStringLiteral("groups")), groups0 + 1);
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM groups WHERE id = %1").arg(group)),
                 QStringList{QStringLiteral("Imported 03-10-26 09:00")});
        // The newest contact comes first here, so its identifier gives the other two by
        // subtraction: last for Bo, last - 1 for Cy and last - 2 for Ann. Cy's zip code has lost
        // the spaces it was staged with.
        const QStringList people = t->rows(QStringLiteral(
            "SELECT id, c1_fname, c1_lname, home_email, work1_zip, sponsor_id FROM people ORDER BY id DESC LIMIT 3"));
        const int last = people.first().section(QLatin1Char('|'), 0, 0).toInt();
        QCOMPARE(people, (QStringList{QStringLiteral("%1|Bo|Roe|||0").arg(last),
                                      QStringLiteral("%1|Cy|Fox||5003|0").arg(last - 1),
                                      QStringLiteral("%1|Ann|Lee|ann@x.org||0").arg(last - 2)}));
        // Two profile rows each (one primary) with consecutive ids, and "All" plus the new group.
        const QStringList profiles =
            t->rows(QStringLiteral("SELECT id, people_id, isPrimary FROM people_x WHERE people_id > %1 ORDER BY id")
                        .arg(last - 3));
        QCOMPARE(profiles.size(), 6);
        const int x0 = profiles.first().section(QLatin1Char('|'), 0, 0).toInt();
        // Each contact owns two neighbouring rows, so i / 2 picks the contact. For i = 3 that is
        // last - 1, which is Cy, and the odd index means the row is not the primary one.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(profiles.at(i), QStringLiteral("%1|%2|%3").arg(x0 + i).arg(last - 2 + i / 2).arg(i % 2 ? 0 : 1));
        // Group 0 is "All". Each new contact must be in it and in the group of this run, which
        // gives three memberships in each.
        QCOMPARE(t->rows(QStringLiteral("SELECT group_id, COUNT(*) FROM groupmembers WHERE contact_id > %1 GROUP BY "
                                        "group_id ORDER BY group_id")
                             .arg(last - 3)),
                 (QStringList{QStringLiteral("0|3"), QStringLiteral("%1|3").arg(group)}));
    }

    // A value longer than a field holds is cut there, and the note names the contact and
    // the field; the values within the limit come in whole and leave no note.
    void overlongValuesAreCutWithANote()
    {
        // The tests take the limit from the program, but the note compared below spells the number
        // out, so a changed limit means changing that text too.
        const qsizetype limit = FieldLimits::kMaxTextChars;
        stage(1, QStringLiteral("Ann"), QStringLiteral("Lee"));
        // One character over the limit, while the second contact gets exactly the limit. Together
        // they catch a comparison that is off by one in either direction.
        ini->WriteString(QStringLiteral("1"), QStringLiteral("home_addr1"), QString(limit + 1, QLatin1Char('x')));
        stage(2, QStringLiteral("Bo"), QStringLiteral("Roe"));
        ini->WriteString(QStringLiteral("2"), QStringLiteral("home_addr1"), QString(limit, QLatin1Char('y')));
        store->ImportRun({1, 2}, *ini, QStringLiteral("Imported"));
        QCOMPARE(t->rows(QStringLiteral("SELECT c1_fname, length(home_addr1) FROM people WHERE c1_fname IN "
                                        "('Ann', 'Bo') ORDER BY c1_fname")),
                 (QStringList{QStringLiteral("Ann|%1").arg(limit), QStringLiteral("Bo|%1").arg(limit)}));
        QCOMPARE(store->Notes,
                 QStringList{QStringLiteral(
                     "Contact \"Ann Lee\": the Address was longer than 8,388,608 characters and was cut there.")});
        // A second run with nothing to cut must leave the list of notes empty, so each run starts
        // it afresh.
        store->ImportRun({2}, *ini, QStringLiteral("Again"));
        QCOMPARE(store->Notes, QStringList());
    }

    void failureInTheMiddleLeavesNothing()
    {
        // One row holds four table counts and all the identifier counters. The counters belong in
        // it because a failed run must give back its numbers as well as its rows.
        const QStringList before = t->rows(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM people), (SELECT COUNT(*) FROM people_x), (SELECT COUNT(*) FROM groups),"
            " (SELECT COUNT(*) FROM groupmembers), (SELECT group_concat(tablename || lastvalue) FROM lastvalues)"));
        for (int s = 1; s <= 3; ++s)
            stage(s, QStringLiteral("Ann"), QStringLiteral("Lee%1").arg(s));
        // Makes the run fail before its third contact, when two have already been written and
        // there is something to roll back.
        store->failBeforeContact = 3;
        QVERIFY_THROWS_EXCEPTION(DbError, store->ImportRun({1, 2, 3}, *ini, QStringLiteral("Imported")));
        QCOMPARE(
            t->rows(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM people), (SELECT COUNT(*) FROM people_x), (SELECT COUNT(*) FROM groups),"
                " (SELECT COUNT(*) FROM groupmembers), (SELECT group_concat(tablename || lastvalue) FROM lastvalues)")),
            before);
        // A key the database refuses (an id already taken) fails the same way.
        store->failBeforeContact = 0;
        // With the counter at 0 the run gives out 1 and then 2, and the row inserted here already
        // has 2. The second contact is refused by the database itself, not by the test switch.
        t->exec(QStringLiteral(
            "UPDATE lastvalues SET lastvalue = 0 WHERE tablename = 'people'; INSERT INTO people (id) VALUES (2)"));
        QVERIFY_THROWS_EXCEPTION(DbError, store->ImportRun({1, 2}, *ini, QStringLiteral("Imported")));
        // Section 2 is the third column of the earlier snapshot, the number of groups. The group
        // of the failed run must not remain.
        QCOMPARE(count(QStringLiteral("groups")), before.first().section(QLatin1Char('|'), 2, 2).toInt());
    }

    void undoImport()
    {
        for (int s = 1; s <= 2; ++s)
            stage(s, QStringLiteral("Ann"), QStringLiteral("Lee%1").arg(s));
        const int people0 = count(QStringLiteral("people"));
        const int group = store->ImportRun({1, 2}, *ini, QStringLiteral("Imported"));
        Connection &c = store->AdsConnection1;
        QVERIFY(CanUndoImport(c, group));
        // Group 0 holds all contacts and was not made by an import, so it can never be undone as
        // one.
        QVERIFY(!CanUndoImport(c, 0));
        // An ordinary group made by hand is the other case to refuse: undoing must be limited to
        // groups that an import made.
        t->exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (900, 'Friends')"));
        QVERIFY(!CanUndoImport(c, 900));
        // The highest identifier belongs to the second contact, which is why the expected reasons
        // speak of Lee2.
        const int id = t->rows(QStringLiteral("SELECT MAX(id) FROM people")).first().toInt();

        // Each change stops the undo, and the check says why, naming the contact.
        struct Change {
            // The text %1 stands for the contact's identifier. Each revert must restore exactly
            // what its apply changed, since the rows run one after another on the same import.
            const char *name, *apply, *revert, *why;
        };
        // The reasons use the contact's present name, so the first row expects "Anne Lee2" and the
        // others "Ann Lee2". They also tell apart an edited contact, one with orders, one that
        // sponsors another and one that joined another group.
        const Change changes[] = {
            {"name edited", "UPDATE people SET c1_fname = 'Anne' WHERE id = %1",
             "UPDATE people SET c1_fname = 'Ann' WHERE id = %1",
             "Anne Lee2 was changed, or given activities or notes, since it was imported."},
            {"profile edited", "UPDATE people_x SET hometown = 'Oslo' WHERE people_id = %1",
             "UPDATE people_x SET hometown = '' WHERE people_id = %1",
             "Ann Lee2 was changed, or given activities or notes, since it was imported."},
            {"activity added", "INSERT INTO tickle (id, contact_id) VALUES (990, %1)",
             "DELETE FROM tickle WHERE id = 990",
             "Ann Lee2 was changed, or given activities or notes, since it was imported."},
            {"order added", "INSERT INTO orders (id, contact_id) VALUES (990, %1)", "DELETE FROM orders WHERE id = 990",
             "Ann Lee2 has orders since it was imported."},
            {"sponsor of someone", "INSERT INTO people (id, sponsor_id) VALUES (990, %1)",
             "DELETE FROM people WHERE id = 990", "Ann Lee2 is the sponsor of a contact since it was imported."},
            {"put in another group", "INSERT INTO groupmembers (group_id, contact_id) VALUES (900, %1)",
             "DELETE FROM groupmembers WHERE group_id = 900",
             "Ann Lee2 was put in the group \"Friends\" since it was imported."},
        };
        for (const Change &ch : changes) {
            t->exec(QString::fromLatin1(ch.apply).arg(id));
            QVERIFY2(!CanUndoImport(c, group), ch.name);
            QCOMPARE(CheckUndoImport(c, group).refusal, QString::fromLatin1(ch.why));
            // A refused undo returns 0 and must remove nothing. The checks after the revert rely
            // on that, because the run has to be undoable again.
            QCOMPARE(UndoImport(c, group), 0);
            const QString revert = QString::fromLatin1(ch.revert);
            // Some reverts name their row by a fixed number and have no %1. Calling arg on such a
            // string would draw a warning from Qt, hence the test.
            t->exec(revert.contains(QLatin1String("%1")) ? revert.arg(id) : revert);
            // Putting the old value back lifts the refusal, so the check compares contents and
            // does not remember that a change once took place.
            QVERIFY2(CanUndoImport(c, group), ch.name);
            QCOMPARE(CheckUndoImport(c, group).refusal, QString());
        }
        // The return value is the number of contacts removed, here both of them.
        QCOMPARE(UndoImport(c, group), 2);
        QCOMPARE(count(QStringLiteral("people")), people0);
        QCOMPARE(
            t->rows(QStringLiteral("SELECT COUNT(*) FROM people_x WHERE people_id NOT IN (SELECT id FROM people)")),
            QStringList{QStringLiteral("0")});
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM groups WHERE id = %1").arg(group)),
                 QStringList{QStringLiteral("0")});
        // The two contacts had the identifiers id - 1 and id, so "greater than id - 2" covers
        // both, in this group and in "All".
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM groupmembers WHERE group_id = %1 OR contact_id > %2")
                             .arg(group)
                             .arg(id - 2)),
                 QStringList{QStringLiteral("0")});
        // Once undone, the run is no longer known, and a second undo of the same group has nothing
        // to work on.
        QVERIFY(!CanUndoImport(c, group));

        // A run one of whose contacts was deleted since is not undone.
        const int again = store->ImportRun({1, 2}, *ini, QStringLiteral("Imported again"));
        // One of the two contacts goes, and the whole run is refused. There is no undo for just
        // the contacts that remain.
        t->exec(QStringLiteral("DELETE FROM people WHERE id = (SELECT MAX(id) FROM people)"));
        QVERIFY(!CanUndoImport(c, again));
    }

    // Outlook's spouse, title, job title, notes and birthday reach the places the program has
    // for them; the note the import wrote does not stand in the way of undoing the run.
    void outlookColumnsWithAPlaceAreImported()
    {
        const QString path = t->program.folder() + QStringLiteral("outlook.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each row tests something different. The first has a lower-case title and a quoted note
        // with a line break and a backslash, the second an unknown title and a month 13, the third
        // a date of zeros.
        f.write("Title,First Name,Last Name,Spouse,Job Title,Birthday,Notes\r\n"
                "dr,Ann,Lee,Bo,Buyer,5/14/1970,\"Likes tea\r\nCall after 5 \\o/\"\r\n"
                "Sir,Cy,Roe,,,1970-13-01,\r\n"
                "Mr.,Di,Fay,,,0/0/00,\r\n");
        // Closed before the reader opens the same file, so that all the text has been written out.
        f.close();
        TOutlookConnect outlook;
        outlook.fileName = path;
        outlook.setConnected(true);
        QVERIFY(outlook.Connected());
        // All the headings above have a place in the program, so none may be reported as left out.
        QVERIFY(outlook.unimportedColumns().isEmpty());
        // The staged sections start at this number, so three rows fill sections 1 to 3, the ones
        // ImportRun is given below.
        int row = 1;
        RetrieveOutlook(outlook, *ini, row, {});
        const int group = store->ImportRun({1, 2, 3}, *ini, QStringLiteral("Imported"));
        // The titles are joined loosely so that Cy, whose title is unknown, still appears. "dr" is
        // matched to the program's own "Dr.", and 5/14/1970 is read as month, day and year.
        QCOMPARE(t->rows(QStringLiteral("SELECT p.c1_fname, t.name, p.c2_fname, x.birthdate, x.present_work_title "
                                        "FROM people p LEFT JOIN title_type t ON t.id = p.title_id1 JOIN people_x x "
                                        "ON x.people_id = p.id AND x.isPrimary = 1 WHERE p.c1_lname IN ('Lee', "
                                        "'Roe', 'Fay') ORDER BY p.id")),
                 (QStringList{QStringLiteral("Ann|Dr.|Bo|1970-05-14|Buyer"), QStringLiteral("Cy||||"),
                              QStringLiteral("Di|Mr.|||")}));
        // Nothing is lost: an unknown title and a birthday not understood go into the note.
        QCOMPARE(t->rows(QStringLiteral("SELECT p.c1_fname, t.note, t.completed, t.tickletype_id, t.donedate FROM "
                                        "tickle t JOIN people p ON p.id = t.contact_id ORDER BY p.id")),
                 (QStringList{QStringLiteral("Ann|Likes tea\r\nCall after 5 \\o/|1|8|2026-03-10"),
                              QStringLiteral("Cy|Title: Sir\r\nBirthday: 1970-13-01|1|8|2026-03-10")}));
        // An activity added after an import blocks the undo. The note is stored in the same table,
        // so it must count as part of the run.
        QVERIFY(CanUndoImport(store->AdsConnection1, group));
        QCOMPARE(UndoImport(store->AdsConnection1, group), 3);
        // The note has to go together with its contact, or a row would be left pointing to nobody.
        QCOMPARE(count(QStringLiteral("tickle")), 0);
    }

    // The program's own vCard export, imported again, gives back the same contacts: a couple
    // as one contact, and every field the import has a place for where it was.
    void ownVCardExportComesBackWhole_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("vCard 4.0") << int(VCardVersion::V4);
        QTest::newRow("vCard 3.0") << int(VCardVersion::V3);
    }
    void ownVCardExportComesBackWhole()
    {
        QFETCH(int, version);
        // Contact 700 is a couple with nearly every field filled, so a value that comes back in
        // the wrong place shows up. Contact 701 has little more than a work e-mail, which must not
        // return as a home address just because it is the only one.
        t->exec(QStringLiteral(
            "INSERT INTO groups (id, name) VALUES (800, 'Out');"
            "INSERT INTO people (id, title_id1, title_id2, c1_fname, c1_mname, c1_lname, c2_fname, c2_mname, c2_lname, "
            "business_name, work1_company_name, home_addr1, home_city, home_state, home_zip, home_phone, home_mobile, "
            "home_email, work1_addr1, work1_city, work1_phone, work1_fax, work1_mobile, work1_email, "
            "work2_company_name, work2_addr1, work2_city, work2_phone, work2_email) VALUES "
            "(700, 5, 1, 'Ann', 'B', 'Lee', 'Bo', 'C', 'Roe', 'Acme', 'Acme', '1 Main', 'Oslo', 'OS', '0150', '111', "
            "'112', 'ann@x.org', '2 Work', 'Bergen', '121', '122', '123', 'ann@acme.example', 'Beta', '3 Side', "
            "'Moss', '131', 'bo@beta.example'),"
            "(701, 0, 0, 'Cy', '', 'Fox', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
            "'cy@work.example', '', '', '', '', '');"
            "INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary, present_work_title) VALUES "
            "(7000, 700, 1, '1970-05-14', '1995-06-01', 'Buyer'), (7001, 700, 0, '1968-01-02', '1995-06-01', 'Chef'),"
            "(7002, 701, 1, NULL, NULL, ''), (7003, 701, 0, NULL, NULL, '');"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (800, 700), (800, 701)"));
        // The identifiers are left out, since the imported contacts get new ones. A field added to
        // the export and import is checked here only once it is in this list and in the rows
        // above.
        const QString columns = QStringLiteral(
            "p.title_id1, p.title_id2, p.c1_fname, p.c1_mname, p.c1_lname, p.c2_fname, p.c2_mname, p.c2_lname, "
            "p.business_name, p.work1_company_name, p.home_addr1, p.home_city, p.home_state, p.home_zip, p.home_phone, "
            "p.home_mobile, p.home_email, p.work1_addr1, p.work1_city, p.work1_phone, p.work1_fax, p.work1_mobile, "
            "p.work1_email, p.work2_company_name, p.work2_addr1, p.work2_city, p.work2_phone, p.work2_email, "
            "x1.birthdate, x1.anniversary, x1.present_work_title, x2.birthdate, x2.anniversary, x2.present_work_title");
        // Both profile rows are joined, so a contact lacking either would vanish from the result.
        // Sorting by last name makes the two lists comparable, whatever identifiers the contacts
        // have.
        auto contacts = [&](const QString &where) {
            return t->rows(
                QStringLiteral("SELECT ") + columns
                + QStringLiteral(" FROM people p JOIN people_x x1 ON x1.people_id = p.id AND x1.isPrimary = 1 "
                                 "JOIN people_x x2 ON x2.people_id = p.id AND x2.isPrimary = 0 WHERE ")
                + where + QStringLiteral(" ORDER BY p.c1_lname"));
        };
        const QStringList before = contacts(QStringLiteral("p.id IN (700, 701)"));
        // Makes sure the starting rows were really found. Otherwise two empty lists could be
        // compared and the test would prove nothing.
        QCOMPARE(before.size(), 2);

        const QString path = t->program.folder() + QStringLiteral("out.vcf");
        {
            // The inner block closes the file when it ends, so the text is complete on disk before
            // the address book loads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(VCardsText(t->dm.AdsConnection1, ContactScope{ContactScope::Group, 800}, VCardVersion(version)));
        }
        TWinAddressBook book;
        book.fileName = path;
        book.loadFile();
        QCOMPARE(book.contacts.size(), 2);    // the couple's two cards are one contact
        QCOMPARE(book.unimported.size(), 0);  // nothing of the program's own is left behind
        int row = 1;
        RetrieveWab(book, *ini, row, {});
        const int group = store->ImportRun({1, 2}, *ini, QStringLiteral("Again"));
        // The originals are still in the database with the same names, so the new contacts are
        // picked through the import log of this run.
        QCOMPARE(contacts(QStringLiteral("p.id IN (SELECT contact_id FROM importlog WHERE group_id = %1)").arg(group)),
                 before);
    }

    // A run logged by an earlier build stays undoable: the fingerprint of a contact is the
    // hash of each value's text as the Qt driver gives it, whatever its storage class.
    void fingerprintsKeepTheirEarlierForm()
    {
        // The values cover the storage classes SQLite can hold: text beyond the basic character
        // plane, whole and broken numbers, a very large one, NULL, and bytes that include a zero.
        // The contacts have one, two and no profile rows.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, sponsor_id, home_city) VALUES "
            "(50, 'Ærø 😀', '', 2.5, NULL), (51, 'Bo', X'00FF41', 1e20, 'Ann''s'), (52, 'Cy', 'Roe', -7, '0.1');"
            "INSERT INTO people_x (id, people_id, hometown) VALUES (60, 51, 'Oslo'), (61, 51, NULL), (62, 50, 'x')"));
        // Works out the expected fingerprint independently. The program's result must match it
        // byte for byte, because a logged run can be recognised as unchanged only while the same
        // contents give the same hash.
        auto earlier = [this](int id) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            auto add = [this, &hash](const QString &sql, int key) {
                QSqlQuery q = t->dm.AdsConnection1.run(sql, {key});
                while (q.next()) {
                    for (int i = 0; i < q.record().count(); ++i) {
                        const QVariant v = q.value(i);
                        // NULL gets a mark of its own, so a field without a value does not hash
                        // like an empty text.
                        hash.addData(v.isNull() ? QByteArray("\x01N") : v.toString().toUtf8());
                        // Ends each value, so that "ab" and "c" differ from "a" and "bc". The
                        // length is given because the text alone would be taken as empty at its
                        // first zero byte.
                        hash.addData(QByteArray("\x00", 1));
                    }
                    // Marks the end of a row, so values cannot move from one profile row to the
                    // next without changing the hash.
                    hash.addData(QByteArray("\x02"));
                }
            };
            add(QStringLiteral("SELECT * FROM people WHERE id = ?"), id);
            // The contact's own row comes before its profiles, and the profiles are sorted by id.
            // The hash depends on the order, so the sorting must stay.
            add(QStringLiteral("SELECT * FROM people_x WHERE people_id = ? ORDER BY id"), id);
            return QString::fromLatin1(hash.result().toHex());
        };
        // The range includes both ends: 50 to 52 gives three fingerprints, and contact 52 has one
        // although it has no profile.
        const QList<QPair<int, QString>> now = ContactFingerprints(t->dm.AdsConnection1, 50, 52);
        QCOMPARE(now.size(), 3);
        for (const auto &[id, fingerprint] : now)
            QCOMPARE(fingerprint, earlier(id));
    }

    void undoAsksFirst()
    {
        stage(1, QStringLiteral("Ann"), QStringLiteral("Lee"));
        // The ampersand in the name checks that the question shows it as it is, neither doubled
        // nor escaped.
        const int group = store->ImportRun({1}, *ini, QStringLiteral("Imported & kept"));
        RecordingUi &ui = t->program.ui();
        ui.answers = {UserInteraction::No};
        QVERIFY(!ConfirmUndoImport(t->dm.AdsConnection1, group));
        // A run of one contact is described in the singular, "Its contact", and the question names
        // the group so that the user can tell which import is meant.
        QCOMPARE(ui.confirms,
                 QStringList{QStringLiteral("Undo the import that made the group \"Imported & kept\"?\n\n"
                                            "Its contact and the group will be removed. Nothing else is changed.")});
        // Answering No must leave the run as it was, still ready to be undone by the next
        // question.
        QVERIFY(CanUndoImport(t->dm.AdsConnection1, group));
        ui.answers = {UserInteraction::Yes};
        QVERIFY(ConfirmUndoImport(t->dm.AdsConnection1, group));
        QVERIFY(!ConfirmUndoImport(t->dm.AdsConnection1, group));  // nothing left to undo: no question
        // Two questions for three calls: the last call returned false without asking, because the
        // group was already gone.
        QCOMPARE(ui.confirms.size(), 2);
    }

    void firstVersionDatabaseGainsTheImportLog()
    {
        TestProgram program;
        {
            // The connection lives in this inner block so that it is closed before the module
            // opens the same file and changes its schema.
            Connection c;
            c.open(program.databasePath());
            c.run(QStringLiteral("DROP TABLE importlog"));
            // Setting the version back, together with dropping the table, turns a current database
            // into one from the first schema. Without this line the module would have no reason to
            // run the upgrade step.
            c.run(QStringLiteral("PRAGMA user_version = 1"));
        }
        Tdm module;
        // Connecting is what brings an older database up to date. No separate call is made for it,
        // so the version and the table are checked right afterwards.
        module.Connect(program.databasePath());
        QCOMPARE(module.AdsConnection1.schemaVersion(), kSchemaVersion);
        QVERIFY(module.AdsConnection1.hasTable(QStringLiteral("importlog")));
    }
};

// No window is created here, and the questions go to the recording interface, so a core
// application without a display is enough.
QTEST_GUILESS_MAIN(TestDmImport)
#include "tst_dmimport.moc"
