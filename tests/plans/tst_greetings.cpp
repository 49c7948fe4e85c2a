// Greeting text filled for hostile names, and the mailto:/sms: addresses that carry it: a
// name can neither add a field, nor a line, nor a header or a recipient to the address.
#include "plans/Greetings.h"

#include <QTest>
#include <QUrlQuery>

// Checks the text filling and the two kinds of address, each from a table of rows: Qt Test runs a
// slot once per row of the slot with the same name plus _data, and QFETCH reads the row's columns
// by name. The filler is compared with the exact text expected. For mail and text messages, the
// builder of the address and the function that explains a refusal get the same input and must
// agree: a refused input gives no usable address and a non-empty explanation. No state passes from
// one row to the next.
class TestGreetings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fill_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstNames");
        QTest::addColumn<QString>("expected");
        // The bars keep the six values apart, so two members of GreetingFields in the wrong order
        // would show up in the result.
        QTest::newRow("every field") << "{first names}|{full name}|{occasion}|{years}|{my name}|{my phone}"
                                     << "Ann"
                                     << "Ann|Ann Lee|Birthday|12|Olive Owner|555-0100";
        // Field names are matched without regard to case, and a field may be used more than once.
        QTest::newRow("a field twice, any letter case") << "{First Names} and {first names}"
                                                        << "Bo"
                                                        << "Bo and Bo";
        // Values put in must not be searched for fields again. If the fields were replaced one
        // after the other, the name would turn into the phone number and the result would be "Hi
        // 555-0100, 555-0100".
        QTest::newRow("a name that looks like a field stays text") << "Hi {first names}, {my phone}"
                                                                   << "{my phone}"
                                                                   << "Hi {my phone}, 555-0100";
        // The CR LF pair becomes one blank, not two, and the words after it stay on the same line
        // as ordinary text.
        QTest::newRow("line breaks in a name become blanks") << "Dear {first names},"
                                                             << "Ann\r\nBcc: x@evil.example"
                                                             << "Dear Ann Bcc: x@evil.example,";
        // A field name that is not known and a brace that is never closed are both copied as they
        // stand.
        QTest::newRow("other braces stay") << "{unknown} {first names"
                                           << "Ann"
                                           << "{unknown} {first names";
        // The blank before the field is part of the text and stays, hence "Hi !" with a gap.
        QTest::newRow("an empty name") << "Hi {first names}!"
                                       << ""
                                       << "Hi !";
        // Filling does no escaping; percent-encoding comes later, when the text goes into an
        // address.
        QTest::newRow("quotes and percent signs") << "{first names}"
                                                  << "O'Brien \"100%\" & Co"
                                                  << "O'Brien \"100%\" & Co";
    }
    void fill()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstNames);
        QFETCH(QString, expected);
        // The values are given by position: first names, full name, occasion, years, my name, my
        // phone. Only the first names change from row to row.
        const GreetingFields f{firstNames,           QStringLiteral("Ann Lee"),     QStringLiteral("Birthday"),
                               QStringLiteral("12"), QStringLiteral("Olive Owner"), QStringLiteral("555-0100")};
        QCOMPARE(FillGreeting(text, f), expected);
    }

    void mailto_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ann@example.com"
                               << "Happy birthday"
                               << "Dear Ann,\n\nAll the best" << true;
        // An unencoded # would start the fragment and cut the subject off, and an unencoded &
        // would begin another item. The "%0A" in the body is three ordinary characters and must
        // come back as such, not as a line feed.
        QTest::newRow("delimiters in the text") << "ann@example.com"
                                                << "A&B?c=d#e"
                                                << "x&cc=evil@example.com%0A" << true;
        // In a mailto: address a comma separates recipients, so one address may not contain it.
        QTest::newRow("a second recipient") << "ann@example.com,evil@example.com"
                                            << "s"
                                            << "b" << false;
        QTest::newRow("a header in the address") << "ann@example.com?bcc=evil@example.com"
                                                 << "s"
                                                 << "b" << false;
        QTest::newRow("a line break") << "ann@example.com\r\nBcc: e@x.com"
                                      << "s"
                                      << "b" << false;
        // An @ with nothing after it is not enough.
        QTest::newRow("no domain") << "ann@"
                                   << "s"
                                   << "b" << false;
        QTest::newRow("empty") << ""
                               << "s"
                               << "b" << false;
    }
    void mailto()
    {
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(bool, valid);
        const QUrl url = MailtoUrl(address, subject, body);
        // A refusal may come back as an empty or as an invalid QUrl; either counts.
        QCOMPARE(url.isValid() && !url.isEmpty(), valid);
        QCOMPARE(MailProblem(address).isEmpty(), valid);
        if (!valid)
            return;
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // The path is the bare address: nothing of the subject or the body has moved into it.
        QCOMPARE(url.path(), address);
        const QUrlQuery query(url);
        // Exactly the two items, each decoding to the text given.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        // FullyDecoded undoes the percent-encoding, so the comparison is with the text as typed:
        // "A%26B" reads as "A&B" again.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }

    void sms_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");  // "" when refused
        // Blanks, brackets and hyphens go and the leading plus stays. In the body & becomes %26;
        // left bare, it would end the body after "Hi Ann".
        QTest::newRow("punctuated") << "+1 (555) 010-0199"
                                    << "sms:+15550100199?body=Hi%20Ann%26more";
        QTest::newRow("a plus inside is dropped") << "555+0199"
                                                  << "sms:5550199?body=Hi%20Ann%26more";
        // Letters refuse the whole number. Merely dropping them would leave 555, a number nobody
        // typed.
        QTest::newRow("letters") << "555-CALL-ME"
                                 << "";
        QTest::newRow("a query smuggled in") << "5550199?body=x"
                                             << "";
        QTest::newRow("too short") << "12"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void sms()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        // An empty QUrl encodes to an empty string, so the same comparison covers the refused
        // rows.
        QCOMPARE(QString::fromLatin1(SmsUrl(number, QStringLiteral("Hi Ann&more")).toEncoded()), expected);
        QCOMPARE(TextProblem(number).isEmpty(), !expected.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGreetings)
#include "tst_greetings.moc"
