// The GoldMine access layer against the stand-in library: the call sequence, the result
// codes, the name rules, failing and garbage answers, and a library lacking a function.
#include "import/GoldMine.h"
#include "import/ImportStaging.h"
#include "app/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes a small script with fixture(), lets TGoldMine run against the library that
// reads it, then checks the results and often the logged calls. The tests share the temporary
// directory, two environment variables and one log file, so fixture() has to run before the
// TGoldMine calls it is meant to steer.
class TestGoldMine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Incremented before use, so the first script is fixture1.txt and no later one overwrites an
    // earlier one.
    int m_fixtures = 0;

    // The user and password given here come back in userList(), where the logged login reads
    // MASTER|pw. Tests that pass their own credentials see those in the log instead.
    ImportSettings settings(const char *library = GM_STANDIN_FILE)
    {
        ImportSettings s;
        s.goldMineLibraryFolder = QStringLiteral(GM_STANDIN_DIR);
        s.goldMineLibrary = QString::fromLatin1(library);
        s.goldMineUser = QStringLiteral("MASTER");
        s.goldMinePassword = QStringLiteral("pw");
        return s;
    }
    // The text is flushed to disk when f is destroyed on return, so it is complete before the
    // caller starts using the library.
    void fixture(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("fixture%1.txt").arg(++m_fixtures));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        qputenv("GM_STANDIN_FIXTURE", path.toLocal8Bit());
        // Dropping the old log makes calls() begin with the first call after this fixture, which
        // the checks on calls().first() rely on.
        QFile::remove(logPath());
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("calls.log")); }
    // A log that does not exist yet gives an empty list. Skipping empty parts drops the piece
    // after the final newline, so the last entry is a real call.
    QStringList calls() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    // Qt Test runs this once before the test functions. The log path stays the same throughout,
    // whereas fixture() changes its own variable each time.
    void initTestCase() { qputenv("GM_STANDIN_LOG", logPath().toLocal8Bit()); }

    void resultTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Success";
        QTest::newRow("-1") << -1 << "Cannot Load BDE";
        QTest::newRow("-2") << -2 << "Cannot Find Goldmine License";
        QTest::newRow("-3") << -3 << "Cannot Load Goldmine License";
        QTest::newRow("-4") << -4 << "Invalid Username / Password Combination";
        QTest::newRow("-5") << -5 << "No Cal Database Found";
        QTest::newRow("-6") << -6 << "No Contact1 Database Found";
        // -7 lies just past the last named code and 5 is positive, so the fallback text is checked
        // on both sides of the known range.
        QTest::newRow("-7") << -7 << "Unknown Result";
        QTest::newRow("5") << 5 << "Unknown Result";
    }
    void resultTexts()
    {
        QFETCH(int, code);
        QTEST(TGoldMine::ResultText(code), "text");
    }

    void missingLibraryIsNotInstalled()
    {
        TGoldMine gm(settings("libnothing-here.so"));
        QVERIFY(!gm.IsInstalled());
        // Starting from 7 shows that the count is reset to 0 even when the library cannot be
        // loaded.
        int n = 7;
        QVERIFY(!gm.TestLoginAndCount({}, {}, {}, {}, {}, n));
        QCOMPARE(n, 0);
        // The same settings with the default library name do count as installed, so the refusal
        // above comes from the file name alone.
        QVERIFY(TGoldMine(settings()).IsInstalled());
    }

    void testLoginCallSequence()
    {
        fixture("login=0\ncontact=A1|CONTACT=Ann Lee|LASTNAME=Lee\ncontact=A2|CONTACT=Bo Roe|LASTNAME=Roe\n");
        TGoldMine gm(settings());
        int n = -1;
        QVERIFY(gm.TestLoginAndCount(QStringLiteral("/gm"), QStringLiteral("/gm/GMBase"), QStringLiteral("/gm/Common"),
                                     QStringLiteral("JOE"), QStringLiteral("secret"), n));
        QCOMPARE(n, 2);
        // The whole list is compared, so order matters: the container is created after the login,
        // filled before the query runs, and deleted before the library is unloaded.
        QCOMPARE(calls(), (QStringList{QStringLiteral("LoadBDE /gm|/gm/GMBase|/gm/Common|JOE|secret"),
                                       QStringLiteral("NV_Create"),
                                       QStringLiteral("NV_SetValue SQL=Select count(RecID) From Contact1"),
                                       QStringLiteral("NV_SetValue GetRecs=1"), QStringLiteral("Execute SQLStream"),
                                       QStringLiteral("NV_Delete"), QStringLiteral("UnloadBDE")}));
        QVERIFY(!gm.loaded());
    }

    void testLoginFailures_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<bool>("ok");
        // Holds two kinds of result: the negative login code when the login is refused, or the
        // contact count once it succeeds.
        QTest::addColumn<int>("number");
        QTest::newRow("wrong password") << QByteArray("login=-4\n") << false << -4;
        QTest::newRow("no contact database") << QByteArray("login=-6\n") << false << -6;
        // The fixture has one contact, yet 0 is expected: a failed count query still leaves the
        // login test successful.
        QTest::newRow("count query fails") << QByteArray("sql=fail\ncontact=A|LASTNAME=X\n") << true << 0;
        QTest::newRow("count is garbage") << QByteArray("sql=garbage\n") << true << 0;
        QTest::newRow("no container") << QByteArray("create=fail\n") << false << 0;
    }
    void testLoginFailures()
    {
        QFETCH(QByteArray, fixture);
        // The local variable made by QFETCH hides the method of the same name, hence the explicit
        // this.
        this->fixture(fixture);
        TGoldMine gm(settings());
        // No row expects 99, so a count that was never written would show up.
        int n = 99;
        QTEST(gm.TestLoginAndCount(QStringLiteral("s"), {}, {}, QStringLiteral("u"), QStringLiteral("p"), n), "ok");
        QTEST(n, "number");
        QVERIFY(!gm.loaded());
    }

    void userList()
    {
        // The space before JOE is deliberate: the names must come back trimmed.
        fixture("users=MASTER, JOE,ANN\n");
        TGoldMine gm(settings());
        QStringList users;
        QVERIFY(gm.UserList(QStringLiteral("/gm"), users));
        QCOMPARE(users, (QStringList{QStringLiteral("MASTER"), QStringLiteral("JOE"), QStringLiteral("ANN")}));
        QCOMPARE(calls().first(), QStringLiteral("LoadBDE /gm|||MASTER|pw"));
        QCOMPARE(calls().last(), QStringLiteral("UnloadBDE"));
        // With no users line the call must report failure. The same object is used again here
        // after its earlier unload.
        fixture("");
        QVERIFY(!gm.UserList(QStringLiteral("/gm"), users));
    }

    // Retrieval into the staging file, with the name splitting and phone rules.
    void retrieveStagesContacts()
    {
        // R1 repeats the surname, R2 has nothing but the surname, R3 has three words before it and
        // R4 two. The adjacent literals join up, so ADDRESS2 reads "Flat 2".
        fixture("contact=R1|CONTACT=John Smith Smith|LASTNAME=Smith|PHONE1=555-1000|EXT1=12|COMPANY=Acme|Email=j@x|"
                "ADDRESS1=1 Main|ADDRESS2=Flat "
                "2|CITY=Oslo|STATE=OS|ZIP=0150|FAX=9|PHONE2=8|WebSite=w|DEPARTMENT=D|TITLE=T\n"
                "contact=R2|CONTACT=Smith|LASTNAME=Smith\n"
                "contact=R3|CONTACT=Mary Ann Lou Jones|LASTNAME=Jones\n"
                "contact=R4|CONTACT=Ann Beth Carr|LASTNAME=Carr|PHONE1=7\n");
        TGoldMine gm(settings());
        TIniFile ini(m_dir.filePath(QStringLiteral("gm.ini")));
        int row = 1;
        RetrieveGoldMine(
            gm,
            {QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("u"), QStringLiteral("p")},
            ini, row, {});
        // The row argument is advanced past each staged contact: starting at 1, four contacts
        // leave it at 5, the next free row.
        QCOMPARE(row, 5);
        // Sections are named by row number. The empty default means a missing key and an empty
        // value look the same to these checks.
        auto v = [&ini](int s, const char *key) { return ini.ReadString(QString::number(s), QLatin1String(key), {}); };
        QCOMPARE(v(1, "source"), QStringLiteral("GM5"));
        QCOMPARE(v(1, "c1_fname"), QStringLiteral("John"));
        // Both occurrences of Smith are gone, leaving John alone and therefore no middle name.
        QCOMPARE(v(1, "c1_mname"), QString());
        // Number and extension are joined with a space; row 4 has no extension and must stay a
        // plain "7".
        QCOMPARE(v(1, "home_phone"), QStringLiteral("555-1000 12"));
        QCOMPARE(v(1, "work1_company_name"), QStringLiteral("Acme"));
        // The company also fills business_name, and PHONE2 lands in home_mobile. The last two keys
        // must read empty although the record carries DEPARTMENT and TITLE.
        for (const auto &[key, value] : QList<QPair<const char *, const char *>>{{"business_name", "Acme"},
                                                                                 {"home_email", "j@x"},
                                                                                 {"home_addr1", "1 Main"},
                                                                                 {"home_addr2", "Flat 2"},
                                                                                 {"home_city", "Oslo"},
                                                                                 {"home_state", "OS"},
                                                                                 {"home_zip", "0150"},
                                                                                 {"home_fax", "9"},
                                                                                 {"home_mobile", "8"},
                                                                                 {"home_website", "w"},
                                                                                 {"present_work_location", ""},
                                                                                 {"title_id1", ""}})
            QCOMPARE(v(1, key), QString::fromLatin1(value));
        QCOMPARE(v(2, "c1_fname"), QString());
        // A contact without a first name is still staged, but its status is isMissing.
        QCOMPARE(int(ImportStatus(v(2, "c1_fname"), v(2, "c1_lname"), {}, TKeyList(), TKeyList())), int(isMissing));
        // Once the surname is removed, the last remaining word becomes the middle name: "Mary Ann
        // Lou" splits into "Mary Ann" and "Lou".
        QCOMPARE(v(3, "c1_fname"), QStringLiteral("Mary Ann"));
        QCOMPARE(v(3, "c1_mname"), QStringLiteral("Lou"));
        QCOMPARE(v(4, "c1_fname"), QStringLiteral("Ann"));
        QCOMPARE(v(4, "c1_mname"), QStringLiteral("Beth"));
        QCOMPARE(v(4, "home_phone"), QStringLiteral("7"));
        QCOMPARE(calls().first(), QStringLiteral("LoadBDE s|b|c|u|p"));
        QCOMPARE(calls().last(), QStringLiteral("UnloadBDE"));
        QVERIFY(!gm.loaded());
        // Reading through a second TIniFile on the same path shows that the rows can be found
        // without the object that staged them.
        QCOMPARE(TIniFile(ini.path()).ReadString(QStringLiteral("4"), QStringLiteral("c1_lname"), {}),
                 QStringLiteral("Carr"));
    }

    void retrieveFailures_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<int>("rows");
        QTest::newRow("login refused") << QByteArray("login=-4\ncontact=A|LASTNAME=X\n") << QByteArray(GM_STANDIN_FILE)
                                       << 0;
        QTest::newRow("listing fails") << QByteArray("sql=fail\ncontact=A|LASTNAME=X\n") << QByteArray(GM_STANDIN_FILE)
                                       << 0;
        QTest::newRow("listing is garbage") << QByteArray("sql=garbage\n") << QByteArray(GM_STANDIN_FILE) << 0;
        // Listing works but reading fails, so both contacts still take a row each, with empty
        // fields.
        QTest::newRow("records unreadable: rows to correct")
            << QByteArray("read=fail\ncontact=A|LASTNAME=X\ncontact=B\n") << QByteArray(GM_STANDIN_FILE) << 2;
        QTest::newRow("field values garbage")
            << QByteArray("read=garbage\ncontact=A|CONTACT=Al X|LASTNAME=X\n") << QByteArray(GM_STANDIN_FILE) << 1;
        QTest::newRow("library without Execute")
            << QByteArray("contact=A|LASTNAME=X\n") << QByteArray(GM_PARTIAL_FILE) << 0;
    }
    void retrieveFailures()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QByteArray, library);
        this->fixture(fixture);
        TGoldMine gm(settings(library.constData()));
        TIniFile ini(m_dir.filePath(QStringLiteral("gmf.ini")));
        // Every data row uses the same gmf.ini. Without clearing it, the two rows staged by one
        // case could inflate StagedCount in the next, which expects one.
        ini.Clear();
        int row = 1;
        RetrieveGoldMine(gm, {QStringLiteral("s"), {}, {}, QStringLiteral("u"), {}}, ini, row, {});
        QTEST(row - 1, "rows");
        QCOMPARE(StagedCount(ini), row - 1);
        // Even where the fixture has LASTNAME=X, an unreadable or garbage record must leave the
        // surname empty. With no staged rows the loop does not run.
        for (int s = 1; s < row; ++s)
            QCOMPARE(ini.ReadString(QString::number(s), QStringLiteral("c1_lname"), {}), QString());
        QVERIFY(!gm.loaded());
    }

    void atMost9999Records()
    {
        QByteArray f;
        // Makes R0 to R10000, two more than the limit; the list must keep the front, starting at
        // R0.
        for (int i = 0; i < 10001; ++i)
            f += "contact=R" + QByteArray::number(i) + "|LASTNAME=X\n";
        fixture(f);
        TGoldMine gm(settings());
        // Opened directly here, so the test has to call Close itself before checking loaded().
        QVERIFY(gm.Open(QStringLiteral("s"), {}, {}, {}, {}));
        QStringList ids;
        QVERIFY(gm.ListRecordIds(ids));
        QCOMPARE(ids.size(), 9999);
        QCOMPARE(ids.first(), QStringLiteral("R0"));
        QStringList lines;
        // An empty record id is refused even while the library is open.
        QVERIFY(!gm.ReadContact(QString(), lines));
        gm.Close();
        QVERIFY(!gm.loaded());
    }
};

// Runs the tests with a core application, without needing a display. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGoldMine)
#include "tst_goldmine.moc"
