// vCard export: the text rules, the round trip through the address-book import into an
// empty database, an independent reader (python3-vobject), and a file that cannot be written.
#include "data/DataModuleUnit.h"
#include "import/DmImportUnit.h"
#include "tests/exchange/ExchangeFixture.h"
#include "exchange/ExchangeText.h"
#include "import/ImportStaging.h"
#include "app/IniFile.h"
#include "tests/support/TestHarness.h"
#include "exchange/VCardWriter.h"
#include "import/WindowsAddressBook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

namespace {

// The group rows in fill and twoDatabasesNeverShareAUid, and the sub-select of the round trip,
// spell this id out as 5 in their SQL. Change them together: otherwise contacts are linked to a
// group other than the one inserted, or the expected rows are read from another group than the one
// exported.
const int kGroup = 5;

// The columns the address-book import fills; the two address lines of each address come
// back as one line, as the import folds them.
const char *const kImportedColumns =
    "c1_fname, c1_mname, c1_lname, c2_fname, %1, home_city, home_state, home_zip, home_email, business_name, "
    "work1_company_name, home_phone, home_fax, home_mobile, home_website, work1_website, work1_phone, work1_fax, "
    "%2, work1_city, work1_state, work1_zip";

// Prints one JSON array with an object per card. A key is the property name plus its TYPE values,
// lower-cased and sorted, so a home fax is TEL/fax,home in whatever order the card lists the
// types. Values under a key are collected in a list, because a property may occur more than once.
// Opening with newline='' hands the CRLF line ends to vobject unchanged.
const char *const kVobjectScript = R"PY(
import json, sys, vobject
out = []
with open(sys.argv[1], encoding='utf-8', newline='') as f:
    text = f.read()
for card in vobject.readComponents(text):
    c = {}
    for line in card.lines():
        name = line.name.upper()
        value = line.value
        if name == 'N':
            value = [value.family, value.given, value.additional, value.prefix, value.suffix]
        elif name == 'ADR':
            value = [value.box, value.extended, value.street, value.city, value.region, value.code, value.country]
        elif isinstance(value, list):
            value = [str(v) for v in value]
        else:
            value = str(value)
        types = sorted(t.lower() for t in line.params.get('TYPE', []) for t in t.split(','))
        key = name + ('/' + ','.join(types) if types else '')
        c.setdefault(key, []).append(value)
    out.append(c)
print(json.dumps(out, ensure_ascii=False))
)PY";

}  // namespace

// Qt Test runs init and cleanup around each test function and around each data row, so a row
// starts with a new DmTest and sees nothing that an earlier row stored. Tests that need the
// standard contacts call fill first; the fallback test adds its own single contact instead.
class TestVCardExport : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;

    // Valid between init and cleanup, while t holds a DmTest. The reference must not be kept
    // beyond the test that asked for it.
    Connection &conn() { return t->dm.AdsConnection1; }

    // Four contacts in the group: one with every field and hostile text, a couple, one
    // with non-Latin names and an address long enough to be folded, one without a name;
    // and one outside the group.
    void fill()
    {
        // The id must equal kGroup, which the AddContact calls below pass as their group.
        t->exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (5, 'Export')"));
        // Contact 2 carries commas, semicolons, a backslash and quotes, the characters the
        // escaping must carry through. The company text stands in both business_name and
        // work1_company_name, since the round trip compares both columns. The work mobile number,
        // work e-mail, title and dates are not in kImportedColumns, so the independent reader is
        // what checks them. The empty work1_addr2 covers an address with a single line.
        AddContact(conn(), 2,
                   Map({{"title_id1", 1},
                        {"c1_fname", "Ann"},
                        {"c1_mname", "M."},
                        {"c1_lname", "Lee"},
                        {"business_name", "Lee, Smith; Partners\\Co"},
                        {"home_addr1", "12 Main St"},
                        {"home_addr2", "Apt 4"},
                        {"home_city", "Oslo"},
                        {"home_state", "OS"},
                        {"home_zip", "0150"},
                        {"home_phone", "555-0100"},
                        {"home_fax", "555-0101"},
                        {"home_mobile", "555-0102"},
                        {"home_email", "ann@x.org"},
                        {"home_website", "http://ann.example/a,b;c"},
                        {"work1_company_name", "Lee, Smith; Partners\\Co"},
                        {"work1_addr1", "1 Harbour Rd"},
                        {"work1_addr2", ""},
                        {"work1_city", "Bergen"},
                        {"work1_state", "VL"},
                        {"work1_zip", "5003"},
                        {"work1_phone", "555-0200"},
                        {"work1_fax", "555-0201"},
                        {"work1_mobile", "555-0202"},
                        {"work1_email", "ann@lee.example"},
                        {"work1_website", "http://lee.example"}}),
                   Map({{"birthdate", "1980-02-29"},
                        {"anniversary", "2005-06-01"},
                        {"present_work_title", "Chief, \"Everything\""}}),
                   {}, kGroup);
        // The couple. The second person has no last name of their own, and the reader test expects
        // the card to say Cy J Roe, with the last name taken from the first person. The work2
        // fields belong to the second person's card, while the home address is expected on both.
        AddContact(conn(), 3,
                   Map({{"c1_fname", "Bo"},
                        {"c1_lname", "Roe"},
                        {"c2_fname", "Cy"},
                        {"c2_mname", "J"},
                        {"home_addr1", "3 Elm"},
                        {"home_city", "Tromsø"},
                        {"home_phone", "555-0300"},
                        {"home_email", "roe@x.org"},
                        {"work2_company_name", "Acme"},
                        {"work2_addr1", "9 Dock"},
                        {"work2_city", "Bodø"},
                        {"work2_phone", "555-0400"},
                        {"work2_fax", "555-0401"},
                        {"work2_email", "cy@acme.example"}}),
                   Map({{"birthdate", "1970-01-02"}}),
                   Map({{"birthdate", "1972-03-04"}, {"present_work_title", "Buyer"}}), kGroup);
        // One repeat of the street word and its space is 11 octets in UTF-8, so twelve repeats and
        // the final digit make 133. That is beyond the 75 octets of one line, and the fold has to
        // fall among two-byte letters.
        AddContact(conn(), 4,
                   Map({{"c1_fname", QString::fromUtf8("Žofia")},
                        {"c1_lname", QString::fromUtf8("Ωμέγα-Łódź 東京")},
                        {"home_addr1", QString::fromUtf8("Улица ").repeated(12) + QStringLiteral("1")},
                        {"home_city", QString::fromUtf8("Санкт-Петербург")}}),
                   {}, {}, kGroup);
        // With neither name nor company, this contact makes the writer fall back to the e-mail
        // address for the formatted name.
        AddContact(conn(), 5, Map({{"home_email", "nobody@x.org"}}), {}, {}, kGroup);
        // No group is passed here. If the scope filter let this contact through, the record count
        // in exportGroup would no longer be 4 and the path would come back empty.
        AddContact(conn(), 6, Map({{"c1_fname", "Out"}, {"c1_lname", "Side"}}));
    }

    // Needs fill to have run. Returns the path of the written file, or an empty string when the
    // export failed or did not count four records; callers check for the empty string. A failure
    // also prints its reason, a wrong count does not.
    QString exportGroup(VCardVersion version)
    {
        const QString path = t->program.folder() + QStringLiteral("group.vcf");
        const ExportResult r = ExportVCards(conn(), {ContactScope::Group, kGroup}, version, path);
        if (!r.ok)
            qWarning("%s", qPrintable(r.error));
        // Records count contacts, not cards: the couple is one record but two cards, so this
        // expects 4 where the reader test finds 5.
        return r.ok && r.records == 4 ? path : QString();
    }

private Q_SLOTS:
    // A new DmTest gives the row its own database and program folder, so fixed contact ids and
    // file names such as group.vcf can be used again in each test.
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    void escapingAndFolding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        // Read without the C++ escapes, a,b;c\d becomes a\,b\;c\\d. The backslash in the input
        // must be doubled while those put before the comma and semicolon stay single, so escaping
        // the backslash after the other two would spoil the result.
        QTest::newRow("specials") << "a,b;c\\d"
                                  << "a\\,b\\;c\\\\d";
        // CRLF must count as one break: the first pair gives a single \n between 1 and 2, not two.
        // A lone LF and a lone CR are each treated the same way.
        QTest::newRow("line breaks of every kind") << "1\r\n2\n3\r4"
                                                   << "1\\n2\\n3\\n4";
        QTest::newRow("plain and non-Latin") << QString::fromUtf8("Zoë 東京") << QString::fromUtf8("Zoë 東京");
    }
    void escapingAndFolding()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(EscapeText(value), escaped);
        // Folded at 75 octets, never inside a UTF-8 sequence; unfolding gives the line back.
        const QString longValue = escaped.repeated(40);
        // Forty copies make the line long enough to need several folds. The non-Latin row is 11
        // octets per copy, 440 in all, and mixes characters of one, two and three octets, so a cut
        // made by counting octets alone could land inside one.
        const QByteArray folded = FoldedLine("NOTE", longValue);
        QVERIFY(folded.endsWith("\r\n"));
        // The final CRLF is taken off first, or the split would end with an empty piece. The
        // escaped value holds no raw line feed, so each split point is a fold made by FoldedLine.
        const QList<QByteArray> lines = folded.chopped(2).split('\n');
        for (QByteArray line : lines) {
            // Splitting at the line feed leaves the carriage return on the pieces before the last.
            // It is not part of the 75 octets; the space that opens a continuation line is.
            if (line.endsWith('\r'))
                line.chop(1);
            QVERIFY2(line.size() <= 75, line.constData());
            // Decoding a broken UTF-8 sequence puts replacement characters in its place, and
            // encoding those again gives other bytes. Equality therefore shows that the fold did
            // not cut through a character.
            QCOMPARE(QString::fromUtf8(line).toUtf8(), line);  // whole characters only
        }
        // Unfolding removes each CRLF that is followed by a space. The closing CRLF has no space
        // after it, so it survives the replacement and is then chopped. The copy is needed because
        // replace changes the array it is called on.
        QCOMPARE(QString::fromUtf8(QByteArray(folded).replace("\r\n ", "").chopped(2)),
                 QStringLiteral("NOTE:") + longValue);
    }

    // Exporting a group and importing the file into an empty database through the import's
    // reader, staging and store gives the same contacts, field for field; a couple's two cards
    // give the one contact they came from.
    void roundTripThroughTheImport_data()
    {
        // The version travels through the data table as an int and is cast back in the test.
        // independentReader_data calls this function too, so a version added here is also read by
        // vobject.
        QTest::addColumn<int>("version");
        QTest::newRow("4.0") << int(VCardVersion::V4);
        QTest::newRow("3.0") << int(VCardVersion::V3);
    }
    void roundTripThroughTheImport()
    {
        QFETCH(int, version);
        fill();
        const QString path = exportGroup(VCardVersion(version));
        QVERIFY(!path.isEmpty());

        const QString columns = QString::fromLatin1(kImportedColumns);
        // The two address lines are joined the way the import returns them: 12 Main St and Apt 4
        // become 12 Main St Apt 4. For the work address the second line is empty, and trim removes
        // the space the join leaves behind.
        QStringList expected = t->rows(
            QStringLiteral("SELECT ")
            + columns.arg(QStringLiteral("trim(home_addr1 || ' ' || home_addr2)"),
                          QStringLiteral("trim(work1_addr1 || ' ' || work1_addr2)"))
            + QStringLiteral(" FROM people p WHERE p.id IN (SELECT contact_id FROM groupmembers WHERE group_id = 5)"));
        // Neither query has an ORDER BY, and the import gives the contacts new rows, so both lists
        // are sorted before they are compared.
        expected.sort();

        // The program from init still holds the exported contacts. Importing into that one would
        // mix originals with copies, and the query on people below has no group filter to tell
        // them apart.
        TestProgram empty;  // a second, empty database
        TWinAddressBook book;
        book.fileName = path;
        book.loadFile();
        QCOMPARE(book.contacts.size(), 4);  // the partner's card comes back as contact 2 of the couple
        TIniFile staging(empty.folder() + QStringLiteral("tempVRN.ini"));
        int row = 1;
        // The contacts pass from the book into the staging file, with rows numbered from 1.
        // ImportRun below is given rows 1 to 4, one for each of the four contacts the book must
        // hold.
        RetrieveWab(book, staging, row, {});
        TdmImport store(empty.databasePath());
        store.ImportRun({1, 2, 3, 4}, staging, QStringLiteral("Imported"));
        // The same column list as for the expected rows, but with the plain first address line,
        // because the import has already folded both lines into it.
        QStringList imported =
            SqlRows(store.AdsConnection1, QStringLiteral("SELECT ")
                                              + columns.arg(QStringLiteral("home_addr1"), QStringLiteral("work1_addr1"))
                                              + QStringLiteral(" FROM people"));
        imported.sort();
        QCOMPARE(imported, expected);
    }

    // An independent reader sees every property with its text intact.
    void independentReader_data() { roundTripThroughTheImport_data(); }
    void independentReader()
    {
        QFETCH(int, version);
        const QString python = PythonWith(QStringLiteral("vobject"));
        // A missing Python module fails the test rather than skipping it, so the check by an
        // independent reader cannot drop out unnoticed.
        QVERIFY2(!python.isEmpty(), "python3 with the vobject module (Debian python3-vobject) is needed");
        fill();
        const QString path = exportGroup(VCardVersion(version));
        QString error;
        const QByteArray json = RunPython(python, QLatin1String(kVobjectScript), {path}, &error);
        QVERIFY2(!json.isEmpty(), qPrintable(error));
        const QJsonArray cards = QJsonDocument::fromJson(json).array();
        // Four contacts give five cards, since the couple is written as one card per person.
        QCOMPARE(cards.size(), 5);
        // Takes the first value stored under a key. An absent key ends in an undefined JSON value,
        // whose text is empty, so a missing property fails a comparison with non-empty text and
        // does not crash.
        auto one = [](const QJsonObject &card, const char *key) {
            return card.value(QLatin1String(key)).toArray().at(0);
        };
        // Flattens a structured value such as N or ADR into its components. Where vobject returns
        // a component as a list of its own, the first entry stands for it.
        auto strings = [](const QJsonValue &v) {
            QStringList s;
            for (const QJsonValue &x : v.toArray())
                s.append(x.isArray() ? x.toArray().at(0).toString() : x.toString());
            return s;
        };
        const bool v4 = VCardVersion(version) == VCardVersion::V4;

        // Cards in last-name order: the nameless one, Lee, Roe (two), then the non-Latin one.
        const QJsonObject ann = cards.at(1).toObject();
        QCOMPARE(one(ann, "FN").toString(), QStringLiteral("Ann M. Lee"));
        // title_id1 of 1 appears as the prefix Mr. in N, while the formatted name above is
        // expected without it.
        QCOMPARE(strings(one(ann, "N")), (QStringList{"Lee", "Ann", "M.", "Mr.", ""}));
        // A single component shows that the semicolon in the company name was escaped; unescaped,
        // it would split the name into two organisation units.
        QCOMPARE(strings(one(ann, "ORG")), QStringList{"Lee, Smith; Partners\\Co"});
        QCOMPARE(one(ann, "TITLE").toString(), QStringLiteral("Chief, \"Everything\""));
        // The street component keeps both address lines with a line break between them. Joining
        // them with a space is done by the import, not by the writer.
        QCOMPARE(strings(one(ann, "ADR/home")), (QStringList{"", "", "12 Main St\nApt 4", "Oslo", "OS", "0150", ""}));
        QCOMPARE(strings(one(ann, "ADR/work")), (QStringList{"", "", "1 Harbour Rd", "Bergen", "VL", "5003", ""}));
        QCOMPARE(one(ann, "TEL/home,voice").toString(), QStringLiteral("555-0100"));
        QCOMPARE(one(ann, "TEL/fax,home").toString(), QStringLiteral("555-0101"));
        QCOMPARE(one(ann, "TEL/cell").toString(), QStringLiteral("555-0102"));
        QCOMPARE(one(ann, "TEL/voice,work").toString(), QStringLiteral("555-0200"));
        QCOMPARE(one(ann, "TEL/fax,work").toString(), QStringLiteral("555-0201"));
        QCOMPARE(one(ann, "TEL/cell,work").toString(), QStringLiteral("555-0202"));
        // The 3.0 card marks the home address as preferred through a TYPE value, which the script
        // makes part of the key. In 4.0 the key must hold home alone.
        QCOMPARE(one(ann, v4 ? "EMAIL/home" : "EMAIL/home,pref").toString(), QStringLiteral("ann@x.org"));
        QCOMPARE(one(ann, "EMAIL/work").toString(), QStringLiteral("ann@lee.example"));
        QCOMPARE(one(ann, "URL/home").toString(), QStringLiteral("http://ann.example/a,b;c"));
        // The 4.0 card writes dates without hyphens and the 3.0 card with them. The 29 February of
        // a leap year must come through unchanged in both.
        QCOMPARE(one(ann, "BDAY").toString(), v4 ? QStringLiteral("19800229") : QStringLiteral("1980-02-29"));
        // 4.0 has a property for the anniversary; 3.0 has none, so the card uses an X- extension
        // name there.
        QCOMPARE(one(ann, v4 ? "ANNIVERSARY" : "X-ANNIVERSARY").toString(),
                 v4 ? QStringLiteral("20050601") : QStringLiteral("2005-06-01"));

        const QJsonObject bo = cards.at(2).toObject(), cy = cards.at(3).toObject();
        QCOMPARE(one(bo, "FN").toString(), QStringLiteral("Bo Roe"));
        QCOMPARE(one(bo, "X-SPOUSE").toString(), QStringLiteral("Cy"));
        QCOMPARE(one(cy, "FN").toString(), QStringLiteral("Cy J Roe"));
        QCOMPARE(one(cy, "TITLE").toString(), QStringLiteral("Buyer"));
        QCOMPARE(strings(one(cy, "ORG")), QStringList{"Acme"});
        QCOMPARE(strings(one(cy, "ADR/home")), strings(one(bo, "ADR/home")));  // the shared home
        QCOMPARE(strings(one(cy, "ADR/work")), (QStringList{"", "", "9 Dock", QString::fromUtf8("Bodø"), "", "", ""}));
        QCOMPARE(one(cy, "BDAY").toString(), v4 ? QStringLiteral("19720304") : QStringLiteral("1972-03-04"));
        QCOMPARE(one(cy, "EMAIL/work").toString(), QStringLiteral("cy@acme.example"));
        // The link between the two persons goes one way: the first person's card names the
        // partner, the partner's card has no X-SPOUSE. No mobile number was stored for Cy, so an
        // empty TEL must not be written either.
        QVERIFY(!cy.contains(QStringLiteral("X-SPOUSE")) && !cy.contains(QStringLiteral("TEL/cell")));
        QVERIFY(one(bo, "UID").toString() != one(cy, "UID").toString());

        const QJsonObject nameless = cards.at(0).toObject();
        QCOMPARE(one(nameless, "FN").toString(), QStringLiteral("nobody@x.org"));
        QCOMPARE(one(nameless, v4 ? "EMAIL/home" : "EMAIL/home,pref").toString(), QStringLiteral("nobody@x.org"));
        const QJsonObject zofia = cards.at(4).toObject();
        // Compares family and given name; the remaining components are left out because none was
        // stored.
        QCOMPARE(strings(one(zofia, "N")).mid(0, 2),
                 (QStringList{QString::fromUtf8("Ωμέγα-Łódź 東京"), QString::fromUtf8("Žofia")}));
        // Index 2 is the street, after post box and extended address. All 133 octets must return,
        // which shows that the folded line unfolds without gained or lost characters.
        QCOMPARE(strings(one(zofia, "ADR/home")).at(2), QString::fromUtf8("Улица ").repeated(12) + QStringLiteral("1"));
    }

    // A card without a person's name is named by the company, else by its e-mail address or
    // phone number, never left with an empty formatted name.
    void formattedNameFallsBack_data()
    {
        QTest::addColumn<QVariantMap>("people");
        QTest::addColumn<QString>("fn");
        // This row and the next also hold a value of lower rank, so they test the order and not
        // just the fallback: the company wins over the e-mail address, and the e-mail address over
        // the phone number.
        QTest::newRow("company") << Map({{"business_name", "Acme"}, {"home_email", "a@x.org"}}) << "Acme";
        QTest::newRow("e-mail") << Map({{"home_email", "a@x.org"}, {"home_phone", "555-0100"}}) << "a@x.org";
        QTest::newRow("work e-mail") << Map({{"work1_email", "w@x.org"}}) << "w@x.org";
        QTest::newRow("phone") << Map({{"home_phone", "555-0100"}}) << "555-0100";
        QTest::newRow("cell phone only") << Map({{"home_mobile", "555-0102"}}) << "555-0102";
    }
    void formattedNameFallsBack()
    {
        QFETCH(QVariantMap, people);
        QFETCH(QString, fn);
        AddContact(conn(), 2, people);
        const QString text = QString::fromUtf8(VCardsText(conn(), {ContactScope::OneContact, 2}, VCardVersion::V4));
        // The line breaks on both sides make this a match of the whole line, so an FN that merely
        // starts with the expected text does not pass.
        QVERIFY2(text.contains(QStringLiteral("\r\nFN:") + fn + QStringLiteral("\r\n")), qPrintable(text));
    }

    // Two databases with the same contacts (one seller with two databases, or two sharing
    // one address book) exported into one folder: the reader finds every card of both and no
    // UID shared; a second export of the first gives its same UIDs, so a phone updates its cards.
    void twoDatabasesNeverShareAUid()
    {
        const QString python = PythonWith(QStringLiteral("vobject"));
        QVERIFY2(!python.isEmpty(), "python3 with the vobject module (Debian python3-vobject) is needed");
        fill();
        DmTest second;
        Connection &other = second.dm.AdsConnection1;
        other.run(QStringLiteral("INSERT INTO groups (id, name) VALUES (5, 'Export')"));
        // Ids 2 and 3 are used in both databases on purpose: a UID made from the contact id alone
        // would be the same in both files.
        AddContact(other, 2, Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}}), {}, {}, kGroup);
        AddContact(other, 3, Map({{"c1_fname", "Bo"}, {"c1_lname", "Roe"}, {"c2_fname", "Cy"}}), {}, {}, kGroup);
        const QString folder = t->program.folder() + QStringLiteral("phone/");
        // The folder has to exist before the export, which reports a failure for a missing one.
        QVERIFY(QDir().mkpath(folder));
        // Returns the first UID of each card in file order. If the reader fails the list is empty
        // and the reason is printed; the size checks below then stop the test.
        auto uids = [&](const QString &file) {
            QString error;
            const QByteArray json = RunPython(python, QLatin1String(kVobjectScript), {folder + file}, &error);
            QStringList u;
            for (const QJsonValue &card : QJsonDocument::fromJson(json).array())
                u.append(card.toObject().value(QStringLiteral("UID")).toArray().at(0).toString());
            if (u.isEmpty())
                qWarning("%s", qPrintable(error));
            return u;
        };
        QVERIFY(ExportVCards(conn(), {ContactScope::Group, kGroup}, VCardVersion::V4, folder + "one.vcf").ok);
        QVERIFY(ExportVCards(other, {ContactScope::Group, kGroup}, VCardVersion::V3, folder + "two.vcf").ok);
        const QStringList first = uids(QStringLiteral("one.vcf")), second2 = uids(QStringLiteral("two.vcf"));
        QCOMPARE(first.size(), 5);
        // One card for Ann and two for the couple.
        QCOMPARE(second2.size(), 3);
        QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), 5);
        // The files are written in different versions, so the UIDs must differ by database and not
        // merely by the form of the card.
        for (const QString &u : second2)
            QVERIFY2(!first.contains(u), qPrintable(u));
        QVERIFY(ExportVCards(conn(), {ContactScope::Group, kGroup}, VCardVersion::V4, folder + "one.vcf").ok);
        // Compares the lists in order, so the second export must keep the sequence of the cards as
        // well as their UIDs.
        QCOMPARE(uids(QStringLiteral("one.vcf")), first);
    }

    // The same contact exports with the same UID every time; the current-contact scope
    // writes one card.
    void stableUidsAndOneContact()
    {
        fill();
        const QByteArray a = VCardsText(conn(), {ContactScope::OneContact, 2}, VCardVersion::V4);
        const QByteArray b = VCardsText(conn(), {ContactScope::OneContact, 2}, VCardVersion::V4);
        QCOMPARE(a.count("BEGIN:VCARD"), 1);
        // The whole text is compared, not just the UID: nothing in the card may vary from call to
        // call, such as a time of export.
        QCOMPARE(a, b);
        QVERIFY(a.contains("UID:urn:uuid:"));
    }

    // A file that cannot be written: the reason, and no file left (an old file untouched).
    void unwritableFileLeavesNothing()
    {
        fill();
        const QString missingFolder = t->program.folder() + QStringLiteral("no/such/folder/x.vcf");
        ExportResult r = ExportVCards(conn(), {ContactScope::Group, kGroup}, VCardVersion::V4, missingFolder);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!QFile::exists(missingFolder));

        const QString existing = t->program.folder() + QStringLiteral("old.vcf");
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The callback returns false to stop the export. The result must then have cancelled set
        // and ok clear, which lets a caller tell a stop by the user from a success.
        r = ExportVCards(conn(), {ContactScope::Group, 0}, VCardVersion::V4, existing,
                         [](qint64, qint64) { return false; });  // cancelled
        QVERIFY(r.cancelled && !r.ok);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Files beginning with old.vcf are counted, hidden ones included, so a temporary file left
        // under a name built on the target would make the count 2.
        QCOMPARE(QDir(t->program.folder()).entryList({QStringLiteral("old.vcf*")}, QDir::Files | QDir::Hidden).size(),
                 1);
    }

    // The file holds customer data: readable by the user only, and never written through a
    // link laid at the target (the link's own target stays as it was).
    void ownerOnlyAndNeverThroughALink()
    {
        fill();
        const QString target = t->program.folder() + QStringLiteral("phone.vcf");
        QVERIFY(ExportVCards(conn(), {ContactScope::Group, kGroup}, VCardVersion::V4, target).ok);
        // The mask keeps the read and write bits of group and others; an empty set means that none
        // of them is given.
        QCOMPARE(QFile::permissions(target)
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        const QString victim = t->program.folder() + QStringLiteral("victim.txt");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("mine");
        v.close();
        const QString link = t->program.folder() + QStringLiteral("link.vcf");
        QVERIFY(QFile::link(victim, link));
        // The export must refuse the link and report an error. Reading the victim file afterwards
        // shows that its content was not replaced through the link.
        const ExportResult r = ExportVCards(conn(), {ContactScope::Group, kGroup}, VCardVersion::V4, link);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("mine"));
    }
};

// Supplies main and the application object. The moc file is included below because a class with
// Q_OBJECT declared in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TestVCardExport)
#include "tst_vcardexport.moc"
