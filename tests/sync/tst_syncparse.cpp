// Replies and cards the sync must survive: broken ones give an error, never a crash.
#include "sync/DavClient.h"
#include "sync/FieldMerge.h"
#include "sync/ServerCard.h"

#include <QtTest>

// Feeds fixed text and values to ParseMultiStatus, ServerCard and MergeFields and compares the
// outcome, without a server or a database. QtTest runs the slot ending in _data first and then the
// slot of the same name once for each row; QFETCH finds a column by its name, so names and types
// must agree in both. The card rows are also written out and read again, which tests writing as
// well as reading.
class TestSyncParse : public QObject {
    Q_OBJECT
private slots:
    void brokenReplies_data();
    void brokenReplies();
    void cards_data();
    void cards();
    void merge_data();
    void merge();
};

void TestSyncParse::brokenReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("entries");
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("html error page") << QByteArray("<html><body>Bad gateway</body></html>") << false << 0;
    QTest::newRow("cut short") << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a") << false << 0;
    // A parser that called itself once per bracket could run out of stack here; an ordinary
    // refusal is wanted.
    QTest::newRow("nested without end") << QByteArray(100000, '<') << false << 0;
    QByteArray deep = "<d:multistatus xmlns:d=\"DAV:\">";
    // None of the 200 elements is closed, so a refusal is right whether the depth or the missing
    // end is noticed first.
    for (int i = 0; i < 200; ++i)
        deep += "<x>";
    QTest::newRow("nested too deeply") << deep << false << 0;
    // One bad part must not spoil the reply: the response without href is dropped, the other stays
    // in spite of its garbage status, which leaves one entry.
    QTest::newRow("response without href")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:status>HTTP/1.1 200 OK</d:status></d:response>"
                      "<d:response><d:href>/b%40c/</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag></d:prop>"
                      "<d:status>garbage</d:status></d:propstat></d:response></d:multistatus>")
        << true << 1;
}

void TestSyncParse::brokenReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, readable);
    QFETCH(int, entries);
    MultiStatus ms;
    QString error;
    QCOMPARE(ParseMultiStatus(body, &ms, &error), readable);
    // The error text is set exactly when the parse fails.
    QCOMPARE(error.isEmpty(), readable);
    QCOMPARE(ms.entries.size(), entries);
    // Guards the index, since a refused reply has no entry 0.
    if (entries)
        QCOMPARE(ms.entries[0].href, QStringLiteral("/b@c/"));  // percent-decoded for comparing
}

void TestSyncParse::cards_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Unreadable rows leave field and value null; cards() returns before it uses them.
    QTest::newRow("no card") << QByteArray("hello") << false << QString() << QString();
    QTest::newRow("no end") << QByteArray("BEGIN:VCARD\r\nFN:x\r\n") << false << QString() << QString();
    // A line that starts with a space continues the one before: "N:Lo" and " ng;Ann;;;" join to
    // "N:Long;Ann;;;".
    QTest::newRow("folded, LF only") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Lo\n ng;Ann;;;\nEND:VCARD\n") << true
                                     << "c1_lname"
                                     << "Long";
    // The card itself holds A\;B\,C\\;Ann. The first semicolon is escaped and stays in the name;
    // the one after the doubled backslash separates.
    QTest::newRow("escaped structure") << QByteArray("BEGIN:VCARD\r\nN:A\\;B\\,C\\\\;Ann;;;\r\nEND:VCARD\r\n") << true
                                       << "c1_lname"
                                       << "A;B,C\\";
    // The prefix item1 ties the label to number 1, so the plain TEL fills home_phone.
    QTest::newRow("labelled phone is not ours")
        << QByteArray("BEGIN:VCARD\r\nitem1.TEL:1\r\nitem1.X-ABLabel:boat\r\nTEL:2\r\nEND:VCARD\r\n") << true
        << "home_phone"
        << "2";
    // The value starts at the first colon outside the quotes.
    QTest::newRow("quoted colon in a parameter")
        << QByteArray("BEGIN:VCARD\r\nEMAIL;X-A=\"a:b\";TYPE=work:w@x\r\nEND:VCARD\r\n") << true << "work1_email"
        << "w@x";
    QTest::newRow("date forms") << QByteArray("BEGIN:VCARD\r\nBDAY:19800402T000000\r\nEND:VCARD\r\n") << true
                                << "x1_birthdate"
                                << "1980-04-02";
    // Without an N line the single word of FN becomes the first name.
    QTest::newRow("name in FN alone") << QByteArray("BEGIN:VCARD\r\nFN:Solo\r\nEND:VCARD\r\n") << true << "c1_fname"
                                      << "Solo";
}

void TestSyncParse::cards()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(QString, field);
    QFETCH(QString, value);
    ServerCard c;
    QCOMPARE(c.parse(text), readable);
    if (!readable)
        return;
    QCOMPARE(c.fields().value(field), value);
    // Written back with one other field changed, the field and every line kept.
    FieldMap f = c.fields();
    // Comma, semicolon, backslash and line break all need escaping in a card, so a missed one
    // shows when the text is read back.
    f.insert(QStringLiteral("home_city"), QStringLiteral("Nowhere, Land; \\ \n2"));
    ServerCard again;
    QVERIFY(again.parse(c.text()));
    again.setFields(f);
    ServerCard read;
    QVERIFY(read.parse(again.text()));
    QCOMPARE(read.fields().value(field), value);
    QCOMPARE(read.fields().value(QStringLiteral("home_city")), f.value(QStringLiteral("home_city")));
    // Compares with the line as it was read: neither the label nor a number may be rewritten by a
    // change of city.
    for (const CardProperty &p : c.properties())
        if (p.name == QLatin1String("X-ABLABEL") || p.name == QLatin1String("TEL"))
            QVERIFY(read.text().contains(p.raw));
}

void TestSyncParse::merge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("desktopNewer");
    QTest::addColumn<QString>("result");
    // Null means that no conflict is expected; merge() tests it with isNull(), so an empty lost
    // value would still count as one.
    QTest::addColumn<QString>("lost");
    // The side that differs from the base wins, here the phone, although desktopNewer is true.
    QTest::newRow("phone changed") << "a"
                                   << "a"
                                   << "p" << true << "p" << QString();
    QTest::newRow("desktop changed") << "a"
                                     << "d"
                                     << "a" << false << "d" << QString();
    QTest::newRow("both to the same") << "a"
                                      << "x"
                                      << "x" << false << "x" << QString();
    // Both sides left the base for different values, so desktopNewer decides and the loser is kept
    // as a conflict.
    QTest::newRow("both, desktop newer") << "a"
                                         << "d"
                                         << "p" << true << "d"
                                         << "p";
    QTest::newRow("both, phone newer") << "a"
                                       << "d"
                                       << "p" << false << "p"
                                       << "d";
    // Emptying a field is a change like any other: the newer, empty value wins over d.
    QTest::newRow("phone emptied, desktop changed") << "a"
                                                    << "d"
                                                    << "" << false << ""
                                                    << "d";
}

void TestSyncParse::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, desktop);
    QFETCH(QString, phone);
    QFETCH(bool, desktopNewer);
    QFETCH(QString, result);
    QFETCH(QString, lost);
    const QString k = QStringLiteral("home_city"), other = QStringLiteral("c1_fname");
    QVector<FieldConflict> conflicts;
    // The second field changes on the phone alone, so it must come out as n2 in every row and add
    // no conflict.
    const FieldMap m = MergeFields({{k, base}, {other, "n"}}, {{k, desktop}, {other, "n"}}, {{k, phone}, {other, "n2"}},
                                   desktopNewer, &conflicts);
    QCOMPARE(m.value(k), result);
    QCOMPARE(m.value(other), QStringLiteral("n2"));
    QCOMPARE(conflicts.size(), lost.isNull() ? 0 : 1);
    if (!lost.isNull())
        QCOMPARE(conflicts[0].other, lost);
}

QTEST_GUILESS_MAIN(TestSyncParse)
#include "tst_syncparse.moc"
