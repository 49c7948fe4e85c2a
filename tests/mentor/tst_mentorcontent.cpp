// The knowledge base the installation ships: links, titles, markup and placeholders of every
// topic, the entry topics, and the rule that an installation never replaces newer content.
#include "mentor/DmMentorUnit.h"
#include "mentor/MentorPage.h"
#include "tests/support/TestHarness.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

// Holds one topic row as the checks need it. A null parent reads as 0, which stands for no topic.
// Because null texts are left out, the first entry of texts is the description only when the
// description is not null.
struct Row {
    int id = 0, parent = 0;
    QString name;
    QStringList texts;  // description, example, practice (null ones left out)
    bool described = false;
};

// Problems of one HTML fragment: unbalanced or misnested tags, stray "&" or "<".
QStringList markupProblems(const QString &html)
{
    // Void tags have no closing partner, so they are never put on the stack of open tags.
    static const QSet<QString> voidTags{QStringLiteral("br"), QStringLiteral("hr"), QStringLiteral("img")};
    // The attribute part stops at the next angle bracket, so a bracket that starts no tag, as in
    // "a < b", does not match and is left for the stray check.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)\\b[^<>]*>"));
    // Named entities made of letters and decimal numbers pass. A hexadecimal one does not match
    // and is reported as a stray ampersand.
    static const QRegularExpression entity(QStringLiteral("&(?:[A-Za-z]+|#[0-9]+);"));
    QStringList problems;
    QStringList open;
    QString rest = html;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Blanks the tag in the copy while the iterator runs over the untouched original, so match
        // positions stay valid. What remains in the copy is plain text, and an ampersand inside a
        // tag's attributes is therefore not checked.
        rest.replace(m.captured(0), QString(m.capturedLength(), QLatin1Char(' ')));
        const QString name = m.captured(2).toLower();
        if (voidTags.contains(name))
            continue;
        // A closing tag takes the innermost open tag off the stack whether or not the names agree;
        // the empty test comes first because takeLast needs an element. With b, i opened and then
        // b, i closed, closing b removes i and closing i removes b, which gives two "misplaced"
        // problems and nothing left unclosed.
        if (m.captured(1).isEmpty())
            open.append(name);
        else if (open.isEmpty() || open.takeLast() != name)
            problems << QStringLiteral("misplaced </%1>").arg(name);
    }
    if (!open.isEmpty())
        problems << QStringLiteral("unclosed <%1>").arg(open.join(QStringLiteral(">, <")));
    if (rest.contains(QLatin1Char('<')) || rest.contains(QLatin1Char('>')))
        problems << QStringLiteral("stray < or >");
    // Entities are removed first, so an ampersand still present belongs to none of the accepted
    // forms.
    if (QString(rest).remove(entity).contains(QLatin1Char('&')))
        problems << QStringLiteral("stray &");
    return problems;
}

}  // namespace

// Checks the shipped knowledge base as data and then the script that installs it. Qt Test calls
// initTestCase once before the other slots, and it reads the topic table into a hash that the
// content checks share. Those checks look topics up in the hash and query the open connection for
// versions and See Also pairs. The installation test works on a separate copy in its own
// subfolder, so changing topics there does not disturb the shared rows.
class TestMentorContent : public QObject {
    Q_OBJECT
    TestProgram program;
    Connection kb;
    // Keyed by topic id. Looking up a missing id with value() yields a default Row whose described
    // is false, so checks of described cover a missing topic and one without text alike.
    QHash<int, Row> rows;

    int makeDb(const QString &folder)
    {
        // Runs the script named by VRN_MAKE_DB, which must be a string literal macro, under bash
        // with the folder as its argument. The result is the exit code, or -1 after a crash, so a
        // caller compares with 0 for success.
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(VRN_MAKE_DB), folder});
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kb.open(program.folder() + QStringLiteral("data/mentor.add"));
        QSqlQuery q =
            kb.run(QStringLiteral("SELECT id, parent_id, name, description, example, practice FROM salesmentor"));
        while (q.next()) {
            Row r;
            r.id = q.value(0).toInt();
            r.parent = q.value(1).toInt();
            r.name = q.value(2).toString();
            // Columns 3 to 5 are description, example and practice, in the order of the query.
            for (int i = 3; i <= 5; ++i)
                if (!q.value(i).isNull())
                    r.texts << q.value(i).toString();
            // A description of blanks only counts as none, although it is still kept in texts.
            r.described = !q.value(3).isNull() && !q.value(3).toString().trimmed().isEmpty();
            rows.insert(r.id, r);
        }
    }

    void enoughTopicsAndEntryPoints()
    {
        const auto described = std::count_if(rows.cbegin(), rows.cend(), [](const Row &r) { return r.described; });
        QVERIFY2(described >= 120, qPrintable(QString::number(described)));
        // These ids must stay present and described even when other topics are renumbered or
        // dropped; a missing one fails just like an empty one.
        for (int id : {1, 372, 388, 389, 439, 443, 482})
            QVERIFY2(rows.value(id).described, qPrintable(QString::number(id)));
        // With no version row, value(0) is an empty string and converts to 0, so this fails for a
        // missing version as well as for a zero one.
        QVERIFY(SqlRows(kb, QStringLiteral("SELECT version FROM content_version")).value(0).toInt() > 0);
    }

    void everyTopicIsWellFormed()
    {
        // Takes the target with or without quotes, ending at a quote, a blank or a closing
        // bracket.
        static const QRegularExpression href(QStringLiteral("href\\s*=\\s*[\"']?([^\"'\\s>]*)"));
        // Matches capitals only, so bracketed text in mixed or small letters is ordinary text and
        // is not reported.
        static const QRegularExpression placeholder(QStringLiteral("\\[[A-Z]+\\]"));
        const QSet<QString> known{QStringLiteral("[USER]"), QStringLiteral("[USERNAME]"), QStringLiteral("[FIRSTNAME]"),
                                  QStringLiteral("[LASTNAME]"), QStringLiteral("[TITLE]")};
        // Problems are gathered over the whole content and verified once at the end, so a single
        // run lists them all.
        QStringList problems;
        for (const Row &r : std::as_const(rows)) {
            const QString where = QStringLiteral("topic %1: ").arg(r.id);
            if (r.name.trimmed().isEmpty())
                problems << where + QStringLiteral("empty title");
            // Titles are put into pages as markup and may hold entities, so they pass the same
            // check as the texts.
            for (const QString &p : markupProblems(r.name))
                problems << where + QStringLiteral("title ") + p;
            // Topic 1 is the root and needs no parent. Any other topic must have a parent with a
            // description, since the reachability test passes only through described topics.
            if (r.id != 1 && !rows.value(r.parent).described)
                problems << where + QStringLiteral("parent %1 missing or without text").arg(r.parent);
            for (const QString &text : r.texts) {
                for (const QString &p : markupProblems(text))
                    problems << where + p;
                for (auto it = href.globalMatch(text); it.hasNext();) {
                    const QString target = it.next().captured(1);
                    const MentorLink link = ParseMentorLink(QUrl(target));
                    // Only links to described topics are accepted in shipped texts, so a web or
                    // mail address is reported here even though the link parser knows that kind.
                    if (link.kind != MentorLink::Topic || !rows.value(link.topic).described)
                        problems << where + QStringLiteral("link %1").arg(target);
                }
                for (auto it = placeholder.globalMatch(text); it.hasNext();) {
                    const QString p = it.next().captured(0);
                    if (!known.contains(p))
                        problems << where + QStringLiteral("unknown placeholder ") + p;
                }
            }
        }
        const QStringList seeAlso =
            SqlRows(kb, QStringLiteral("SELECT salesmentor_id, see_also_id FROM salesmentorsa"));
        for (const QString &pair : seeAlso) {
            const QStringList ids = pair.split(QLatin1Char('|'));
            // The two ends have different rules: the source topic need only exist, while the
            // target must also have a description.
            if (!rows.contains(ids.at(0).toInt()) || !rows.value(ids.at(1).toInt()).described)
                problems << QStringLiteral("see also %1 -> %2").arg(ids.at(0), ids.at(1));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void everyTopicIsReachableFromTheRoot()
    {
        // Every topic can be found by following sub-topics from topic 1: no parent loops.
        QSet<int> reached{1};
        QList<int> todo{1};
        // Walks breadth first from the root. Topics 7 and 8 that were each other's parent would
        // both stay unreached, as neither is a child of a reached topic. A topic without a
        // description is never entered, so it ends up in the lost list too.
        while (!todo.isEmpty()) {
            const int id = todo.takeFirst();
            for (const Row &r : std::as_const(rows))
                if (r.parent == id && r.described && !reached.contains(r.id)) {
                    // Marking the topic before it is queued lets each id enter the list once,
                    // which guarantees that the walk ends.
                    reached.insert(r.id);
                    todo.append(r.id);
                }
        }
        QStringList lost;
        for (const Row &r : std::as_const(rows))
            if (!reached.contains(r.id))
                lost << QString::number(r.id);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1Char(' '))));
    }

    // An installation replaces a knowledge base only when the shipped content version is
    // newer, so changed topics under an old version never reach existing installations.
    // Each version names the fingerprint of its topics: changing a topic without raising the
    // version fails here.
    void changedTopicsRaiseTheContentVersion()
    {
        // Maps a content version to the first 16 hex digits of the SHA-256 of its topics. A
        // version that is not listed yields an empty value, which never equals a fingerprint, so
        // raising the version also requires an entry here.
        static const QHash<int, QByteArray> fingerprints{
            {1, "d4e81dd68f93fa8a"},
            {2, "dcfe56df60c18c36"},
            {3, "b292c8972a564dca"},
            {4, "2988d97daa9ea32e"},
            {5, "bdd55ff4c0f37684"},
            {6, "ee71a9ef0c2d4440"},
        };
        QByteArray topics;
        // The sort orders make the digest independent of how rows are stored. Since displayorder
        // is among the columns, merely rearranging sub-topics counts as a change.
        for (const QString &sql : {QStringLiteral("SELECT id, parent_id, name, description, example, practice, "
                                                  "displayorder FROM salesmentor ORDER BY id"),
                                   QStringLiteral("SELECT salesmentor_id, see_also_id FROM salesmentorsa "
                                                  "ORDER BY salesmentor_id, see_also_id")})
            topics += SqlRows(kb, sql).join(QLatin1Char('\n')).toUtf8() + '\n';
        const QByteArray fingerprint = QCryptographicHash::hash(topics, QCryptographicHash::Sha256).toHex().left(16);
        const int version = SqlRows(kb, QStringLiteral("SELECT MAX(version) FROM content_version")).value(0).toInt();
        // The message proposes the entry to add. If version 6 is listed and its topics changed, it
        // names 7; once the version is raised to 7 and still unlisted, it names 7 again, with the
        // matching fingerprint.
        QVERIFY2(fingerprints.value(version) == fingerprint,
                 qPrintable(QStringLiteral("the topics of content version %1 changed: raise the version in "
                                           "mentor_content.sql and add {%2, \"%3\"} here")
                                .arg(version)
                                .arg(version + (fingerprints.contains(version) ? 1 : 0))
                                .arg(QLatin1String(fingerprint))));
    }

    // Claims found wrong in the topics: a figure that does not add up, or a feature the
    // program does not have.
    void noWrongClaim_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("claim");
        // Each row name gives the correct statement, and the claim column gives the wrong wording
        // that must not return.
        QTest::newRow("ten orders need thirty appointments a week") << 581 << "thirty appointments a month";
        QTest::newRow("sales come from orders, not Daily Goals") << 402 << "indicator counts and sales";
        QTest::newRow("no figure is computed at the commission rate") << 401 << "personal income at a commission rate";
        QTest::newRow("the Weekly Summary shows the current week") << 582 << "last week's activities";
        QTest::newRow("no invented statistic") << 521 << "halves the chance";
        QTest::newRow("no earnings promise") << 563 << "earn enough for";
    }
    void noWrongClaim()
    {
        QFETCH(int, topic);
        QFETCH(QString, claim);
        // Without this check a removed topic would pass, because an empty text contains no claim.
        QVERIFY(rows.contains(topic));
        // The search is exact and case-sensitive over description, example and practice together,
        // so the claim must be spelled as it would stand in the text.
        QVERIFY2(!rows.value(topic).texts.join(QLatin1Char(' ')).contains(claim), qPrintable(claim));
    }

    void checkerFindsFaults_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("ok");
        // Guards the checker itself: if it reported nothing at all, the content test would pass on
        // broken markup. This row needs void tags, nesting and both entities to be accepted.
        QTest::newRow("fine") << "<b>a</b><br><ul><li>x &amp; y&trade;</li></ul>" << true;
        QTest::newRow("unclosed") << "<b>a" << false;
        QTest::newRow("misnested") << "<b><i>a</b></i>" << false;
        QTest::newRow("stray ampersand") << "salt & pepper" << false;
        QTest::newRow("stray bracket") << "a < b" << false;
    }
    void checkerFindsFaults()
    {
        QFETCH(QString, html);
        QFETCH(bool, ok);
        QCOMPARE(markupProblems(html).isEmpty(), ok);
    }

    void installationKeepsNewerContent()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("the sqlite3 program is not installed");
        // A folder of its own keeps the shared connection's file, the baseline for the comparisons
        // below, out of the script's reach.
        const QString folder = program.folder() + QStringLiteral("prog");
        const QString mentor = folder + QStringLiteral("/data/mentor.add");
        const QString five = folder + QStringLiteral("/data/five.add");
        QCOMPARE(makeDb(folder), 0);
        const QStringList shipped =
            SqlRows(kb, QStringLiteral("SELECT id, name, description FROM salesmentor ORDER BY id"));
        const int version = SqlRows(kb, QStringLiteral("SELECT version FROM content_version")).value(0).toInt();
        // Both helpers open a new connection on each call, so they work on the file as the latest
        // run of the script left it.
        const auto topics = [&] {
            Connection c;
            c.open(mentor);
            return SqlRows(c, QStringLiteral("SELECT id, name, description FROM salesmentor ORDER BY id"));
        };
        const auto change = [&](const QString &script) {
            Connection c;
            c.open(mentor);
            Query(c).executeScript(script);
        };
        // The first run installs into a folder without a knowledge base, and the result must equal
        // the shipped topics.
        QCOMPARE(topics(), shipped);
        QFile five0(five);
        QVERIFY(five0.open(QIODevice::ReadOnly));
        // The bytes of the other database are kept so that the end of the test can show that four
        // more runs left it untouched.
        const QByteArray fiveBefore = five0.readAll();
        // Closed here because the same QFile is opened again at the end, and opening a file that
        // is already open fails.
        five0.close();

        // Newer content in place: left as it is.
        change(QStringLiteral(
                   "UPDATE content_version SET version = %1; UPDATE salesmentor SET name = 'Newer' WHERE id = 1")
                   .arg(version + 1));
        QCOMPARE(makeDb(folder), 0);
        // The changed title marks the installed copy: had the script replaced it, the shipped name
        // would be back.
        QCOMPARE(topics().first(), QStringLiteral("1|Newer|") + rows.value(1).texts.first());

        // The same version: left as it is too.
        change(QStringLiteral("UPDATE content_version SET version = %1").arg(version));
        // The title is still "Newer" from the step before, so an equal version that triggered a
        // replacement would show.
        QCOMPARE(makeDb(folder), 0);
        QVERIFY(topics().first().startsWith(QStringLiteral("1|Newer|")));

        // Older content, or a knowledge base from before versions: replaced.
        change(QStringLiteral("UPDATE content_version SET version = %1").arg(version - 1));
        QCOMPARE(makeDb(folder), 0);
        QCOMPARE(topics(), shipped);
        // Emptying the topics as well as dropping the version table means that only a real
        // replacement can bring the rows back.
        change(QStringLiteral("DROP TABLE content_version; DELETE FROM salesmentor"));
        QCOMPARE(makeDb(folder), 0);
        QCOMPARE(topics(), shipped);
        // The replaced file must not be readable by group or others.
        QCOMPARE(QFile::permissions(mentor) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        QVERIFY(five0.open(QIODevice::ReadOnly));
        QCOMPARE(five0.readAll(), fiveBefore);
        // Hidden files are listed too, so a temporary or backup file left behind by the script
        // fails the test.
        QCOMPARE(QDir(folder + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"five.add", "mentor.add"}));
    }
};

QTEST_GUILESS_MAIN(TestMentorContent)
#include "tst_mentorcontent.moc"
