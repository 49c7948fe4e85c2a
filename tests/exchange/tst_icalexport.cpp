// Calendar export: the events an independent reader (python3-icalendar) finds, their dates,
// recurrences and texts; stable UIDs; the period; the calendar file kept up to date.
#include "exchange/CalendarSync.h"
#include "data/DataModuleUnit.h"
#include "data/StableIds.h"
#include "tests/exchange/ExchangeFixture.h"
#include "exchange/ICalWriter.h"
#include "tests/support/TestHarness.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {

// Holds the characters iCalendar text must escape (comma, semicolon, backslash, line break), plus
// a colon, quotes and letters outside Latin-1. It is the note of activity 100 and of deadline 7,
// so both kinds of event have to bring it back unchanged.
const QString kHostile = QString::fromUtf8("Call back, bring: price list; \"deal\" \\ now\nsecond line — 東京 Ωμέγα");

// Prints, per event UID: the summary, description, start, end, rule, and the days a
// recurring event falls on in 2027 and 2028 (to check 29 February).
const char *const kIcalScript = R"PY(
import json, sys, datetime
from icalendar import Calendar
from dateutil.rrule import rrulestr
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = {}
for ev in cal.walk('VEVENT'):
    e = {'summary': str(ev.get('SUMMARY', '')), 'description': str(ev.get('DESCRIPTION', '')),
         'start': ev.decoded('DTSTART').isoformat(), 'end': ev.decoded('DTEND').isoformat() if 'DTEND' in ev else ''}
    if 'RRULE' in ev:
        rule = ev['RRULE'].to_ical().decode()
        e['rrule'] = rule
        start = ev.decoded('DTSTART')
        r = rrulestr(rule, dtstart=datetime.datetime.combine(start, datetime.time()))
        e['in2027'] = [d.date().isoformat() for d in r.between(datetime.datetime(2027, 1, 1), datetime.datetime(2027, 12, 31, 23), inc=True)]
        e['in2028'] = [d.date().isoformat() for d in r.between(datetime.datetime(2028, 1, 1), datetime.datetime(2028, 12, 31, 23), inc=True)]
    out[str(ev['UID'])] = e
print(json.dumps(out, ensure_ascii=False))
)PY";

}  // namespace

// Each test fills a fresh database, exports it and checks the result in one of two ways: through
// read(), which has Python parse the file, or by searching the exported text for its UID lines.
// Expected UIDs are computed from the same database with uid(), so they need no fixed strings.
class TestIcalExport : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // Looked up once and kept for all tests. The tests that call read() first check that it is not
    // empty; the others run without Python.
    QString python;

    // Refers into t, so it is valid only between init() and cleanup().
    Connection &conn() { return t->dm.AdsConnection1; }

    void fill() { fill(conn()); }
    // Takes the connection so that two databases can be given identical rows with identical ids.
    // The tests count on what is exported from here: three activities, one deadline, three
    // birthdays and one anniversary, 8 events in all.
    void fill(Connection &c)
    {
        // Birthdays are keyed by profile row, not by contact: contact 2 has row 20, contact 3 has
        // rows 30 and 31 for its first and second person.
        AddContact(c, 2, Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}}), Map({{"birthdate", "1980-02-29"}}));
        // The second person has no last name of her own, yet her birthday must read "Zoë Roe".
        // Both profiles carry the same anniversary, which must give one event, keyed by the
        // contact's id 3.
        AddContact(c, 3, Map({{"c1_fname", "Bo"}, {"c1_lname", "Roe"}, {"c2_fname", QString::fromUtf8("Zoë")}}),
                   Map({{"birthdate", "1970-07-01"}, {"anniversary", "1999-05-20"}}),
                   Map({{"birthdate", "1972-03-04"}, {"anniversary", "1999-05-20"}}));
        // The defaults make an open, all-day activity without priority; passing a time also sets
        // useTime.
        auto tickle = [&c](int id, int contact, int type, const char *date, const QString &note, int completed = 0,
                           int priority = 0, const char *time = nullptr) {
            QVariantMap row = Map({{"id", id},
                                   {"contact_id", contact},
                                   {"tickletype_id", type},
                                   {"date", date},
                                   {"note", note},
                                   {"completed", completed},
                                   {"priority", priority},
                                   {"useTime", time ? 1 : 0}});
            if (time)
                row.insert(QStringLiteral("time"), QLatin1String(time));
            InsertRow(c, QStringLiteral("tickle"), row);
        };
        tickle(100, 2, 1, "2026-03-12", kHostile);
        tickle(101, 3, 3, "2026-03-13", QString(), 0, 0, "14:30:00");
        tickle(102, 2, 1, "2026-03-12", QStringLiteral("done"), 1);       // completed: no event
        tickle(103, 2, 0, "2026-03-12", QStringLiteral("a note"), 0, 1);  // priority note: no event
        tickle(104, 0, 2, "2026-06-01", QStringLiteral("later"));         // no contact; outside March
        // The description becomes the event's summary, so its semicolon and comma test escaping
        // there as the note does in the description.
        InsertRow(c, QStringLiteral("deadline"),
                  Map({{"id", 7},
                       {"dstatus_id", 1},
                       {"date", "2026-03-20"},
                       {"description", "Tax; forms, all"},
                       {"note", kHostile}}));
        // Differs from deadline 7 in its status, 3 instead of 1, and must give no event.
        InsertRow(c, QStringLiteral("deadline"),
                  Map({{"id", 8}, {"dstatus_id", 3}, {"date", "2026-03-21"}, {"description", "Finished one"}}));
    }

    // The UID of the event made from a row of this database.
    QString uid(const QString &kind, qint64 key) { return StableUid(UidNamespace(conn()), kind, key); }

    // Returns the events keyed by UID. Events sharing a UID would collapse into one key, so
    // comparing the keys also shows duplicates. When the script yields nothing, the error is
    // logged and the result is an empty object, which callers notice by its size or keys.
    QJsonObject read(const QString &path)
    {
        QString error;
        const QByteArray json = RunPython(python, QLatin1String(kIcalScript), {path}, &error);
        if (json.isEmpty())
            qWarning("%s", qPrintable(error));
        return QJsonDocument::fromJson(json).object();
    }

private Q_SLOTS:
    void initTestCase() { python = PythonWith(QStringLiteral("icalendar")); }
    // Runs before each test and each data row, so rows and files left by one cannot reach the
    // next.
    void init() { t = std::make_unique<DmTest>(); }
    void cleanup() { t.reset(); }

    void everyEventAsExpected()
    {
        QVERIFY2(!python.isEmpty(), "python3 with the icalendar module (Debian python3-icalendar) is needed");
        fill();
        const QString path = t->program.folder() + QStringLiteral("all.ics");
        const ExportResult r = ExportCalendar(conn(), CalendarOptions{}, path);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Activities 100, 101 and 104, deadline 7, birthdays 20, 30 and 31, and anniversary 3. The
        // completed activity, the priority note and deadline 8 are not counted.
        QCOMPARE(r.records, 8);
        const QJsonObject events = read(path);
        QStringList expected{uid("anniversary", 3), uid("birthday", 20),  uid("birthday", 30),  uid("birthday", 31),
                             uid("deadline", 7),    uid("activity", 100), uid("activity", 101), uid("activity", 104)};
        // QJsonObject returns its keys sorted, so the expected list must be sorted too.
        expected.sort();
        QCOMPARE(events.keys(), expected);
        auto ev = [&events](const QString &uid) { return events.value(uid).toObject(); };
        // An absent event or field reads as an empty string, so a wrong UID shows up as a failed
        // comparison, not a crash.
        auto field = [&ev](const QString &uid, const char *name) {
            return ev(uid).value(QLatin1String(name)).toString();
        };

        // An all-day activity with the contact's name, its type and the hostile note intact.
        QCOMPARE(field(uid("activity", 100), "summary"), QStringLiteral("Phone: Ann Lee"));
        QCOMPARE(field(uid("activity", 100), "description"), kHostile);
        QCOMPARE(field(uid("activity", 100), "start"), QStringLiteral("2026-03-12"));
        // The end date of an all-day event is exclusive: one day on the 12th ends on the 13th.
        QCOMPARE(field(uid("activity", 100), "end"), QStringLiteral("2026-03-13"));
        // A time-sensitive one at its time; a couple named by both first names.
        QCOMPARE(field(uid("activity", 101), "summary"), QString::fromUtf8("Face to Face: Bo and Zoë Roe"));
        // No offset follows the time: the event is at 14:30 wherever it is read, not tied to UTC
        // or a zone.
        QCOMPARE(field(uid("activity", 101), "start"), QStringLiteral("2026-03-13T14:30:00"));
        // Without a contact the type stands alone, with no colon after it.
        QCOMPARE(field(uid("activity", 104), "summary"), QStringLiteral("Email"));
        QCOMPARE(field(uid("deadline", 7), "summary"), QStringLiteral("Deadline: Tax; forms, all"));
        QCOMPARE(field(uid("deadline", 7), "description"), kHostile);

        // Yearly occasions; 29 February falls on 28 February in other years.
        QCOMPARE(ev(uid("birthday", 20)).value(QStringLiteral("in2027")).toArray().at(0).toString(),
                 QStringLiteral("2027-02-28"));
        // The same rule must give the 29th in a leap year. A bare FREQ=YEARLY from 29 February
        // would skip 2027 altogether, as that year has no such day.
        QCOMPARE(ev(uid("birthday", 20)).value(QStringLiteral("in2028")).toArray().at(0).toString(),
                 QStringLiteral("2028-02-29"));
        QCOMPARE(field(uid("birthday", 20), "summary"), QStringLiteral("Birthday: Ann Lee"));
        QCOMPARE(ev(uid("birthday", 31)).value(QStringLiteral("in2027")).toArray().at(0).toString(),
                 QStringLiteral("2027-03-04"));
        QCOMPARE(field(uid("birthday", 31), "summary"), QString::fromUtf8("Birthday: Zoë Roe"));
        // A date that exists in every year keeps the plain rule.
        QCOMPARE(field(uid("birthday", 30), "rrule"), QStringLiteral("FREQ=YEARLY"));
        // One anniversary for the couple's two profiles.
        QCOMPARE(field(uid("anniversary", 3), "summary"), QString::fromUtf8("Anniversary: Bo and Zoë Roe"));
        QCOMPARE(ev(uid("anniversary", 3)).value(QStringLiteral("in2028")).toArray().at(0).toString(),
                 QStringLiteral("2028-05-20"));
    }

    // Events on the calendar's last day end within it (no five-digit year a strict reader
    // refuses): an all-day event has no end date, a slot at 23:45 ends at 23:59:59.
    void lastDayOfTheCalendar()
    {
        QVERIFY2(!python.isEmpty(), "python3 with the icalendar module (Debian python3-icalendar) is needed");
        AddContact(conn(), 2, Map({{"c1_fname", "Ann"}, {"c1_lname", "Lee"}}), Map({}));
        // An exclusive end for the all-day event would be 10000-01-01, and a slot from 23:45 can
        // run past midnight into that same day.
        for (const auto &[id, time] : {std::pair<int, const char *>{100, nullptr}, {101, "23:45:00"}})
            InsertRow(conn(), QStringLiteral("tickle"),
                      Map({{"id", id},
                           {"contact_id", 2},
                           {"tickletype_id", 1},
                           {"date", "9999-12-31"},
                           {"useTime", time ? 1 : 0},
                           {"time", time ? QVariant(QLatin1String(time)) : QVariant()}}));
        const QString path = t->program.folder() + QStringLiteral("end.ics");
        const ExportResult r = ExportCalendar(conn(), CalendarOptions{}, path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Looks for nine digits in a row after the colon. 99991231 has eight, then a T or the
        // line's end; 100000101 has nine. The part before the colon allows for parameters such as
        // VALUE=DATE.
        QVERIFY2(
            !QRegularExpression(QStringLiteral("DT(START|END)[^:]*:\\d{9}")).match(QString::fromUtf8(text)).hasMatch(),
            text.constData());
        const QJsonObject events = read(path);
        QCOMPARE(events.value(uid(QStringLiteral("activity"), 100)).toObject().value(QStringLiteral("end")).toString(),
                 QString());
        // The slot is cut at the last second of the day it starts on.
        QCOMPARE(events.value(uid(QStringLiteral("activity"), 101)).toObject().value(QStringLiteral("end")).toString(),
                 QStringLiteral("9999-12-31T23:59:59"));
    }

    // A period keeps the activities and deadlines dated in it and the occasions falling in
    // it; kinds can be left out.
    void periodAndKinds_data()
    {
        QTest::addColumn<bool>("activities");
        QTest::addColumn<bool>("deadlines");
        QTest::addColumn<bool>("occasions");
        QTest::addColumn<QStringList>("uids");
        // The UIDs are listed in the order the export writes them: activities, deadlines,
        // occasions. Activity 104 is in June, and the other occasions fall in February, May and
        // July; birthday 31, from 1972, counts because it recurs on 4 March.
        QTest::newRow("everything in March")
            << true << true << true << QStringList{"activity 100", "activity 101", "deadline 7", "birthday 31"};
        QTest::newRow("occasions only") << false << false << true << QStringList{"birthday 31"};
        QTest::newRow("activities only") << true << false << false << QStringList{"activity 100", "activity 101"};
    }
    void periodAndKinds()
    {
        QFETCH(bool, activities);
        QFETCH(bool, deadlines);
        QFETCH(bool, occasions);
        QFETCH(QStringList, uids);
        fill();
        CalendarOptions options{activities, deadlines, occasions, QDate(2026, 3, 1), QDate(2026, 3, 31)};
        const QString text = QString::fromUtf8(CalendarText(conn(), options));
        QStringList found, expected;
        // Calendar lines end in CRLF; splitting on both characters leaves no carriage return on
        // the UID.
        for (const QString &line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("UID:")))
                found.append(line.mid(4));
        // "activity 100" splits at the blank into the kind "activity" and the key 100.
        for (const QString &row : uids)
            expected.append(uid(row.section(QLatin1Char(' '), 0, 0), row.section(QLatin1Char(' '), 1).toLongLong()));
        QCOMPARE(found, expected);
    }

    // A second export after a change has the same UIDs, so a calendar updates its events.
    void stableUids()
    {
        fill();
        // Splitting at the line feed leaves a carriage return, which trimmed() removes. The UIDs
        // are sorted because a new date may move an event within the text.
        auto uids = [this] {
            QStringList u;
            for (const QByteArray &line : CalendarText(conn(), CalendarOptions{}).split('\n'))
                if (line.startsWith("UID:"))
                    u.append(QString::fromLatin1(line.trimmed()));
            u.sort();
            return u;
        };
        const QStringList before = uids();
        // Note and date change but the row's id does not, and the UID is made from the id.
        t->exec(QStringLiteral("UPDATE tickle SET note = 'changed', date = '2026-04-01' WHERE id = 100"));
        QCOMPARE(uids(), before);
    }

    // Two databases with the same rows (two sellers sharing a team calendar) exported into
    // one folder: the reader finds every event of both, no UID shared; exporting the first
    // again gives its same UIDs, so a calendar updates its events instead of adding copies.
    void twoDatabasesNeverShareAUid()
    {
        QVERIFY2(!python.isEmpty(), "python3 with the icalendar module (Debian python3-icalendar) is needed");
        DmTest second;
        fill();
        // With kinds and keys equal in both databases, only the namespace can keep the UIDs apart.
        fill(second.dm.AdsConnection1);
        const QString one = t->program.folder() + QStringLiteral("one.ics");
        const QString two = t->program.folder() + QStringLiteral("two.ics");
        QVERIFY(ExportCalendar(conn(), CalendarOptions{}, one).ok);
        QVERIFY(ExportCalendar(second.dm.AdsConnection1, CalendarOptions{}, two).ok);
        const QStringList first = read(one).keys(), other = read(two).keys();
        // The sizes are checked first: if a read failed, its list would be empty and the loop
        // below would pass without comparing anything.
        QCOMPARE(first.size(), 8);
        QCOMPARE(other.size(), 8);
        for (const QString &u : other)
            QVERIFY2(!first.contains(u), qPrintable(u));
        QVERIFY(ExportCalendar(conn(), CalendarOptions{}, one).ok);
        QCOMPARE(read(one).keys(), first);
    }

    // The kept file is written when switched on and again after each change, replaced whole;
    // a file that cannot be written reports why and leaves nothing.
    void keptUpToDate()
    {
        fill();
        const QString path = t->program.folder() + QStringLiteral("kept.ics");
        // The sync is local to the test, so it is gone before cleanup() destroys the database its
        // callback points to.
        TCalendarSync sync([this]() -> const Connection * { return &conn(); });
        sync.setTarget(path);
        // The write may still be under way when setTarget() returns; count, error and file are
        // read only after this wait. Setting the target is enough for the first write, with no
        // poll().
        sync.waitForIdle();
        QCOMPARE(sync.rewrites(), 1);
        QVERIFY2(sync.lastError().isEmpty(), qPrintable(sync.lastError()));
        auto content = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QVERIFY(content().contains("UID:" + uid("activity", 100).toLatin1()));
        // Activity 105 does not exist yet; its absence here gives the later check its meaning.
        QVERIFY(!content().contains("UID:" + uid("activity", 105).toLatin1()));

        sync.poll();  // nothing changed: not written again
        sync.waitForIdle();
        QCOMPARE(sync.rewrites(), 1);

        // The change is made behind the sync's back, in plain SQL; the next poll() has to notice
        // it.
        t->exec(QStringLiteral(
            "INSERT INTO tickle (id, contact_id, tickletype_id, date) VALUES (105, 2, 1, '2026-03-30')"));
        sync.poll();
        sync.waitForIdle();
        QCOMPARE(sync.rewrites(), 2);
        QVERIFY(content().contains("UID:" + uid("activity", 105).toLatin1()));
        QVERIFY(content().endsWith("END:VCALENDAR\r\n"));
        // The trailing wildcard and the hidden files would also catch a temporary file left beside
        // the target; only the calendar itself may remain.
        QCOMPARE(QDir(t->program.folder()).entryList({QStringLiteral("kept.ics*")}, QDir::Files | QDir::Hidden).size(),
                 1);

        // The folder "missing" does not exist, so the file cannot be created there.
        const QString bad = t->program.folder() + QStringLiteral("missing/kept.ics");
        sync.setTarget(bad);
        sync.waitForIdle();
        QVERIFY(!sync.lastError().isEmpty());
        QVERIFY(!QFile::exists(bad));
    }
};

QTEST_MAIN(TestIcalExport)
#include "tst_icalexport.moc"
