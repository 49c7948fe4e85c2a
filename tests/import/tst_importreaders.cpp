// The address-book readers (vCard, CSV), the two file sources and the staging rules.
#include "import/CsvReader.h"
#include "import/ImportStaging.h"
#include "app/IniFile.h"
#include "import/OutLookTools.h"
#include "tests/support/TestHarness.h"
#include "import/VCardReader.h"
#include "import/WindowsAddressBook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns what follows "key=" in the first line with that key. A missing key gives an empty
// string, so a test that expects "" passes both for an absent property and for an empty one.
QString LineValueOf(const QStringList &lines, const QString &key)
{
    for (const QString &l : lines)
        if (l.startsWith(key + QLatin1Char('=')))
            return l.mid(key.size() + 1);
    return {};
}

// The card index counts from 0, unlike the staging sections, which count from 1. An index past the
// last card gives an empty list, which LineValueOf then turns into an empty value instead of a
// crash.
QStringList PropsOf(const QByteArray &vcf, int card = 0)
{
    const VCardFile f = ParseVCards(vcf);
    return card < f.cards.size() ? VCardToProperties(f.cards.at(card)) : QStringList();
}

// Opening with WriteOnly empties an existing file first, so a test that runs once per data row can
// write to the same name again without leftovers from the row before.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The heading row of Thunderbird's address-book export, as that program writes it (with its
// trailing comma).
const QByteArray kThunderbirdHeader =
    "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
    "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
    "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
    "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,";

// "name:rows" of each column a file would leave behind.
QStringList UnimportedOf(const CsvContacts &c)
{
    // Keeps the order in which the reader reports the columns, so the expected lists have to name
    // them in that order too. A column called Notes with data in two rows becomes "Notes:2".
    QStringList list;
    for (const CsvColumn &col : c.unimported)
        list.append(QStringLiteral("%1:%2").arg(col.name).arg(col.rows));
    return list;
}

}  // namespace

// The tests run the import in its real order: bytes are parsed to cards or contacts, a source
// object turns these into properties, and a Retrieve function writes them to numbered sections of
// a staging ini file. Some tests look at one stage alone, others at the staged keys at the end.
// Functions ending in _data fill the table for the test of the same name, which Qt Test then runs
// once per row.
class TestImportReaders : public QObject {
    Q_OBJECT
private:
    // One folder for the whole run, removed with the test object. The staging files in it outlive
    // a single data row, which is why tests that reuse a file name call Clear() before they stage
    // anything.
    QTemporaryDir m_dir;

    // Stages a vCard file through the address-book source into a fresh staging file.
    void stageWab(const QString &path, TIniFile &ini, int &rows)
    {
        TWinAddressBook wab;
        wab.fileName = path;
        wab.loadFile();
        // RetrieveWab moves row on to the first free section. Starting at 1, a file of three cards
        // leaves row at 4, and the count handed back is 3.
        int row = 1;
        RetrieveWab(wab, ini, row, {});
        rows = row - 1;
    }

private slots:
    // Every card of every sample export is staged: either with a first and last name that
    // pass, or marked for correction (isMissing) with its reason in the comments.
    void everySampleCardIsStagedOrMarked()
    {
        const QDir dir(QStringLiteral(VRN_IMPORT_SAMPLES));
        // The sample folder comes from a build definition. Without it the test is skipped, not
        // failed, so the rest of the suite still runs where the samples are absent.
        if (!dir.exists())
            QSKIP("The folder of sample exports is not beside the sources");
        const QStringList files = dir.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
        // The number of files is pinned, as is the total of cards at the end. A sample that is
        // added, removed or no longer matched by the filter fails here instead of silently
        // changing what is covered, so both numbers have to be updated with the folder.
        QCOMPARE(files.size(), 24);
        int cards = 0;
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The parser's own count is the yardstick for the staging: the address-book source
            // must neither drop a card nor stage one twice. It also means that a group card among
            // the samples would fail the comparison, since the source leaves those out.
            const int inFile = int(ParseVCards(f.readAll()).cards.size());
            TIniFile ini(m_dir.filePath(QStringLiteral("stage.ini")));
            // All samples share one staging file. If it were not cleared, the sections of a longer
            // file would remain behind a shorter one and StagedCount would be too high.
            ini.Clear();
            int rows = 0;
            stageWab(dir.filePath(name), ini, rows);
            QVERIFY2(rows == inFile && rows > 0, qPrintable(name));
            QCOMPARE(StagedCount(ini), rows);
            for (int s = 1; s <= rows; ++s) {
                const QString sec = QString::number(s);
                // With empty key lists there is nothing a card could duplicate, so the status
                // depends on the card's own names. The comments and the information lines must
                // have text for every card, ready or not.
                const TImportStatus st =
                    ImportStatus(ini.ReadString(sec, QStringLiteral("c1_fname"), {}),
                                 ini.ReadString(sec, QStringLiteral("c1_lname"), {}),
                                 ini.ReadString(sec, QStringLiteral("home_email"), {}), TKeyList(), TKeyList());
                QVERIFY(!ImportComments(st, ini, s).isEmpty());
                QVERIFY(!ImportInfoLines(ini, s).isEmpty());
            }
            cards += rows;
        }
        QCOMPARE(cards, 60);
    }

    // The card number counts from 1 and is also the name of the staging section that sampleCards
    // reads. The values after the name of each row must follow the order of the columns declared
    // here. An empty string is a real expectation: the key has to be blank or absent.
    void sampleCards_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("workEmail");  // an e-mail the card types WORK
        QTest::newRow("2.1 all name parts, QP note") << "aosp_v21_complicated.vcf" << 1 << "Forrest"
                                                     << "Gump"
                                                     << "forrestgump@walladalla.com"
                                                     << "(404) 555-1212"
                                                     << "42 Plantation St."
                                                     << "Baytown" << QString();
        // Japanese text in two layers: quoted-printable is undone first, and the bytes that result
        // are then decoded as Shift_JIS. The whole address line is expected in the street, and the
        // city stays blank.
        QTest::newRow("Shift_JIS, QP address")
            << "aosp_v21_japanese_sjis.vcf" << 1 << u8"ロイド1" << u8"安藤" << ""
            << "" << u8"東京都渋谷区桜丘町26-1セルリアンタワー6階" << "" << QString();
        QTest::newRow("CR CR LF, grouped e-mail") << "aosp_v30_ios613.vcf" << 1 << "Bob"
                                                  << "Smith"
                                                  << "bob@smithauto.com"
                                                  << ""
                                                  << ""
                                                  << "" << QString();
        // A card without a name is still staged, with both names blank, so that the user can
        // correct it. Its e-mail must not get lost on the way.
        QTest::newRow("card without a name") << "ezvcard_android_2.1.vcf" << 1 << ""
                                             << ""
                                             << "john.doe@company.com"
                                             << ""
                                             << ""
                                             << "" << QString();
        // The home and the work e-mail of one card are kept apart: the first goes to home_email,
        // the other to work1_email. The card is the fifth in its file, so the four before it must
        // have been read with the right ends.
        QTest::newRow("UTF-8 QP with soft breaks")
            << "ezvcard_android_2.1.vcf" << 5 << u8"Ñ Ñ Ñ" << u8"Ñ Ñ" << u8"ÑÑÑÑÑÑÑÑÑÑÑÑÑÑ" << ""
            << ""
            << "" << QStringLiteral("bob@company.com");
        // The e-mail is typed as a work address, so it belongs in work1_email. It must not be used
        // to fill home_email, which is expected blank.
        QTest::newRow("fold inside values") << "ezvcard_evolution_3.0.vcf" << 1 << "John"
                                            << "Doe"
                                            << ""
                                            << ""
                                            << "15 Crescent moon drive ASB-123"
                                            << "Albaney" << QStringLiteral("john.doe@ibm.com");
        // This card carries its address as one text in the extended part and not split into
        // components. The reader does not try to take it apart: all of it goes into the street,
        // and the city stays blank.
        QTest::newRow("address in extended part")
            << "ezvcard_gmail_3.0.vcf" << 1 << "John"
            << "Doe"
            << "john.doe@ibm.com"
            << "905-666-1234"
            << "Crescent moon drive 555-asd Nice Area, Albaney, New York 12345 United States of America"
            << "" << QString();
        // The comma at the end of the street is part of the card's text and is kept as it stands.
        QTest::newRow("iOS grouped properties") << "ezvcard_iphone_ios5_3.0.vcf" << 1 << "John"
                                                << "Doe"
                                                << "john.doe@ibm.com"
                                                << "905-666-1234"
                                                << "Silicon Alley 5,"
                                                << "New York" << QString();
        QTest::newRow("mixed line ends, escaped comma") << "ezvcard_mac_addressbook_3.0.vcf" << 1 << "John"
                                                        << "Doe"
                                                        << ""
                                                        << "905-666-1234"
                                                        << "Silicon Alley 5,"
                                                        << "New York" << QStringLiteral("john.doe@ibm.com");
        // The two address lines end up in one street value, joined by a blank: "123 Main St Apt
        // 10".
        QTest::newRow("two address lines split over two parts") << "ezvcard_thunderbird_mffab_3.0.vcf" << 1 << "John"
                                                                << "Doe"
                                                                << "doe.john@hotmail.com"
                                                                << "555-555-2222"
                                                                << "123 Main St Apt 10"
                                                                << "Austin" << QString();
        // Nothing in this file says that it is Latin-1, so the reader has to notice by itself that
        // the bytes are not UTF-8. Read wrongly, the ö of the last name would be damaged.
        QTest::newRow("undeclared Latin-1") << "ical4j_macos_latin1_multi.vcf" << 5 << "Frida" << u8"Töcken" << ""
                                            << ""
                                            << ""
                                            << "" << QStringLiteral("Frida.Tocken@karlsruhetravel.com");
        QTest::newRow("lower-case names, version last")
            << "ical4j_lowercase_lf.vcf" << 1 << "Franz"
            << "Branntwein"
            << "franz.m.branntwein@example.com"
            << "0221 12345678" << u8"Medizinstraße 4711" << u8"Köln" << QString();
        QTest::newRow("Kontact, alphabetical") << "ical4j_kontact_3.0.vcf" << 1 << "Antoni"
                                               << "Mylka"
                                               << "antoni.mylka.kde@somedomain.com"
                                               << "+48 91 3 177 6584"
                                               << "Piaskowa 82"
                                               << "Police" << QString();
        QTest::newRow("4.0 parameter folded before the colon")
            << "nodevcf_mixed_versions.vcf" << 1 << "Erika"
            << "Mustermann"
            << "erika@mustermann.de"
            << "+49-221-1234567" << u8"Heidestraße 17" << u8"Köln" << QString();
        // The second card of a file has to be read by its own version. Rules taken over from the
        // 4.0 card before it would misread this one.
        QTest::newRow("2.1 card after a 4.0 card") << "nodevcf_mixed_versions.vcf" << 2 << "Erika"
                                                   << "Mustermann"
                                                   << "erika@mustermann.de"
                                                   << "(0221) 1234567"
                                                   << "Heidestrasse 17"
                                                   << "Koeln" << QString();
        // A name with a given part alone leaves the last name blank. It is not split to fill the
        // gap, although it has several words.
        QTest::newRow("given name only, photo") << "vobject_photo_2.1.vcf" << 1 << "my former school"
                                                << ""
                                                << ""
                                                << "+49123456789"
                                                << ""
                                                << "" << QString();
    }

    void sampleCards()
    {
        QFETCH(QString, file);
        QFETCH(int, card);
        const QDir dir(QStringLiteral(VRN_IMPORT_SAMPLES));
        if (!dir.exists())
            QSKIP("The folder of sample exports is not beside the sources");
        TIniFile ini(m_dir.filePath(QStringLiteral("cards.ini")));
        ini.Clear();
        int rows = 0;
        stageWab(dir.filePath(file), ini, rows);
        // This check has to come before the reads. A section that does not exist returns blanks,
        // and the rows that expect many blanks could then pass for a card that was never staged.
        QVERIFY(card <= rows);
        const QString s = QString::number(card);
        // QTEST compares the value with the column of that name in the current row, so these names
        // must match those declared in sampleCards_data.
        QTEST(ini.ReadString(s, QStringLiteral("c1_fname"), {}), "first");
        QTEST(ini.ReadString(s, QStringLiteral("c1_lname"), {}), "last");
        QTEST(ini.ReadString(s, QStringLiteral("home_email"), {}), "email");
        QTEST(ini.ReadString(s, QStringLiteral("home_phone"), {}), "phone");
        QTEST(ini.ReadString(s, QStringLiteral("home_addr1"), {}), "street");
        QTEST(ini.ReadString(s, QStringLiteral("home_city"), {}), "city");
        QTEST(ini.ReadString(s, QStringLiteral("work1_email"), {}), "workEmail");
        QCOMPARE(ini.ReadString(s, QStringLiteral("source"), {}), QStringLiteral("WAB"));
    }

    void vcardSyntax_data()
    {
        QTest::addColumn<QByteArray>("vcf");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // A line that starts with a blank or a tab continues the one before, and that one
        // character is dropped: "Jo", line end, tab, "hn" gives John.
        QTest::newRow("folded value") << QByteArray(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Do\r\n e;Jo\r\n\thn\r\nEND:VCARD\r\n")
                                      << "GIVEN_NAME"
                                      << "John";
        QTest::newRow("fold without its blank")
            << QByteArray("BEGIN:VCARD\nN:Doe;John\nEMAIL:jo\nhn@x.org\nEND:VCARD\n") << "EMAIL_ADDRESS"
            << "john@x.org";
        // An equals sign at the end of a quoted-printable line joins it to the next. The bytes C3
        // BC before it are one UTF-8 letter, so decoding has to work on the joined bytes.
        QTest::newRow("quoted-printable soft break") << QByteArray(
            "BEGIN:VCARD\nVERSION:2.1\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BC=\nller;Jan\nEND:VCARD\n")
                                                     << "SURNAME" << u8"Müller";
        // Version 2.1 allows types without "TYPE=". Of the three numbers only the one marked HOME
        // may reach the home telephone, although it is neither the first nor the last.
        QTest::newRow("bare 2.1 parameters")
            << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:D;J\nTEL;WORK;VOICE:1\nTEL;HOME:2\nTEL;CELL:3\nEND:VCARD\n")
            << "HOME_TELEPHONE_NUMBER"
            << "2";
        // The quoted list "home,voice" must be split into two types, and the "tel:" prefix is
        // removed from the number.
        QTest::newRow("4.0 type list and tel uri") << QByteArray(
            "BEGIN:VCARD\nVERSION:4.0\nN:D;J;;;\nTEL;VALUE=uri;TYPE=\"home,voice\":tel:+1-555\nEND:VCARD\n")
                                                   << "HOME_TELEPHONE_NUMBER"
                                                   << "+1-555";
        // The preference mark beats the order in the file: b@x comes second but is the one
        // expected.
        QTest::newRow("preferred e-mail")
            << QByteArray("BEGIN:VCARD\nN:D;J\nEMAIL:a@x\nEMAIL;TYPE=INTERNET,PREF:b@x\nEND:VCARD\n") << "EMAIL_ADDRESS"
            << "b@x";
        // An escaped semicolon is text, a bare one separates components. "A\, B\; C;Sales"
        // therefore has the company "A, B; C" and, as a second component, Sales, which must not
        // show up in the company name.
        QTest::newRow("escapes") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:D;J\nORG:A\\, B\\; C;Sales\nEND:VCARD\n")
                                 << "COMPANY_NAME"
                                 << "A, B; C";
        // In Windows-1250 the bytes B3, F3 and 9F are ł, ó and ź. The literal is broken off before
        // the d on purpose: d is a hexadecimal digit, and the compiler would read it as part of
        // the \xf3 escape.
        QTest::newRow("declared Windows-1250") << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=windows-1250:\xb3\xf3"
                                                             "d\x9f;Ola\nEND:VCARD\n")
                                               << "SURNAME" << u8"łódź";
        // Without an N property the last word of the formatted name becomes the surname, so "Anna
        // Maria Berg" gives Berg.
        QTest::newRow("no structured name: formatted name split")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Anna Maria Berg\nEND:VCARD\n") << "SURNAME"
            << "Berg";
        // When the formatted name equals the organization, the card describes a company. Splitting
        // it would invent a person called Acme, so no given name is expected.
        QTest::newRow("formatted name that is the company names no one")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Acme\nORG:Acme\nEND:VCARD\n") << "GIVEN_NAME"
            << "";
        QTest::newRow("unknown version read anyway")
            << QByteArray("BEGIN:VCARD\nVERSION:9.9\nN:Doe;Jo\nEND:VCARD\n") << "SURNAME"
            << "Doe";
        // A file that was cut off still yields the card it began: the end of the input closes it.
        QTest::newRow("no END keeps the card") << QByteArray("BEGIN:VCARD\nN:Doe;Jo\n") << "GIVEN_NAME"
                                               << "Jo";
        // The BEGIN and END of the inner card must be matched with each other. If the inner END
        // closed the outer card, the e-mail after it would be lost.
        QTest::newRow("embedded agent card skipped")
            << QByteArray("BEGIN:VCARD\nN:Doe;Jo\nAGENT:\nBEGIN:VCARD\nN:Other;Al\nEND:VCARD\nEMAIL:jo@x\nEND:VCARD\n")
            << "EMAIL_ADDRESS"
            << "jo@x";
        QTest::newRow("lone CR line ends")
            << QByteArray("BEGIN:VCARD\rN:Doe;Jo\rEMAIL:jo@x\rEND:VCARD\r") << "EMAIL_ADDRESS"
            << "jo@x";
        // FAX has to be combined with HOME or WORK. Looking at FAX alone would take the 7 of the
        // work fax, which comes first.
        QTest::newRow("work fax and home fax")
            << QByteArray("BEGIN:VCARD\nN:D;J\nTEL;TYPE=WORK,FAX:7\nTEL;TYPE=HOME,FAX:8\nEND:VCARD\n")
            << "HOME_FAX_NUMBER"
            << "8";
    }

    void vcardSyntax()
    {
        QFETCH(QByteArray, vcf);
        QFETCH(QString, key);
        QTEST(LineValueOf(PropsOf(vcf), key), "expected");
    }

    // Every address-book property reaches its staging key; streets are folded to one line.
    void addressBookSourceStagesEveryMapping()
    {
        const QString path = m_dir.filePath(QStringLiteral("all.vcf"));
        // Every property has a value of its own, and the telephone numbers run from 11 to 15, so
        // two mappings that were swapped show up as a wrong number. Both streets hold an escaped
        // line break to test the folding to one line.
        WriteFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;Beth;;\r\nX-SPOUSE:Bo\r\n"
                        "ADR;TYPE=HOME:;;1 Main\\nFlat 2;Oslo;OS;0150;NO\r\nEMAIL:ann@x.org\r\nORG:Acme;Sales\r\n"
                        "TEL;TYPE=HOME:11\r\nTEL;TYPE=HOME,FAX:12\r\nTEL;TYPE=CELL:13\r\nURL:http://home\r\n"
                        "URL;TYPE=WORK:http://work\r\nTEL;TYPE=WORK:14\r\nTEL;TYPE=WORK,FAX:15\r\n"
                        "ADR;TYPE=WORK:;;2 Work\\nBack;Bergen;BE;5003;NO\r\nEND:VCARD\r\n");
        TIniFile ini(m_dir.filePath(QStringLiteral("w.ini")));
        ini.Clear();
        int rows = 0;
        stageWab(path, ini, rows);
        QCOMPARE(rows, 1);
        // The company goes to two keys, business_name and work1_company_name, while its second
        // component, Sales, appears in neither. The second address lines are expected blank
        // because the street "1 Main", line break, "Flat 2" is joined to "1 Main Flat 2" in the
        // first.
        const QList<QPair<const char *, const char *>> expected = {{"source", "WAB"},
                                                                   {"c1_fname", "Ann"},
                                                                   {"c1_mname", "Beth"},
                                                                   {"c1_lname", "Lee"},
                                                                   {"c2_fname", "Bo"},
                                                                   {"home_addr1", "1 Main Flat 2"},
                                                                   {"home_addr2", ""},
                                                                   {"home_city", "Oslo"},
                                                                   {"home_state", "OS"},
                                                                   {"home_zip", "0150"},
                                                                   {"home_email", "ann@x.org"},
                                                                   {"business_name", "Acme"},
                                                                   {"work1_company_name", "Acme"},
                                                                   {"home_phone", "11"},
                                                                   {"home_fax", "12"},
                                                                   {"home_mobile", "13"},
                                                                   {"home_website", "http://home"},
                                                                   {"work1_website", "http://work"},
                                                                   {"work1_phone", "14"},
                                                                   {"work1_fax", "15"},
                                                                   {"work1_addr1", "2 Work Back"},
                                                                   {"work1_addr2", ""},
                                                                   {"work1_city", "Bergen"},
                                                                   {"work1_state", "BE"},
                                                                   {"work1_zip", "5003"}};
        for (const auto &[key, value] : expected)
            QCOMPARE(ini.ReadString(QStringLiteral("1"), QLatin1String(key), {}), QString::fromUtf8(value));
    }

    void vcardLargePhotoIsSkipped()
    {
        // 6 MiB in pieces of 74 bytes make 85020 lines. The first piece follows the colon
        // directly, and the others start with the blank that marks a folded line.
        QByteArray photo(6 * 1024 * 1024, 'A');
        QByteArray vcf = "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jo\nPHOTO;ENCODING=b;TYPE=JPEG:";
        for (qsizetype i = 0; i < photo.size(); i += 74)
            vcf += (i ? " " : "") + photo.mid(i, 74) + "\n";
        vcf += "EMAIL:jo@x\nEND:VCARD\nBEGIN:VCARD\nN:Roe;Al\nEND:VCARD\n";
        const VCardFile f = ParseVCards(vcf);
        // What follows the photo shows that the reader found its end: the e-mail of the same card
        // and the whole second card must be there.
        QCOMPARE(f.cards.size(), 2);
        QCOMPARE(LineValueOf(VCardToProperties(f.cards.at(0)), QStringLiteral("EMAIL_ADDRESS")),
                 QStringLiteral("jo@x"));
        // The PHOTO property itself stays in the card, but without its text, so first() has an
        // entry to return and the data takes no memory.
        QVERIFY(f.cards.at(0).all("PHOTO").first()->text().isEmpty());
    }

    // Names and parameters folded over many lines are joined by looking at each byte once:
    // the work stays in proportion to the input (a rescan of the line per fold would look
    // at thousands of times as many bytes), and the card still reads right.
    void foldedHeadersAreReadInLinearWork_data()
    {
        QTest::addColumn<QByteArray>("fold");
        QTest::newRow("folds with their blank") << QByteArray("\n ;X-P=y");
        QTest::newRow("a quote left open") << QByteArray("\n ;X-Q=\"y");
    }
    void foldedHeadersAreReadInLinearWork()
    {
        QFETCH(QByteArray, fold);
        // The header is built from 20000 folds of 8 or 9 bytes, so about 160 to 180 KB belong to a
        // single property whose colon comes only at the very end.
        QByteArray vcf = "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jo\nEMAIL;TYPE=INTERNET";
        for (int i = 0; i < 20000; ++i)
            vcf += fold;
        vcf += "\n :jo@x\nEND:VCARD\n";
        // The counter runs on through the whole program, so only the difference counts. Counting
        // bytes instead of measuring time keeps the result independent of the speed of the
        // machine.
        const qint64 before = VCardHeaderBytesScanned();
        const VCardFile f = ParseVCards(vcf);
        const qint64 work = VCardHeaderBytesScanned() - before;
        // Two looks per byte are allowed, some 320 KB for the shorter fold. Starting again at the
        // beginning of the line for each fold would add up to about 1.6 billion bytes.
        QVERIFY2(work <= 2 * vcf.size(),
                 qPrintable(QStringLiteral("%1 bytes looked at for %2").arg(work).arg(vcf.size())));
        QCOMPARE(f.cards.size(), 1);
        QCOMPARE(LineValueOf(VCardToProperties(f.cards.at(0)), QStringLiteral("SURNAME")), QStringLiteral("Doe"));
    }

    // A folder of cards is one address book; group cards are not contacts.
    void addressBookFolderAndErrors()
    {
        // This test needs a folder of its own, because the whole folder is read as one address
        // book and the shared one holds files of other tests.
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("b.vcf")), "BEGIN:VCARD\nN:Bee;Bo\nEND:VCARD\n");
        // The extension in capitals must be accepted, and the group card in this file must not
        // appear in the list. The text file written next holds a valid card but has the wrong
        // extension.
        WriteFile(dir.filePath(QStringLiteral("a.VCF")),
                  "BEGIN:VCARD\nN:Aa;Al\nEND:VCARD\nBEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Team\nEND:VCARD\n");
        WriteFile(dir.filePath(QStringLiteral("notes.txt")), "BEGIN:VCARD\nN:No;No\nEND:VCARD\n");
        TWinAddressBook wab;
        wab.fileName = dir.path();
        wab.loadFile();
        // The files are taken in order of name, not in the order they were written, so the contact
        // from a.VCF comes first. The position in this list is the index for getPropertiesOf,
        // counted from 0.
        QCOMPARE(wab.contacts, (QStringList{QStringLiteral("Al Aa"), QStringLiteral("Bo Bee")}));
        wab.getPropertiesOf(1);
        QCOMPARE(LineValueOf(wab.properties, QStringLiteral("SURNAME")), QStringLiteral("Bee"));
        // An index past the end empties the properties. Otherwise those of Bo Bee, loaded just
        // before, would be taken for this contact's.
        wab.getPropertiesOf(5);
        QVERIFY(wab.properties.isEmpty());

        wab.fileName = dir.filePath(QStringLiteral("missing.vcf"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, wab.loadFile());
        // A failed load must also drop the contacts of the previous one, so that nobody imports
        // the old list under the new file name.
        QVERIFY(wab.contacts.isEmpty());
    }

    // The property column uses the names under which ReadContactsCsv stores a value, whatever the
    // heading was in the file. Email1Address, for example, is filled from Outlook's "E-mail
    // Address" and from Google's "E-mail 1 - Value".
    void csvSyntax_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        const QByteArray head = "First Name,Last Name,E-mail Address,Home Street,Home Street 2,Home City\r\n";
        QTest::newRow("plain") << head + "Ann,Lee,ann@x.org,1 Main,,Oslo\r\n"
                               << 1 << "Email1Address"
                               << "ann@x.org";
        // The three bytes of the mark have to be removed before the headings are compared. Left in
        // place they would become part of "First Name", and the column would not be recognized.
        QTest::newRow("UTF-8 BOM") << "\xEF\xBB\xBF" + head + "Ann,Lee,,,,\r\n"
                                   << 1 << "FirstName"
                                   << "Ann";
        QTest::newRow("semicolons") << QByteArray("First Name;Last Name;Home City\nAnn;Lee;Bergen\n") << 1
                                    << "MailingAddressCity"
                                    << "Bergen";
        // Inside quotes a line break does not end the row, and two quotes stand for one. The
        // result is still one contact, with the line break kept in the street.
        QTest::newRow("quoted line break and quotes") << head + "Ann,Lee,,\"1 Main\r\nBack \"\"door\"\"\",,Oslo\r\n"
                                                      << 1 << "MailingAddressStreet"
                                                      << "1 Main\r\nBack \"door\"";
        // Home Street and Home Street 2 become one property, joined with CR LF in the same form as
        // a quoted street of two lines.
        QTest::newRow("street lines joined") << head + "Ann,Lee,,1 Main,Flat 2,Oslo\n"
                                             << 1 << "MailingAddressStreet"
                                             << "1 Main\r\nFlat 2";
        // Cells missing at the end of a row count as empty; the contact is kept.
        QTest::newRow("short row") << head + "Ann\n"
                                   << 1 << "LastName"
                                   << "";
        // A row counts as empty both when the line is blank and when it holds nothing but
        // separators. Neither may become a contact without data.
        QTest::newRow("empty rows skipped") << head + "\n,,,,,\nAnn,Lee\n\n"
                                            << 1 << "LastName"
                                            << "Lee";
        // The bytes E9 and FC followed by plain letters are not valid UTF-8, so the reader falls
        // back to Windows-1252, where they are é and ü.
        QTest::newRow("Windows-1252") << QByteArray("First Name,Last Name\nJos\xe9,M\xfcller\n") << 1 << "LastName"
                                      << u8"Müller";
        // The length of 30 bytes is given because every second byte is zero and a plain C string
        // would end at the first of them: 15 characters of two bytes each. FF FE announces the low
        // byte first.
        QTest::newRow("UTF-16 with BOM") << QByteArray("\xFF\xFE")
                                                + QByteArray(reinterpret_cast<const char *>(u"First Name\nAnn\n"), 30)
                                         << 1 << "FirstName"
                                         << "Ann";
        // Google puts the kind of a number in a column beside it. "Phone 1" is Mobile here, so 111
        // goes to the mobile number, and its position says nothing.
        QTest::newRow("Google, older headers")
            << QByteArray("Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
                          "Phone 2 - Type,Phone 2 - Value,Address 1 - Type,Address 1 - Street,Address 1 - City\n"
                          "Ann Lee,Ann,Lee,* Home,ann@x.org ::: ann@y.org,Mobile,111,Home,222,Home,1 Main,Oslo\n")
            << 1 << "MobileTelephoneNumber"
            << "111";
        QTest::newRow("Google, home phone")
            << QByteArray("Given Name,Family Name,Phone 1 - Type,Phone 1 - Value\nA,B,Home,222\n") << 1
            << "HomeTelephoneNumber"
            << "222";
        // The star in "* Home" marks the primary address. It wins over the work address, which
        // stands in the earlier column.
        QTest::newRow("Google, current headers, primary e-mail")
            << QByteArray("First Name,Last Name,E-mail 1 - Label,E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value,"
                          "Address 1 - Label,Address 1 - Street,Address 1 - City,Organization Name\n"
                          "Ann,Lee,Work,w@x,* Home,h@x,Home,1 Main,Oslo,Acme\n")
            << 1 << "Email1Address"
            << "h@x";
        // When the given and the family name are both blank, the full name is split and its last
        // word is the last name.
        QTest::newRow("Google name only in Name")
            << QByteArray("Name,Given Name,Family Name\nAnn Marie Lee,,\n") << 1 << "LastName"
            << "Lee";
    }

    void csvSyntax()
    {
        QFETCH(QByteArray, csv);
        const CsvContacts c = ReadContactsCsv(csv);
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // The row count is checked before first() is called, which needs a list that is not empty.
        QTEST(int(c.contacts.size()), "rows");
        QFETCH(QString, property);
        QTEST(c.contacts.first().value(property), "expected");
    }

    // The headings decide which program a file comes from. A file is refused when it is empty, has
    // no heading that the reader knows, or is binary; the length of 3 is given because the data
    // starts with a zero byte. Each refusal has to come with a message and without contacts.
    void csvKindAndErrors()
    {
        QCOMPARE(ReadContactsCsv("First Name,E-mail Address\nA,b\n").kind, CsvContacts::Outlook);
        QCOMPARE(ReadContactsCsv("Given Name,E-mail 1 - Value\nA,b\n").kind, CsvContacts::Google);
        for (const QByteArray &bad : {QByteArray(), QByteArray("id,amount\n1,2\n"), QByteArray("\x00\x01\x02", 3)}) {
            const CsvContacts c = ReadContactsCsv(bad);
            QVERIFY(!c.error.isEmpty());
            QVERIFY(c.contacts.isEmpty());
        }
    }

    // The Outlook source: connect reads the file; the items map onto the staging keys,
    // line breaks of street and post-office lines folded.
    void outlookSourceStagesEveryMapping()
    {
        const QString path = m_dir.filePath(QStringLiteral("outlook.csv"));
        WriteFile(
            path,
            "First Name,Middle Name,Last Name,E-mail Address,Home Street,Home Address PO Box,Home City,Home State,"
            "Home Postal Code,Company,Home Phone,Home Fax,Mobile Phone,Business Phone,Business Fax,Business Street,"
            "Business Address PO Box,Business City,Business State,Business Postal Code,Web Page\r\n"
            "Ann,B,Lee,ann@x.org,\"1 Main\r\nFlat 2\",PO 5,Oslo,OS,0150,Acme,11,12,13,14,15,2 Work,PO 9,Bergen,BE,"
            "5003,http://ann.example\r\n"
            "Bob,,Roe,,,,,,,,,,,,,,,,,,\r\n");
        TOutlookConnect outlook;
        // Before the source is connected there is no file to count, so asking for the number of
        // contacts throws instead of returning 0, which would look like an empty address book.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, outlook.contactCount());
        bool connected = false;
        outlook.OnConnect = [&connected] { connected = true; };
        outlook.fileName = path;
        // Connecting is what reads the file, so fileName must be set before it. The callback is
        // expected to have run by the time the call returns.
        outlook.setConnected(true);
        QVERIFY(outlook.Connected());
        QVERIFY(connected);
        QCOMPARE(outlook.contactCount(), 2);
        TIniFile ini(m_dir.filePath(QStringLiteral("o.ini")));
        int row = 4;  // sections continue after another source's
        QList<int> progress;
        RetrieveOutlook(outlook, ini, row, [&progress](int s) { progress.append(s); });
        // Two contacts starting at section 4 fill 4 and 5, and row is left at 6 for whatever is
        // staged next. The progress callback receives the section numbers, not a count from 1.
        QCOMPARE(row, 6);
        QCOMPARE(progress, (QList<int>{4, 5}));
        // The line break in the quoted street is folded to a blank, while the post-office box gets
        // the second address line. The last two entries are keys for which this file has no
        // column; they have to be blank.
        const QList<QPair<const char *, const char *>> expected = {{"source", "OUTLOOK"},
                                                                   {"c1_fname", "Ann"},
                                                                   {"c1_mname", "B"},
                                                                   {"c1_lname", "Lee"},
                                                                   {"home_addr1", "1 Main Flat 2"},
                                                                   {"home_addr2", "PO 5"},
                                                                   {"home_city", "Oslo"},
                                                                   {"home_state", "OS"},
                                                                   {"home_zip", "0150"},
                                                                   {"home_email", "ann@x.org"},
                                                                   {"business_name", "Acme"},
                                                                   {"work1_company_name", "Acme"},
                                                                   {"home_phone", "11"},
                                                                   {"home_fax", "12"},
                                                                   {"home_mobile", "13"},
                                                                   {"work1_phone", "14"},
                                                                   {"work1_fax", "15"},
                                                                   {"work1_addr1", "2 Work"},
                                                                   {"work1_addr2", "PO 9"},
                                                                   {"work1_city", "Bergen"},
                                                                   {"work1_state", "BE"},
                                                                   {"work1_zip", "5003"},
                                                                   {"home_website", "http://ann.example"},
                                                                   {"c2_fname", ""},
                                                                   {"work1_website", ""}};
        for (const auto &[key, value] : expected)
            QCOMPARE(ini.ReadString(QStringLiteral("4"), QLatin1String(key), {}), QString::fromUtf8(value));
        // The batch reached the file in one save.
        QCOMPARE(TIniFile(ini.path()).ReadString(QStringLiteral("5"), QStringLiteral("c1_lname"), {}),
                 QStringLiteral("Roe"));
        // Staging switches the ini file to batch mode and must switch it back, or later writes by
        // other code would stay in memory.
        QVERIFY(!ini.BatchMode);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, outlook.contactItem(3));

        outlook.setConnected(false);
        QVERIFY(!outlook.Connected());
        TOutlookConnect bad;
        bad.fileName = m_dir.filePath(QStringLiteral("none.csv"));
        // A file that cannot be read does not throw here, unlike loadFile of the address-book
        // source. The object stays unconnected and lastError() holds the reason, so callers must
        // check Connected().
        bad.setConnected(true);
        QVERIFY(!bad.Connected());
        QVERIFY(!bad.lastError().isEmpty());
    }

    // Every column of Thunderbird's export either reaches its staging key or is named as
    // left behind; nothing is dropped without a word. One row holds "v<n>" in column n.
    void thunderbirdColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("keys");  // staging keys that receive it; none: left behind
        // One entry for each named heading of the export, with the keys in alphabetical order,
        // since thunderbirdColumns sorts what it finds before comparing. Organization is the one
        // column here that fills two keys.
        const QList<QPair<const char *, QStringList>> layout = {
            {"First Name", {"c1_fname"}},
            {"Last Name", {"c1_lname"}},
            {"Display Name", {}},  // differs from the names here ("v2")
            {"Nickname", {}},
            {"Primary Email", {"home_email"}},
            {"Secondary Email", {}},
            {"Screen Name", {}},
            {"Work Phone", {"work1_phone"}},
            {"Home Phone", {"home_phone"}},
            {"Fax Number", {"home_fax"}},
            {"Pager Number", {}},
            {"Mobile Number", {"home_mobile"}},
            {"Home Address", {"home_addr1"}},
            {"Home Address 2", {"home_addr2"}},
            {"Home City", {"home_city"}},
            {"Home State", {"home_state"}},
            {"Home ZipCode", {"home_zip"}},
            {"Home Country", {}},
            {"Work Address", {"work1_addr1"}},
            {"Work Address 2", {"work1_addr2"}},
            {"Work City", {"work1_city"}},
            {"Work State", {"work1_state"}},
            {"Work ZipCode", {"work1_zip"}},
            {"Work Country", {}},
            {"Job Title", {}},
            {"Department", {}},
            {"Organization", {"business_name", "work1_company_name"}},
            {"Web Page 1", {"work1_website"}},
            {"Web Page 2", {"home_website"}},
            {"Birth Year", {}},
            {"Birth Month", {}},
            {"Birth Day", {}},
            {"Custom 1", {}},
            {"Custom 2", {}},
            {"Custom 3", {}},
            {"Custom 4", {}},
            {"Notes", {}},
        };
        for (const auto &[column, keys] : layout)
            QTest::newRow(column) << QString::fromLatin1(column) << keys;
    }
    void thunderbirdColumns()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, keys);
        // The comma at the end of the heading row yields a last, empty heading. Its cell is left
        // empty as well; a value there would belong to no column.
        const QStringList header = QString::fromLatin1(kThunderbirdHeader).split(QLatin1Char(','));
        QStringList row;
        for (int i = 0; i < header.size(); ++i)
            row.append(header.at(i).isEmpty() ? QString() : QStringLiteral("v%1").arg(i));
        const QString path = m_dir.filePath(QStringLiteral("thunderbird.csv"));
        WriteFile(path, kThunderbirdHeader + "\r\n" + row.join(QLatin1Char(',')).toLatin1() + "\r\n");

        TOutlookConnect source;
        source.fileName = path;
        source.setConnected(true);
        QVERIFY2(source.Connected(), qPrintable(source.lastError()));
        TIniFile ini(m_dir.filePath(QStringLiteral("tb.ini")));
        ini.Clear();
        int next = 1;
        RetrieveOutlook(source, ini, next, {});
        QCOMPARE(next, 2);

        // The value is found by the position of the column: Work Phone is the eighth heading, so
        // its cell holds "v7". Whole values are compared below, so "v1" is not mistaken for "v12".
        const QString value = QStringLiteral("v%1").arg(header.indexOf(column));
        QStringList left;
        for (const CsvColumn &c : source.unimportedColumns())
            left.append(c.name);
        QStringList staged;  // the keys that hold this column's value
        QStringList section;
        ini.ReadSectionValues(QStringLiteral("1"), section);
        // Each line reads "key=value". The value is everything after the first equals sign and the
        // key everything before it, and each key that received this column is collected.
        for (const QString &line : section)
            if (line.section(QLatin1Char('='), 1) == value)
                staged.append(line.section(QLatin1Char('='), 0, 0));
        std::sort(staged.begin(), staged.end());
        QCOMPARE(staged, keys);
        // The two outcomes exclude each other: a column without a staging key must be listed as
        // left behind, and one with a key must not be listed.
        QCOMPARE(left.contains(column), keys.isEmpty());
    }

    // What a file would leave behind, by column and number of rows.
    void unimportedColumns_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("unimported");
        // The commas fill up the row to the Notes column: 4 in the text and 32 more reach the cell
        // with index 36.
        QTest::newRow("Thunderbird: a display name made of the names adds nothing")
            << kThunderbirdHeader + "\nAnn,Lee,Ann Lee,,ann@x.org" + QByteArray(32, ',') + "\n"
            << int(CsvContacts::Thunderbird) << QStringList{};
        // "Ray, Bo" is made of the names Bo and Ray in reverse order, so it adds nothing. Only Mom
        // counts as a display name of its own, which gives 1, while both rows have notes.
        QTest::newRow("Thunderbird: a display name of its own, notes")
            << kThunderbirdHeader + "\nAnn,Lee,Mom,,ann@x.org" + QByteArray(32, ',')
                   + "likes tea,\n"
                     "Bo,Ray,\"Ray, Bo\""
                   + QByteArray(34, ',') + "owes me,\n"
            << int(CsvContacts::Thunderbird) << QStringList{"Display Name:1", "Notes:2"};
        // With both names blank, the display name is used to fill them. It is therefore imported
        // and not left behind.
        QTest::newRow("Thunderbird: display name only")
            << kThunderbirdHeader + "\n,,Ann Marie Lee" + QByteArray(35, ',') + "\n"
            << int(CsvContacts::Thunderbird) << QStringList{};
        // Words that Outlook writes for fields nobody filled in do not count: Unspecified, Normal,
        // False and 0/0/00. Gender is reported for one row because only the second has a real
        // value, Male.
        QTest::newRow("Outlook: its not-set words are no data") << QByteArray(
            "First Name,Last Name,Job Title,Gender,Priority,Private,Sensitivity,Birthday\n"
            "Ann,Lee,,Unspecified,Normal,False,Normal,0/0/00\nBo,Ray,Boss,Male,Normal,False,Normal,5/6/70\n")
                                                                << int(CsvContacts::Outlook) << QStringList{"Gender:1"};
        // A column is not reported when its content is imported by way of others: the Name repeats
        // the two name columns, and the formatted address repeats street and country. The second
        // e-mail and the country have no place in the staging and are listed.
        QTest::newRow("Google: second e-mail, country, covered name")
            << QByteArray(
                   "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,"
                   "E-mail 2 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - Country\n"
                   "Ann Lee,Ann,Lee,Home,a@x,Work,b@x,Home,\"1 Main, Norway\",1 Main,Norway\n")
            << int(CsvContacts::Google) << QStringList{"E-mail 2 - Value:1", "Address 1 - Country:1"};
        // The third cell has no heading, so it is named by its position, counted from 1.
        QTest::newRow("cells past the heading") << QByteArray("First Name,Last Name\nAnn,Lee,extra\n")
                                                << int(CsvContacts::Outlook) << QStringList{"Column 3 (no heading):1"};
    }
    void unimportedColumns()
    {
        QFETCH(QByteArray, csv);
        const CsvContacts c = ReadContactsCsv(csv);
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        QTEST(int(c.kind), "kind");
        QTEST(UnimportedOf(c), "unimported");
    }

    void status_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("status");
        QTest::newRow("ready") << "Ann"
                               << "Lee"
                               << "ann@x.org" << int(isReady);
        QTest::newRow("no first name") << ""
                                       << "Lee"
                                       << "" << int(isMissing);
        QTest::newRow("no last name") << "Ann"
                                      << ""
                                      << "" << int(isMissing);
        QTest::newRow("lower-case last name") << "Ann"
                                              << "smith"
                                              << "" << int(isMissing);
        QTest::newRow("digit first") << "Ann"
                                     << "2Pac"
                                     << "" << int(isMissing);
        // A capital of any script, or a letter of a script without capitals.
        for (const char *name : {"Ørsted", "Élodie", "Петров", "Παπαδόπουλος", "王", "山田", "علي", "김", "\U00020000"})
            QTest::addRow("last name %s", name) << "Ann" << QString::fromUtf8(name) << "" << int(isReady);
        QTest::newRow("lower-case Cyrillic") << "Ann" << QString::fromUtf8("петров") << "" << int(isMissing);
        QTest::newRow("lower-case Greek") << "Ann" << QString::fromUtf8("παπαδόπουλος") << "" << int(isMissing);
        QTest::newRow("sign first") << "Ann"
                                    << "-Lee"
                                    << "" << int(isMissing);
        QTest::newRow("e-mail differing in case") << "Ann"
                                                  << "New"
                                                  << "BOB@Example.org" << int(isDuplicate);
        QTest::newRow("same last name") << "Ann"
                                        << "Smith"
                                        << "" << int(isDuplicate);
        // Missing data goes before a duplicate. The last name matches, but without a first name
        // the contact has to be corrected first.
        QTest::newRow("last name duplicate but missing first") << ""
                                                               << "Smith"
                                                               << "" << int(isMissing);
        // An e-mail of blanks is treated as none, so it can neither match a key nor make the
        // contact a duplicate.
        QTest::newRow("blank e-mail is no key") << "Ann"
                                                << "Lee"
                                                << " " << int(isReady);
    }

    void status()
    {
        TKeyList emails, lastNames;
        // The keys are stored in capitals and the staged values are matched without regard to
        // case. The empty last name checks that a contact without one is reported as missing and
        // not as a duplicate of this entry.
        emails.add(QStringLiteral("BOB@EXAMPLE.ORG"), 7);
        lastNames.add(QStringLiteral("SMITH"), 3);
        lastNames.add(QString(), 4);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        QTEST(int(ImportStatus(first, last, email, emails, lastNames)), "status");
    }

    void keyListAndDetails()
    {
        TKeyList emails, lastNames;
        lastNames.add(QStringLiteral("SMITH"), 9);
        lastNames.add(QStringLiteral("ADAMS"), 2);
        lastNames.add(QStringLiteral("SMITH"), 5);
        emails.add(QStringLiteral("A@X"), 11);
        // The list sorts itself by key, so ADAMS comes first although it was added second.
        QCOMPARE(lastNames.at(0).first, QStringLiteral("ADAMS"));
        // Entries with an equal key keep the order in which they were added: SMITH went in with 9
        // and then with 5, and 9 is returned. A key that is not there gives -1.
        QCOMPARE(lastNames.idOf(QStringLiteral("smith")), 9);  // first entry of the key
        QCOMPARE(lastNames.idOf(QStringLiteral("Jones")), -1);

        TIniFile ini(m_dir.filePath(QStringLiteral("d.ini")));
        ini.WriteString(QStringLiteral("1"), QStringLiteral("source"), QStringLiteral("WAB"));
        ini.WriteString(QStringLiteral("1"), QStringLiteral("c1_lname"), QStringLiteral("Smith"));
        ini.WriteString(QStringLiteral("1"), QStringLiteral("home_email"), QStringLiteral(" a@x "));
        ini.WriteString(QStringLiteral("1"), QStringLiteral("home_city"), QStringLiteral("Oslo"));
        // The e-mail key wins over the last-name key.
        QCOMPARE(DuplicateContactId(ini, 1, emails, lastNames), 11);
        // With the e-mail gone, the last name decides, and the id changes from 11 to 9. Before
        // that, the staged " a@x " matched A@X in spite of its blanks and small letters.
        ini.WriteString(QStringLiteral("1"), QStringLiteral("home_email"), QString());
        QCOMPARE(DuplicateContactId(ini, 1, emails, lastNames), 9);
        QCOMPARE(ImportInfoLines(ini, 1),
                 (QStringList{QStringLiteral("NO FIRSTNAME  Smith"), QStringLiteral("Oslo  ")}));
        ini.WriteString(QStringLiteral("1"), QStringLiteral("c1_lname"), QString());
        QCOMPARE(ImportComments(isMissing, ini, 1).size(), 2);  // "NO LASTNAME" starts with a capital
        ini.WriteString(QStringLiteral("1"), QStringLiteral("c1_lname"), QStringLiteral("smith"));
        // A last name in small letters brings two more lines than a blank one. The first name is
        // missing in both cases.
        QCOMPARE(ImportComments(isMissing, ini, 1).size(), 4);
        // Only a first letter that has a capital form is changed. A digit and a script without
        // capitals come back as they were, so a name such as 2pac still needs correcting by hand.
        QCOMPARE(CorrectLastName(QStringLiteral("smith")), QStringLiteral("Smith"));
        QCOMPARE(CorrectLastName(QStringLiteral("2pac")), QStringLiteral("2pac"));
        QCOMPARE(CorrectLastName(QStringLiteral(u"петров")), QStringLiteral(u"Петров"));
        QCOMPARE(CorrectLastName(QStringLiteral(u"山田")), QStringLiteral(u"山田"));
        // All the writes above went to section 1, so one contact is staged, however often its
        // values changed.
        QCOMPARE(StagedCount(ini), 1);
    }
};

// Runs the tests with a QCoreApplication and no display. A test that needs a widget or a font
// cannot be added to this program.
QTEST_GUILESS_MAIN(TestImportReaders)
#include "tst_importreaders.moc"
