// Topic pages of the knowledge base, its placeholders, history and links, on a small fixture.
#include "data/DataModuleUnit.h"
#include "mentor/DmMentorUnit.h"
#include "tests/mentor/MentorFixture.h"
#include "mentor/MentorPage.h"
#include "tests/support/TestHarness.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

using Pages = QVector<QPair<int, QString>>;

// Builds topic pages from a small knowledge base and compares them with the exact expected lines,
// then tests the helpers for placeholders, history and links on their own. Qt Test runs init and
// cleanup around each test function and each data row, so a test may delete rows, drop tables or
// remove the file without affecting the next one. Page tests pass the same placeholder table,
// which keeps expected texts independent of people in a database.
class TestMentorPage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    // Opened on a file in the program's folder, so it must be released before the program.
    std::unique_ptr<Tdm_Mentor> kb;
    // The entries keep the order that MentorPlaceholders uses, where index 4 is the title. User
    // and contact have different names, so mixing them up shows in the result.
    const PlaceholderTable names{{QStringLiteral("[USER]"), QStringLiteral("Ann")},
                                 {QStringLiteral("[USERNAME]"), QStringLiteral("Ann")},
                                 {QStringLiteral("[FIRSTNAME]"), QStringLiteral("Bob")},
                                 {QStringLiteral("[LASTNAME]"), QStringLiteral("Stone")},
                                 {QStringLiteral("[TITLE]"), QStringLiteral("(Mr. or Mrs.)")}};

private Q_SLOTS:
    void init()
    {
        program = std::make_unique<TestProgram>();
        // The fixture has to exist before Connect, which fails when the file is missing.
        WriteMentorFixture(program->folder());
        kb = std::make_unique<Tdm_Mentor>();
        QVERIFY(kb->Connect(program->folder()));
    }
    void cleanup()
    {
        kb.reset();
        program.reset();
    }

    void fullPageHasEveryLineForm()
    {
        // Topic 2 has all three texts, a sub-topic and See Also entries, so each section appears
        // here in page order. The lists are compared whole, so an extra line fails as well as a
        // missing one.
        const MentorPage page = BuildTopicPage(*kb, 2, names);
        QVERIFY(page.found);
        QCOMPARE(page.title, QStringLiteral("Closing"));
        const QStringList expected{
            QStringLiteral("<html><body>"),
            QStringLiteral("<font size=\"3\"><a href=#2>Closing</a></font><hr>"),
            QStringLiteral("<font size=\"3\">Ask (Mr. or Mrs.) Stone for the order, Bob.</font><br>"),
            QStringLiteral("<p><font size=\"3\"><b>Example</b></font><br>"),
            QStringLiteral("<font size=\"3\">Say <i>yes</i>.</font><br>"),
            QStringLiteral("<font size=\"3\"><b>Practice</b></font><br>"),
            QStringLiteral("<font size=\"3\">Try it Ann.</font><br>"),
            QStringLiteral("<p><font size=\"3\"><b>Related Topics</b></font><br>"),
            QStringLiteral("<font size=\"4\"><a href=#5>Assumptive Close&trade;</a></font>&nbsp;&nbsp;"),
            // See Also in stored order; the heading-only topic and the missing one are left out.
            QStringLiteral("<p><font size=\"3\"><br><b>See Also</b></font><br>"),
            QStringLiteral("<font size=\"3\"><a href=#6>Deep</a></font>&nbsp;&nbsp;"),
            QStringLiteral("<font size=\"3\"><a href=#3>Prospecting</a></font>&nbsp;&nbsp;"),
            QStringLiteral("</body></html>"),
        };
        QCOMPARE(page.lines, expected);
        // html() is the same lines joined by newlines, with nothing added.
        QCOMPARE(page.html(), expected.join(QLatin1Char('\n')));
    }

    void rootListsSectionsWithoutHeading()
    {
        // The root lists its sub-topics right after the text, without the "Related Topics" heading
        // of other pages. Topic 3 comes before 2, so the order is not that of the ids, and topic
        // 10 gets a link although its name is empty.
        const QStringList lines = BuildTopicPage(*kb, 1, names).lines;
        const QStringList expected{
            QStringLiteral("<html><body>"),
            QStringLiteral("<font size=\"3\"><a href=#1>Sales Mentor</a></font><hr>"),
            QStringLiteral("<font size=\"3\">Welcome, Ann.</font><br>"),
            QStringLiteral("<font size=\"4\"><a href=#3>Prospecting</a></font>&nbsp;&nbsp;"),
            QStringLiteral("<font size=\"4\"><a href=#2>Closing</a></font>&nbsp;&nbsp;"),
            QStringLiteral("<font size=\"4\"><a href=#10></a></font>&nbsp;&nbsp;"),
            QStringLiteral("</body></html>"),
        };
        QCOMPARE(lines, expected);
    }

    void missingTopicPage()
    {
        const MentorPage page = BuildTopicPage(*kb, 404, names);
        // An unknown topic is no error: a complete page with a message comes back, and found tells
        // the caller the difference.
        QVERIFY(!page.found);
        QCOMPARE(page.lines.size(), 4);
        QCOMPARE(page.lines.at(1),
                 QStringLiteral("<b><font size=\"4\">The topic you have selected cannot be found.</font></b><br>"));
        QVERIFY(page.lines.at(2).endsWith(QStringLiteral("selecting Help -> Check for Updates.")));
    }

    void emptyNameAndMissingRootGetTheDefaultTitle()
    {
        // The default replaces an empty name in the page title only; in the root's list the link
        // of topic 10 stays empty.
        QCOMPARE(BuildTopicPage(*kb, 10, names).title, QStringLiteral("Sales Mentor"));
        Query(kb->AdsConnection1).executeScript(QStringLiteral("DELETE FROM salesmentor WHERE id = 1"));
        const MentorPage root = BuildTopicPage(*kb, 1, names);
        // Unlike topic 404, the root counts as found even when its row is gone, so the start page
        // can still be shown.
        QVERIFY(root.found);
        QCOMPARE(root.title, QStringLiteral("Sales Mentor"));
        QCOMPARE(root.lines.at(1), QStringLiteral("<font size=\"3\"><a href=#1>Sales Mentor</a></font><hr>"));
    }

    void trail_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("trail");
        QTest::newRow("section under the root") << 3 << "3 Prospecting";
        QTest::newRow("three levels, root left out") << 6 << "2 Closing : 5 Assumptive Close&trade; : 6 Deep";
        // The trail runs from the top section down to the topic itself: 6 has parent 5, which has
        // parent 2, and the root above 2 is left out.
        QTest::newRow("parent missing") << 9 << "9 Orphan";
        // Topics 7 and 8 are each other's parent. Going up from 7 gives 8 and then 7 again, where
        // the walk must stop, so each appears once.
        QTest::newRow("parent loop ends") << 7 << "8 Loop B : 7 Loop A";
    }
    void trail()
    {
        QFETCH(int, topic);
        QFETCH(QString, trail);
        QString line = BuildTopicPage(*kb, topic, names).lines.at(1);
        // Reduces each link to its number and name so that the data rows stay readable. The name
        // is matched lazily, as a greedy match would swallow the following links on the same line.
        line.replace(QRegularExpression(QStringLiteral("<font size=\"3\"><a href=#(\\d+)>(.*?)</a></font>")),
                     QStringLiteral("\\1 \\2"));
        QCOMPARE(line, trail + QStringLiteral("<hr>"));
    }

    void unreadableKnowledgeBaseThrows()
    {
        Query(kb->AdsConnection1).executeScript(QStringLiteral("DROP TABLE salesmentorsa"));
        // A failing query must surface as DbError instead of yielding a page that merely lacks its
        // See Also links.
        QVERIFY_THROWS_EXCEPTION(DbError, BuildTopicPage(*kb, 2, names));
        Tdm_Mentor unconnected;
        QVERIFY_THROWS_EXCEPTION(DbError, BuildTopicPage(unconnected, 1, names));
    }

    void missingFileIsReported()
    {
        QFile::remove(program->folder() + QStringLiteral("data/mentor.add"));
        Tdm_Mentor other;
        // Uses a second object because the one from init is already connected.
        QVERIFY(!other.Connect(program->folder()));
        QVERIFY(!other.Connected());
        // Comparing the whole list also proves that the message is given exactly once.
        QCOMPARE(program->ui().messages, QStringList{QStringLiteral("No Database is present.")});
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("each placeholder") << "[USER] [USERNAME] [FIRSTNAME] [LASTNAME] [TITLE]"
                                          << "Ann Ann Bob Stone (Mr. or Mrs.)";
        // A repeated placeholder is replaced at every place, also where two touch.
        QTest::newRow("repeated, adjacent") << "[FIRSTNAME][FIRSTNAME]!"
                                            << "BobBob!";
        QTest::newRow("letter case is exact") << "[firstname] [User]"
                                              << "[firstname] [User]";
        // Only the inner pair forms a placeholder, so the outer brackets remain, and an unclosed
        // one is left as it is.
        QTest::newRow("stray brackets") << "[[USER]] [ [USER"
                                        << "[Ann] [ [USER";
        QTest::newRow("no placeholders") << "plain <b>text</b>"
                                         << "plain <b>text</b>";
    }
    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReplacePlaceholders(text, names), expected);
    }

    void placeholderValuesShowAsTyped()
    {
        // A name that looks like a placeholder or like markup is shown literally.
        const PlaceholderTable odd{{QStringLiteral("[USER]"), QStringLiteral("[FIRSTNAME]")},
                                   {QStringLiteral("[FIRSTNAME]"), QStringLiteral("[USER]")}};
        // Replacement must be a single pass. Replacing one name after the other would first give
        // "[FIRSTNAME]/[FIRSTNAME]" and then "[USER]/[USER]".
        QCOMPARE(ReplacePlaceholders(QStringLiteral("[USER]/[FIRSTNAME]"), odd), QStringLiteral("[FIRSTNAME]/[USER]"));

        Tdm &data = program->openDm();
        data.dmQuery1.executeScript(
            QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, title_id1) VALUES (1, 'Ann', 'Lee', 5);"
                           "INSERT INTO people (id, c1_fname, c1_lname, title_id1) VALUES "
                           "(7, '[LASTNAME]', '<b>O''Hara & Co</b>', 0)"));
        // The user's name comes from person 1 although the contact is 7. Title id 0 gives the
        // neutral "(Mr. or Mrs.)", and the markup in the last name comes out escaped.
        const PlaceholderTable table = MentorPlaceholders(&data, 7);
        QCOMPARE(ReplacePlaceholders(QStringLiteral("[USER]: [TITLE] [FIRSTNAME] [LASTNAME]"), table),
                 QStringLiteral("Ann: (Mr. or Mrs.) [LASTNAME] &lt;b&gt;O'Hara &amp; Co&lt;/b&gt;"));
        // Title id 5 of person 1 yields an actual title, at index 4 of the table.
        QCOMPARE(MentorPlaceholders(&data, 1).at(4).second, QStringLiteral("Dr."));
        // Without a data module the table is still complete and has the neutral title.
        QCOMPARE(MentorPlaceholders(nullptr, 0).at(4).second, QStringLiteral("(Mr. or Mrs.)"));
    }

    void historyKeepsTenMostRecentDistinct()
    {
        MentorHistory h;
        // Eleven visits to a list of ten, newest first: T11 leads and T1 has dropped out.
        for (int i = 1; i <= 11; ++i)
            h.Visit(QStringLiteral("T%1").arg(i), i);
        QCOMPARE(h.entries().size(), 10);
        QCOMPARE(h.entries().first(), (MentorHistory::Entry{QStringLiteral("T11"), 11}));
        QCOMPARE(h.entries().last(), (MentorHistory::Entry{QStringLiteral("T2"), 2}));

        h.Visit(QStringLiteral("T5"), 5);  // already there: moves up, no duplicate
        QCOMPARE(h.entries().size(), 10);
        QCOMPARE(h.entries().at(0).topic, 5);
        // T5 moved to the front and pushed T11 to second place; the size stays 10, since nothing
        // was added.
        QCOMPARE(h.entries().at(1).topic, 11);
        QCOMPARE(std::count_if(h.entries().begin(), h.entries().end(), [](auto &e) { return e.topic == 5; }), 1);

        h.Visit(QStringLiteral("Assumptive Close&trade; &trade;"), 30);
        // Every trademark entity is removed, not just the first, and the blank between the two
        // stays at the end of the name.
        QCOMPARE(h.entries().at(0).name, QStringLiteral("Assumptive Close "));
        // The new entry pushed out T2, which was last, so topic 3 is last now.
        QCOMPARE(h.entries().last().topic, 3);
    }

    void links_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("topic");
        QTest::newRow("topic") << "#482" << int(MentorLink::Topic) << 482;
        // An empty number is a kind of its own and does not lead to the message for a bad topic.
        QTest::newRow("empty number") << "#" << int(MentorLink::Nothing) << 0;
        QTest::newRow("not a number") << "#abc" << int(MentorLink::BadTopic) << 0;
        // The whole text after the mark must be a number; it is not read as 12 with the rest
        // ignored.
        QTest::newRow("number and letters") << "#12x" << int(MentorLink::BadTopic) << 0;
        QTest::newRow("web page") << "https://example.com/a?b=1" << int(MentorLink::WebPage) << 0;
        QTest::newRow("mail") << "mailto:someone@example.com" << int(MentorLink::WebPage) << 0;
        // Local files, relative paths and script links are refused, so of the addresses tested
        // here only web and mail ones count as web pages.
        QTest::newRow("local file") << "file:///usr/bin/xterm" << int(MentorLink::Refused) << 0;
        QTest::newRow("relative file") << "setup.sh" << int(MentorLink::Refused) << 0;
        QTest::newRow("script") << "javascript:alert(1)" << int(MentorLink::Refused) << 0;
    }
    void links()
    {
        QFETCH(QString, href);
        QFETCH(int, kind);
        QFETCH(int, topic);
        const MentorLink link = ParseMentorLink(QUrl(href));
        QCOMPARE(int(link.kind), kind);
        QCOMPARE(link.topic, topic);
        // The message quotes what follows the mark, so "#12x" is reported as '12x'.
        if (link.kind == MentorLink::BadTopic)
            QCOMPARE(BadTopicMessage(link), QStringLiteral("'%1' is not a valid topic number.").arg(href.mid(1)));
    }

    // A link title is shown in one piece; the text around links and the markup stay as built.
    void linkTitlesKeptWhole_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // Blanks become non-breaking spaces, and a word joiner follows the hyphen because a line
        // could otherwise break there.
        QTest::newRow("words")
            << "<font size=\"4\"><a href=#7>Add-Ons and Upgrades</a></font>&nbsp;&nbsp;"
            << QString::fromUtf8(
                   "<font size=\"4\"><a href=#7>Add-\u2060Ons&nbsp;and&nbsp;Upgrades</a></font>&nbsp;&nbsp;");
        // Only titles change: the blanks between links stay ordinary so that the line can still
        // wrap, and tags in capitals are recognized and kept as written.
        QTest::newRow("text between links")
            << "Read <a href=#1>Sales Mentor</a> or <A HREF=#2>Deep Dive</A> now"
            << "Read <a href=#1>Sales&nbsp;Mentor</a> or <A HREF=#2>Deep&nbsp;Dive</A> now";
        QTest::newRow("entity kept") << "<a href=#5>Assumptive Close&trade;</a>"
                                     << "<a href=#5>Assumptive&nbsp;Close&trade;</a>";
        QTest::newRow("no link") << "Plain text - with spaces"
                                 << "Plain text - with spaces";
    }
    void linkTitlesKeptWhole()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(KeepLinkTitlesWhole(html), shown);
    }
};

QTEST_GUILESS_MAIN(TestMentorPage)
#include "tst_mentorpage.moc"
