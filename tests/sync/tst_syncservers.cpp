// The sync against real servers (radicale and xandikos on loopback), with a phone editing
// the server directly between the runs.
#include "data/Engine.h"
#include "data/SyncStore.h"
#include "sync/SyncEngine.h"
#include "sync/ServerCard.h"
#include "tests/support/LocalPeers.h"
#include "tests/support/TestHarness.h"
#include "tests/sync/DavPeers.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {

const QString kUser = QStringLiteral("ann");
// The space would show up any step that splits the password, such as handing it to the child
// process in killed().
const QString kPassword = QStringLiteral("s3cret pass");

// A database of the test with contacts added and read by plain statements.
class Desk {
public:
    Desk() { m_conn.open(m_program.databasePath()); }
    QString path() const { return m_program.databasePath(); }
    Connection &conn() { return m_conn; }
    // Returns the id of the new contact, dealt from m_next, so ids are unique within one Desk. The
    // fields are filled in afterwards by set(), the same way a later edit is made.
    int add(const SyncFields &fields)
    {
        const int id = m_next++;
        m_conn.run(QStringLiteral("INSERT INTO people (id) VALUES (?)"), {id});
        // Puts the contact into group 0, the same number that contacts() passes to readContacts().
        m_conn.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, ?)"), {id});
        set(id, fields);
        return id;
    }
    // Writes just the fields given and leaves the others alone. A key serves as the column name
    // and goes into the statement as text, because a placeholder can stand for a value but not for
    // a name; it must therefore be an existing column. Keys that begin with x belong to people_x:
    // x1_birthdate sets birthdate in the row with isPrimary 1, x2_birthdate in the row with
    // isPrimary 0.
    void set(int id, const SyncFields &fields)
    {
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            if (it.key().startsWith(QLatin1String("x"))) {
                const int primary = it.key().startsWith(QLatin1String("x1_")) ? 1 : 0;
                // An UPDATE of a missing row changes nothing and reports no error, so the row is
                // made first. The NOT EXISTS keeps it single when a second field for the same
                // partner follows.
                m_conn.run(QStringLiteral("INSERT INTO people_x (people_id, isPrimary) SELECT ?, ? WHERE NOT EXISTS "
                                          "(SELECT 1 FROM people_x WHERE people_id = ? AND isPrimary = ?)"),
                           {id, primary, id, primary});
                // mid(3) cuts the prefix "x1_" or "x2_" and leaves the column name.
                m_conn.run(QStringLiteral("UPDATE people_x SET %1 = ? WHERE people_id = ? AND isPrimary = ?")
                               .arg(it.key().mid(3)),
                           {it.value(), id, primary});
            } else {
                m_conn.run(QStringLiteral("UPDATE people SET %1 = ? WHERE id = ?").arg(it.key()), {it.value(), id});
            }
        }
    }
    // Deletes by plain statements, without telling the sync, so the next run has to find out by
    // itself that the contact is gone.
    void remove(int id)
    {
        m_conn.run(QStringLiteral("DELETE FROM people WHERE id = ?"), {id});
        m_conn.run(QStringLiteral("DELETE FROM groupmembers WHERE contact_id = ?"), {id});
    }
    QVector<SyncContactRow> contacts() { return SyncStore(m_conn).readContacts(0); }
    SyncFields fields(int id) { return SyncStore(m_conn).readContact(id).fields; }
    QVector<SyncConflictRow> conflicts() { return SyncStore(m_conn).conflicts(); }

private:
    // Declared before m_conn, so it is built first and destroyed last: the constructor takes the
    // path from it, and the connection is gone before the program's database is.
    TestProgram m_program{true};
    Connection m_conn;
    int m_next = 1000;
};

// Wraps the lines in a version 3.0 card with CRLF line ends. They go in unchanged, so the caller
// must escape special characters and fold nothing.
QByteArray phoneCard(const QString &uid, const QStringList &lines)
{
    QByteArray t = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid.toUtf8() + "\r\n";
    for (const QString &l : lines)
        t += l.toUtf8() + "\r\n";
    return t + "END:VCARD\r\n";
}

// A card's text with one line replaced (by its start) or added.
QByteArray withLine(const QByteArray &text, const QString &start, const QString &line)
{
    ServerCard c;
    c.parse(text);
    bool done = false;
    // BEGIN, REV and END are written by hand here; everything between them comes from the parsed
    // properties in their old order.
    QByteArray out("BEGIN:VCARD\r\n");
    for (const CardProperty &p : c.properties()) {
        // A property that carries no raw line is written from its name and value.
        const QString raw = QString::fromUtf8(p.raw.isEmpty() ? (p.name + QLatin1Char(':') + p.value).toUtf8() : p.raw);
        // Just the first match is replaced, and upper and lower case count as equal. With start
        // "TEL" and two TEL lines, the second is copied as it is. An empty new line removes the
        // match.
        if (!done && raw.startsWith(start, Qt::CaseInsensitive)) {
            done = true;
            if (!line.isEmpty())
                out += line.toUtf8() + "\r\n";
            continue;
        }
        if (p.name == QLatin1String("REV"))
            continue;  // the phone stamps its own
        out += raw.toUtf8() + "\r\n";
    }
    // Nothing matched, so the line is added at the end; a caller that means to replace must give a
    // start that really occurs in the card.
    if (!done && !line.isEmpty())
        out += line.toUtf8() + "\r\n";
    // REV lies 60 seconds ahead, so the phone's edit is dated after a desktop change made a moment
    // later. The BothSameField scenario needs the phone to be the newer side.
    return out + "REV:"
           + QDateTime::currentDateTimeUtc().addSecs(60).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toUtf8()
           + "\r\nEND:VCARD\r\n";
}

// Keeps scheme, host and port of the book and swaps in the path of the card. setPath() takes its
// argument as already decoded by default.
QString urlOf(const QString &bookUrl, const QString &href)
{
    QUrl u(bookUrl);
    u.setPath(href);
    return u.toString();
}

// One server with a new address book, a phone that edits on that server directly, and a desk whose
// database sync() brings into step with it. Each row of a test builds its own, so no row sees the
// cards of another, while the database and the server keep their state between the runs within a
// row.
class Fixture {
public:
    // Takes the same steps as discovery(): find the home, make a book there, keep its url in the
    // account. It throws on failure, because the return inside QVERIFY would leave just the
    // constructor and the test would go on without a book.
    explicit Fixture(DavServer::Kind kind) : server(kind, kUser, kPassword), phone(kUser, kPassword)
    {
        account.address = server.base();
        account.user = kUser;
        account.databasePath = desk.path();
        FixedSecret secret(kPassword);
        const Discovery d = Discover(account, secret);
        if (!d.result.ok())
            throw std::runtime_error(("discovery: " + d.result.message).toStdString());
        SyncResult made;
        account.bookUrl = CreateAddressBook(account, secret, d.homeUrl, QStringLiteral("Book"), &made);
        if (account.bookUrl.isEmpty())
            throw std::runtime_error(("address book: " + made.message).toStdString());
    }
    // Does one whole run and returns its result. allowDeletes is the answer given when the run
    // asks whether to go through with deletions; false plays a user who declines. The callback
    // holds its own copy of the flag.
    SyncResult sync(bool allowDeletes = true)
    {
        FixedSecret secret(kPassword);
        SyncOptions o;
        o.confirmDeletes = [allowDeletes](int, int) { return allowDeletes; };
        return RunSync(account, secret, o);
    }
    QList<Phone::Card> cards() { return phone.list(account.bookUrl); }
    // Contacts "DeskN" here and cards "PhoneN" made on the phone; false when a card was refused.
    bool fill(int here, int onPhone)
    {
        for (int i = 0; i < here; ++i)
            desk.add({{QStringLiteral("c1_fname"), QStringLiteral("Desk%1").arg(i)}});
        // 201 is the answer for a card newly made, so an overwrite counts as refused too. N has an
        // empty surname and PhoneN as given name, which puts it in c1_fname, where killed() counts
        // the names.
        for (int i = 0; i < onPhone; ++i)
            if (phone.put(account.bookUrl + QStringLiteral("phone%1.vcf").arg(i),
                          phoneCard(QStringLiteral("phone-%1").arg(i),
                                    {QStringLiteral("FN:Phone%1").arg(i), QStringLiteral("N:;Phone%1;;;").arg(i)}))
                != 201)
                return false;
        return true;
    }
    // The contacts a second, fresh database gets from the server.
    QVector<SyncContactRow> syncedElsewhere()
    {
        // This database has never been synced, so whatever it holds afterwards came from the
        // server alone. A failed run gives an empty list; callers compare the size before they use
        // the first contact.
        Desk other;
        SyncAccount a2 = account;
        a2.databasePath = other.path();
        FixedSecret secret(kPassword);
        return RunSync(a2, secret, {}).ok() ? other.contacts() : QVector<SyncContactRow>();
    }
    // With no card, or with more than one, the result is an empty card. A doubled card thus fails
    // the checks on its text instead of passing on the first of the two.
    Phone::Card onlyCard()
    {
        const QList<Phone::Card> c = cards();
        return c.size() == 1 ? c.first() : Phone::Card();
    }
    // Members are built in this order and destroyed in reverse, so the server is there before the
    // phone and the desk and goes after them.
    DavServer server;
    Phone phone;
    Desk desk;
    SyncAccount account;
};

// The first property of that name, or a null string if there is none. The value is unescaped as a
// whole, so in an ADR a separator and an escaped semicolon look alike; the tests search it with
// contains() rather than splitting it.
QString prop(const QByteArray &text, const QString &name)
{
    ServerCard c;
    c.parse(text);
    for (const CardProperty &p : c.properties())
        if (p.name == name)
            return UnescapeVCardText(p.value);
    return QString();
}

// Both partners have a name and a birth date, so set() fills people and both rows of people_x, and
// a round trip has to carry the second person too.
const SyncFields kCouple = {{QStringLiteral("c1_fname"), QStringLiteral("Ann")},
                            {QStringLiteral("c1_lname"), QStringLiteral("Smith")},
                            {QStringLiteral("c2_fname"), QStringLiteral("Bob")},
                            {QStringLiteral("c2_lname"), QStringLiteral("Smith")},
                            {QStringLiteral("home_city"), QStringLiteral("Springfield")},
                            {QStringLiteral("home_phone"), QStringLiteral("555-0100")},
                            {QStringLiteral("x1_birthdate"), QStringLiteral("1980-04-02")},
                            {QStringLiteral("x2_birthdate"), QStringLiteral("1979-11-30")}};

// Travels through the data table as an int, which needs no metatype declaration, and is cast back
// in twoWay(). A new value needs a row in twoWay_data() and a case in the switch.
enum Scenario {
    FirstSyncDown,
    FirstSyncUp,
    EditPhone,
    EditPhonePartner,
    EditDesktop,
    BothDifferentFields,
    BothSameField,
    DeletePhone,
    DeleteDesktop,
    DeletePhoneEditDesktop,
    DeleteDesktopEditPhone,
    EditBetweenReadAndWrite,
    PhotoAndSixPhones,
    HostileText,
    MassDeleteAsks,
};

}  // namespace

// Every test runs once for radicale and once for xandikos, chosen by the column kind. Most build a
// Fixture, bring the two sides into step, disturb one of them or the connection, and sync again.
// The server's proxy is the handle for disturbing: its faults break a chosen request, and its
// before hook runs code as a request passes. Nearly all end with a further run that must find
// nothing to do.
class TestSyncServers : public QObject {
    Q_OBJECT
private slots:
    void discovery_data();
    void discovery();
    void twoWay_data();
    void twoWay();
    void faults_data();
    void faults();
    void thousand_data();
    void thousand();
    void killed_data();
    void killed();
    void stopped_data();
    void stopped();
};

void TestSyncServers::discovery_data()
{
    // thousand_data() and stopped_data() call this as well, so a column added here reaches those
    // tests too.
    QTest::addColumn<int>("kind");
    for (DavServer::Kind k : {DavServer::Radicale, DavServer::Xandikos})
        QTest::newRow(qPrintable(DavServer::name(k))) << int(k);
}

// The account set up as the window does: discovery from the bare server address, the
// address book made and found again; and the plain answers when something is wrong.
void TestSyncServers::discovery()
{
    QFETCH(int, kind);
    DavServer server(DavServer::Kind(kind), kUser, kPassword);
    SyncAccount account;
    account.address = server.base();
    account.user = kUser;
    FixedSecret secret(kPassword);
    Discovery d = Discover(account, secret);
    QVERIFY2(d.result.ok(), qPrintable(d.result.message));
    QVERIFY(!d.homeUrl.isEmpty());
    SyncResult made;
    const QString url = CreateAddressBook(account, secret, d.homeUrl, QStringLiteral("Vantorel"), &made);
    QVERIFY2(!url.isEmpty(), qPrintable(made.message));
    // The second discovery must find the new book and no other.
    d = Discover(account, secret);
    QCOMPARE(d.books.size(), 1);
    QCOMPARE(d.books[0].name, QStringLiteral("Vantorel"));
    // Just the paths are compared, so a different spelling of scheme, host or port in the two
    // answers does no harm.
    QCOMPARE(QUrl(d.books[0].url).path(), QUrl(url).path());

    FixedSecret wrong(QStringLiteral("wrong"));
    QCOMPARE(Discover(account, wrong).result.outcome, SyncOutcome::AuthFailed);
    SyncAccount other = account;
    // A mail address in place of a server address gets its own outcome, so that the user can be
    // told more than that nothing was found.
    other.address = QStringLiteral("ann@gmail.com");
    QCOMPARE(Discover(other, secret).result.outcome, SyncOutcome::Google);
    // Plain http to another machine is refused as Insecure, while the loopback address in the next
    // check, also http, gets as far as the network.
    other.address = QStringLiteral("http://dav.example.org/");
    QCOMPARE(Discover(other, secret).result.outcome, SyncOutcome::Insecure);
    // Nothing is expected to listen on a free port, so the connection fails and the outcome is
    // Network.
    other.address = QStringLiteral("http://127.0.0.1:%1/").arg(FreeLocalPort());
    QCOMPARE(Discover(other, secret).result.outcome, SyncOutcome::Network);
    LocalHttpServer web;  // a web server without CardDAV: every path 404
    other.address = web.base();
    const Discovery none = Discover(other, secret);
    QCOMPARE(none.result.outcome, SyncOutcome::NotCardDav);
    // Pins the sentence word for word; a new wording in the sync has to be made here too.
    QCOMPARE(none.result.message, QStringLiteral("There is no CardDAV address book at that address."));
}

void TestSyncServers::twoWay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("scenario");
    const QList<QPair<const char *, Scenario>> rows = {
        {"first sync down", FirstSyncDown},
        {"first sync up, a couple round trip", FirstSyncUp},
        {"edit on the phone", EditPhone},
        {"partner edited on the phone", EditPhonePartner},
        {"edit here", EditDesktop},
        {"both sides, different fields", BothDifferentFields},
        {"both sides, one field: conflict kept", BothSameField},
        {"delete on the phone", DeletePhone},
        {"delete here", DeleteDesktop},
        {"deleted on the phone, edited here", DeletePhoneEditDesktop},
        {"deleted here, edited on the phone", DeleteDesktopEditPhone},
        {"phone edit between read and write", EditBetweenReadAndWrite},
        {"photo and six phones survive an edit here", PhotoAndSixPhones},
        {"hostile text", HostileText},
        {"many deletions ask first", MassDeleteAsks},
    };
    // Fifteen scenarios on two servers give 30 rows, each named after its server, as in "name:
    // edit here", so that one can be run alone.
    for (DavServer::Kind k : {DavServer::Radicale, DavServer::Xandikos})
        for (const auto &[name, s] : rows)
            QTest::newRow(qPrintable(DavServer::name(k) + QStringLiteral(": ") + QLatin1String(name)))
                << int(k) << int(s);
}

// Plays one scenario: the sides are brought into step, one or both are changed, a run follows, and
// both are checked. r holds the result of the latest synced() call; settled() keeps its own, so r
// can still be read after it.
void TestSyncServers::twoWay()
{
    QFETCH(int, kind);
    QFETCH(int, scenario);
    Fixture f{DavServer::Kind(kind)};
    SyncResult r;
    // Gives a bool for a QVERIFY in the caller, since the bare return inside that macro does not
    // fit a function with a result. The log is printed first, as the failed check alone would not
    // tell what the run did.
    auto synced = [&](bool allow = true) {
        r = f.sync(allow);
        if (!r.ok())
            qWarning().noquote() << r.log.join(QLatin1Char('\n'));
        return r.ok();
    };
    auto settled = [&] {
        // A run after the change finds nothing to do: no change goes round and round.
        const SyncResult again = f.sync();
        // A value that is written one way here and read back another way would count as a change
        // in each run and show up here.
        return again.ok() && again.in == 0 && again.out == 0;
    };

    switch (Scenario(scenario)) {
    case FirstSyncDown: {
        QCOMPARE(f.phone.put(f.account.bookUrl + QStringLiteral("p1.vcf"),
                             phoneCard(QStringLiteral("phone-1"),
                                       {QStringLiteral("FN:Carla Diaz"), QStringLiteral("N:Diaz;Carla;;;"),
                                        QStringLiteral("TEL;TYPE=CELL:+1 555 0199"),
                                        QStringLiteral("EMAIL;TYPE=HOME:carla@example.org"),
                                        QStringLiteral("ADR;TYPE=HOME:;Apt 4;1 Main St;Town;ST;12345;")})),
                 201);
        QVERIFY(synced());
        QCOMPARE(r.in, 1);
        const QVector<SyncContactRow> c = f.desk.contacts();
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0].fields.value("c1_fname"), QStringLiteral("Carla"));
        QCOMPARE(c[0].fields.value("home_mobile"), QStringLiteral("+1 555 0199"));
        QCOMPARE(c[0].fields.value("home_email"), QStringLiteral("carla@example.org"));
        // An ADR names the extended address before the street, so ";Apt 4;1 Main St" fills
        // home_addr1 from its third part and home_addr2 from its second.
        QCOMPARE(c[0].fields.value("home_addr1"), QStringLiteral("1 Main St"));
        QCOMPARE(c[0].fields.value("home_addr2"), QStringLiteral("Apt 4"));
        QCOMPARE(c[0].fields.value("home_zip"), QStringLiteral("12345"));
        QVERIFY(settled());
        // The contact that came down must not go up again as a second card.
        QCOMPARE(f.cards().size(), 1);
        break;
    }
    case FirstSyncUp: {
        const int id = f.desk.add(kCouple);
        QVERIFY(synced());
        QCOMPARE(r.out, 1);
        const Phone::Card card = f.onlyCard();
        QCOMPARE(prop(card.text, "FN"), QStringLiteral("Ann Smith"));
        // The card is for one person; the partner's name travels in X-SPOUSE.
        QCOMPARE(prop(card.text, "X-SPOUSE"), QStringLiteral("Bob Smith"));
        QVERIFY(settled());
        // A second desk syncing down gets the couple, field for field.
        const QVector<SyncContactRow> c = f.syncedElsewhere();
        QCOMPARE(c.size(), 1);
        // Compares whole field maps, so a field that was dropped or added on the way fails the row
        // even if kCouple does not name it.
        QCOMPARE(c[0].fields, f.desk.fields(id));
        break;
    }
    case EditPhone:
    case EditPhonePartner:
    case EditDesktop:
    case BothDifferentFields:
    case BothSameField:
    case DeletePhone:
    case DeleteDesktop:
    case DeletePhoneEditDesktop:
    case DeleteDesktopEditPhone:
    case EditBetweenReadAndWrite: {
        // Ten scenarios share this course: the couple is synced once so that both sides agree,
        // then each condition below makes the edits its scenario needs. Without the first run
        // there would be no common state, and a deletion could not be told from a contact that was
        // never there.
        const int id = f.desk.add(kCouple);
        QVERIFY(synced());
        const Phone::Card card = f.onlyCard();
        const QString url = urlOf(f.account.bookUrl, card.href);
        const Scenario s = Scenario(scenario);
        const bool phoneEdits = s == EditPhone || s == BothDifferentFields || s == DeleteDesktopEditPhone;
        // The start must match the TEL line as the sync wrote it, or withLine() would add a second
        // number. Dividing by 100 keeps the class of the status: 201 and 204 both give 2.
        if (phoneEdits)
            QCOMPARE(
                f.phone.put(url, withLine(card.text, "TEL;TYPE=home,voice", "TEL;TYPE=home,voice:555-0222"), card.etag)
                    / 100,
                2);
        if (s == EditPhonePartner)
            QCOMPARE(f.phone.put(url, withLine(card.text, "X-SPOUSE", "X-SPOUSE:Robert Smith"), card.etag) / 100, 2);
        if (s == BothSameField) {
            // City is the fourth part of an ADR, so ";;;PhoneTown" changes home_city, the field
            // that the desk sets below.
            QCOMPARE(f.phone.put(url, withLine(card.text, "ADR", "ADR;TYPE=home:;;;PhoneTown;;;"), card.etag) / 100, 2);
            // The phone keeps the REV of the last sync; a second passes, so that the clock
            // puts the desktop's change after it (as on a busy machine).
            QTest::qWait(1100);
        }
        if (s == DeletePhone || s == DeletePhoneEditDesktop)
            QCOMPARE(f.phone.remove(url) / 100, 2);
        // In BothDifferentFields this meets a new phone number and both can stay; in BothSameField
        // it meets PhoneTown and one must give way.
        if (s == EditDesktop || s == BothDifferentFields || s == BothSameField || s == DeletePhoneEditDesktop
            || s == EditBetweenReadAndWrite)
            f.desk.set(id, {{QStringLiteral("home_city"), QStringLiteral("DeskTown")}});
        if (s == DeleteDesktop || s == DeleteDesktopEditPhone)
            f.desk.remove(id);
        bool once = true;  // outlives the hook, which is cleared after the run
        if (s == EditBetweenReadAndWrite) {
            // Runs while the sync's PUT is on its way, after the run has read the card. The
            // phone's change makes the etag from that read out of date, and the one run has to end
            // with both changes on both sides.
            f.server.proxy().before = [&](const QByteArray &method, const QByteArray &) {
                if (method != "PUT" || !once)
                    return;
                // Cleared before the put below, because the phone writes to the same address and
                // its own PUT can reach this hook again.
                once = false;
                // Read anew, since the phone needs the etag that holds now.
                const Phone::Card now = f.onlyCard();
                f.phone.put(url, withLine(now.text, "TEL;TYPE=home,voice", "TEL;TYPE=home,voice:555-0333"), now.etag);
            };
        }
        QVERIFY(synced());
        f.server.proxy().before = nullptr;
        // Both lists show the state right after this run. A case that syncs again, as
        // BothSameField does, has to fetch the cards anew.
        const QList<Phone::Card> cards = f.cards();
        const QVector<SyncContactRow> here = f.desk.contacts();
        switch (s) {
        case EditPhone:
            QCOMPARE(r.in, 1);
            QCOMPARE(f.desk.fields(id).value("home_phone"), QStringLiteral("555-0222"));
            break;
        case EditPhonePartner:
            QCOMPARE(f.desk.fields(id).value("c2_fname"), QStringLiteral("Robert"));
            // The new spouse line must touch the partner alone.
            QCOMPARE(f.desk.fields(id).value("c1_fname"), QStringLiteral("Ann"));
            break;
        case EditDesktop:
            QCOMPARE(r.out, 1);
            // value(0) gives an empty card when the list is empty, so the check fails instead of
            // reading past the end.
            QVERIFY(prop(cards.value(0).text, "ADR").contains(QLatin1String("DeskTown")));
            break;
        case BothDifferentFields:
            QCOMPARE(f.desk.fields(id).value("home_phone"), QStringLiteral("555-0222"));
            QCOMPARE(f.desk.fields(id).value("home_city"), QStringLiteral("DeskTown"));
            QVERIFY(prop(cards.value(0).text, "ADR").contains(QLatin1String("DeskTown")));
            QVERIFY(cards.value(0).text.contains("555-0222"));
            // Changes to different fields are joined without a conflict to settle.
            QCOMPARE(r.conflicts, 0);
            break;
        case BothSameField: {
            // The phone's change is the newer: it wins, the desk's value is kept to swap back.
            QCOMPARE(f.desk.fields(id).value("home_city"), QStringLiteral("PhoneTown"));
            const QVector<SyncConflictRow> c = f.desk.conflicts();
            QCOMPARE(c.size(), 1);
            QCOMPARE(c[0].field, QStringLiteral("home_city"));
            QCOMPARE(c[0].other, QStringLiteral("DeskTown"));
            QCOMPARE(c[0].lostSide, QStringLiteral("desktop"));
            // Swapping back is a local edit: the next run must bring DeskTown to the phone, and no
            // conflict may stay open.
            SyncStore(f.desk.conn()).swapBack(c[0].id);
            QVERIFY(synced());
            QVERIFY(prop(f.onlyCard().text, "ADR").contains(QLatin1String("DeskTown")));
            QVERIFY(f.desk.conflicts().isEmpty());
            break;
        }
        case DeletePhone:
            QVERIFY(here.isEmpty());
            QVERIFY(cards.isEmpty());
            break;
        case DeleteDesktop:
            QVERIFY(here.isEmpty());
            QVERIFY(cards.isEmpty());
            break;
        // An edit outweighs a deletion, so the contact stays here and the server has its card
        // again.
        case DeletePhoneEditDesktop:
            QCOMPARE(here.size(), 1);
            QCOMPARE(cards.size(), 1);
            QVERIFY(prop(cards[0].text, "ADR").contains(QLatin1String("DeskTown")));
            break;
        // The same rule the other way round. The contact is read from the list, not by its old id,
        // and must be whole again: c2_fname was not part of the phone's edit.
        case DeleteDesktopEditPhone:
            QCOMPARE(here.size(), 1);
            QCOMPARE(here[0].fields.value("home_phone"), QStringLiteral("555-0222"));
            QCOMPARE(here[0].fields.value("c2_fname"), QStringLiteral("Bob"));
            QCOMPARE(cards.size(), 1);
            break;
        case EditBetweenReadAndWrite:
            // A second card here would mean that the refused write was answered by making a new
            // card.
            QCOMPARE(cards.size(), 1);
            QVERIFY(cards[0].text.contains("555-0333"));
            QVERIFY(prop(cards[0].text, "ADR").contains(QLatin1String("DeskTown")));
            QCOMPARE(f.desk.fields(id).value("home_phone"), QStringLiteral("555-0333"));
            break;
        default: break;
        }
        QVERIFY(settled());
        // No scenario may leave a contact without its card or a card without its contact.
        QCOMPARE(f.desk.contacts().size(), f.cards().size());
        break;
    }
    case PhotoAndSixPhones: {
        // Far longer than the 75 octets at which a vCard line should be folded, so the photo is
        // likely to be split over many lines and must be joined again exactly.
        const QString photo(3000, QLatin1Char('A'));
        const QStringList lines = {QStringLiteral("FN:Dee Lo"),
                                   QStringLiteral("N:Lo;Dee;;;"),
                                   QStringLiteral("PHOTO;ENCODING=b;TYPE=JPEG:") + photo,
                                   QStringLiteral("TEL;TYPE=CELL:111"),
                                   QStringLiteral("TEL;TYPE=HOME:222"),
                                   QStringLiteral("TEL;TYPE=WORK:333"),
                                   QStringLiteral("TEL;TYPE=PAGER:444"),
                                   QStringLiteral("TEL;TYPE=CELL:555"),
                                   QStringLiteral("item1.TEL:666"),
                                   QStringLiteral("item1.X-ABLabel:boat"),
                                   QStringLiteral("CATEGORIES:Golf,VIP"),
                                   QStringLiteral("NOTE:met at the fair")};
        QCOMPARE(f.phone.put(f.account.bookUrl + QStringLiteral("dee.vcf"), phoneCard(QStringLiteral("dee"), lines)),
                 201);
        QVERIFY(synced());
        const int id = f.desk.contacts().value(0).id;
        // Two numbers are marked CELL; the first of them fills home_mobile.
        QCOMPARE(f.desk.fields(id).value("home_mobile"), QStringLiteral("111"));
        // One field that already has a line in the card and one that has none: the number must be
        // changed in place and an ADR added.
        f.desk.set(id, {{QStringLiteral("home_city"), QStringLiteral("Harbor")},
                        {QStringLiteral("home_phone"), QStringLiteral("222-9")}});
        QVERIFY(synced());
        QCOMPARE(r.out, 1);
        const QByteArray text = f.onlyCard().text;
        ServerCard c;
        QVERIFY(c.parse(text));
        QStringList tels;
        QString gotPhoto;
        for (const CardProperty &p : c.properties()) {
            if (p.name == QLatin1String("TEL"))
                tels.append(p.value);
            if (p.name == QLatin1String("PHOTO"))
                gotPhoto = p.value;
        }
        QCOMPARE(gotPhoto, photo);
        // Order and count matter: the second entry alone changes, from 222 to 222-9. The pager,
        // the second mobile and the labelled 666 must stay where they were.
        QCOMPARE(tels, (QStringList{"111", "222-9", "333", "444", "555", "666"}));
        // Compared in capitals, so a server that changes the case of a property name does not fail
        // the row.
        QVERIFY(text.toUpper().contains("X-ABLABEL:BOAT"));
        QVERIFY(text.contains("Golf,VIP"));
        QVERIFY(text.contains("met at the fair"));
        QVERIFY(prop(text, "ADR").contains(QLatin1String("Harbor")));
        QVERIFY(settled());
        break;
    }
    case HostileText: {
        // Separators, quotes, backslashes, line breaks and scripts outside ASCII, in fields that
        // end up in different kinds of line. The last character of business_name takes three bytes
        // in UTF-8, which folding by bytes must not tear apart.
        const SyncFields hostile = {
            {QStringLiteral("c1_fname"), QStringLiteral("Ann;Marie, \\the\\ \"first\"")},
            {QStringLiteral("c1_lname"), QStringLiteral("王小明")},
            {QStringLiteral("c2_fname"), QStringLiteral("فاطمة")},
            {QStringLiteral("c2_lname"), QStringLiteral("Line\nBreak")},
            {QStringLiteral("home_addr1"), QStringLiteral("12 Rue; de la Paix,\r\nBâtiment B")},
            {QStringLiteral("business_name"), QString(10000, QLatin1Char('x')) + QStringLiteral("末")},
            {QStringLiteral("home_email"), QStringLiteral("a,b;c\\d@example.org")},
        };
        const int id = f.desk.add(hostile);
        QVERIFY(synced());
        QVERIFY(settled());
        const QVector<SyncContactRow> c = f.syncedElsewhere();
        QCOMPARE(c.size(), 1);
        const SyncFields expected = f.desk.fields(id);
        // A line break has a single form in a card, so the CRLF put in above reads as a plain LF
        // afterwards, in this desk too.
        QCOMPARE(expected.value("home_addr1"), QStringLiteral("12 Rue; de la Paix,\nBâtiment B"));
        QCOMPARE(c[0].fields, expected);
        break;
    }
    case MassDeleteAsks: {
        for (int i = 0; i < 25; ++i)
            f.desk.add({{QStringLiteral("c1_fname"), QStringLiteral("P%1").arg(i)}});
        QVERIFY(synced());
        const QList<Phone::Card> cards = f.cards();
        QCOMPARE(cards.size(), 25);
        // 21 of the 25 cards go, which must be enough for the run to ask first.
        for (int i = 0; i < 21; ++i)
            QCOMPARE(f.phone.remove(urlOf(f.account.bookUrl, cards[i].href)) / 100, 2);
        // A run with held deletions still counts as ok(); the outcome DeletesHeld tells it from a
        // finished one.
        QVERIFY(synced(false));
        QCOMPARE(r.outcome, SyncOutcome::DeletesHeld);
        QCOMPARE(r.heldDeletes, 21);
        // Held means that not one contact is gone, rather than some of them.
        QCOMPARE(f.desk.contacts().size(), 25);
        // The refusal holds for that run alone. The next one asks again, and with a yes 25 - 21 =
        // 4 contacts stay.
        QVERIFY(synced(true));
        QCOMPARE(f.desk.contacts().size(), 4);
        QVERIFY(settled());
        break;
    }
    }
}

void TestSyncServers::faults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("outcome");
    // A status is the answer given in place of the server's; the rows that drop the connection
    // have 0, as no answer arrives. The outcome is stored as an int for the table.
    const struct {
        const char *name;
        const char *method;
        int status;
        bool drop;
        SyncOutcome outcome;
    } rows[] = {
        {"401 on the listing", "REPORT", 401, false, SyncOutcome::AuthFailed},
        {"403 on a PUT", "PUT", 403, false, SyncOutcome::ServerError},
        {"404 on the listing", "REPORT", 404, false, SyncOutcome::ServerError},
        {"500 on a PUT", "PUT", 500, false, SyncOutcome::ServerError},
        {"507 on a PUT", "PUT", 507, false, SyncOutcome::ServerError},
        // The network stack sends a PUT whose answer broke once more; its If-None-Match then
        // finds the card already made, and the run merges with it.
        {"connection dropped in a PUT", "PUT", 0, true, SyncOutcome::Ok},
        {"connection dropped in the read of cards", "REPORT", 0, true, SyncOutcome::Network},
    };
    for (DavServer::Kind k : {DavServer::Radicale, DavServer::Xandikos})
        for (const auto &row : rows)
            QTest::newRow(qPrintable(DavServer::name(k) + QStringLiteral(": ") + QLatin1String(row.name)))
                << int(k) << QByteArray(row.method) << row.status << row.drop << int(row.outcome);
}

// A failure midway is reported as what it is; the next run finishes the work with nothing
// lost and nothing doubled.
void TestSyncServers::faults()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(int, outcome);
    Fixture f{DavServer::Kind(kind)};
    QVERIFY(f.fill(5, 3));
    // The second REPORT is the read of the cards (the first the listing), the third PUT midway.
    const bool second = drop && method == "REPORT";
    // Armed after fill(), whose own PUTs would otherwise be counted. The last number is how many
    // matching requests pass first: with 2, two cards are sent before the third PUT fails, so the
    // next run starts from a half-finished one.
    f.server.proxy().faults.append({method, status, drop, second ? 1 : method == "PUT" ? 2 : 0});
    const SyncResult failed = f.sync();
    // An answer cut short that announced no length (radicale's reports) reads as a broken reply.
    const bool expected =
        int(failed.outcome) == outcome || (drop && outcome && failed.outcome == SyncOutcome::BadReply);
    if (!expected)
        qWarning().noquote() << failed.log.join(QLatin1Char('\n'));
    QVERIFY(expected);
    // Holds for a run that ended in Ok as well, as the dropped PUT does.
    QVERIFY(!failed.message.isEmpty());
    // A dropped connection has no status to compare.
    if (status)
        QCOMPARE(failed.status, status);
    const SyncResult next = f.sync();
    QVERIFY2(next.ok(), qPrintable(next.message));
    // Five contacts from here and three from the phone: fewer would be a loss, more a double.
    QCOMPARE(f.cards().size(), 8);
    QCOMPARE(f.desk.contacts().size(), 8);
    const SyncResult settled = f.sync();
    QCOMPARE(settled.in + settled.out, 0);
}

void TestSyncServers::thousand_data() { discovery_data(); }

void TestSyncServers::thousand()
{
    QFETCH(int, kind);
    Fixture f{DavServer::Kind(kind)};
    // Numbers are padded to four digits, so i = 7 gives 555-0007 and each contact has its own.
    for (int i = 0; i < 1000; ++i)
        f.desk.add({{QStringLiteral("c1_fname"), QStringLiteral("First%1").arg(i)},
                    {QStringLiteral("c1_lname"), QStringLiteral("Last%1").arg(i)},
                    {QStringLiteral("home_phone"), QStringLiteral("555-%1").arg(i, 4, 10, QLatin1Char('0'))}});
    SyncResult r = f.sync();
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.out, 1000);
    const QList<Phone::Card> cards = f.cards();
    QCOMPARE(cards.size(), 1000);
    QSet<QString> uids;
    for (const Phone::Card &c : cards)
        uids.insert(prop(c.text, "UID"));
    // A thousand cards alone could still share a UID; the set drops repeats and shows it.
    QCOMPARE(uids.size(), 1000);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.phone.put(urlOf(f.account.bookUrl, cards[i].href),
                             withLine(cards[i].text, "TEL", "TEL;TYPE=home:999-000%1"), cards[i].etag)
                     / 100,
                 2);
    r = f.sync();
    QVERIFY(r.ok());
    // The three changed cards come in and nothing goes out: taking a change from the phone must
    // not count as a change made here.
    QCOMPARE(r.in, 3);
    QCOMPARE(r.out, 0);
    QCOMPARE(f.desk.contacts().size(), 1000);
}

void TestSyncServers::killed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("method");
    // Counts from 1 among the requests of the row's method. The first REPORT is the listing, so 2
    // is the read of the cards; 40 is halfway through the 80 PUTs.
    QTest::addColumn<int>("nth");
    for (DavServer::Kind k : {DavServer::Radicale, DavServer::Xandikos}) {
        const QString server = DavServer::name(k);
        QTest::newRow(qPrintable(server + QStringLiteral(": at the read of the phone's cards")))
            << int(k) << QByteArray("REPORT") << 2;
        QTest::newRow(qPrintable(server + QStringLiteral(": at the first card sent")))
            << int(k) << QByteArray("PUT") << 1;
        QTest::newRow(qPrintable(server + QStringLiteral(": midway through the cards sent")))
            << int(k) << QByteArray("PUT") << 40;
    }
}

// A sync process killed at any moment: the next run finishes with every contact once on
// each side.
void TestSyncServers::killed()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, method);
    QFETCH(int, nth);
    Fixture f{DavServer::Kind(kind)};
    // 80 here and 20 on the phone, with names that differ, make the 100 expected on each side
    // below.
    QVERIFY(f.fill(80, 20));
    QProcess child;
    int seen = 0;
    bool killed = false;
    // Set after fill(), so the phone's 20 PUTs are not counted. seen goes up just for the row's
    // method, because the right side of && is skipped otherwise.
    f.server.proxy().before = [&](const QByteArray &m, const QByteArray &) {
        if (m == method && ++seen == nth && !killed) {
            child.kill();  // SIGKILL: no chance to tidy up; the request still reaches the server
            killed = true;
        }
    };
    // The sync runs as a program of its own, expected next to this test's executable, since a kill
    // in this process would end the test as well.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sync_once"),
                {f.account.databasePath, f.account.bookUrl, kUser, kPassword});
    QVERIFY(child.waitForStarted());
    QDeadlineTimer deadline(120000);
    // The hook runs in this process, so events have to be handled while the child works; a
    // blocking wait could leave its requests unanswered. After 120 seconds the loop gives up.
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Without this a child that finished before the nth request would let the row pass untested.
    QVERIFY(killed);
    f.server.proxy().before = nullptr;

    const SyncResult r = f.sync();
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QList<Phone::Card> cards = f.cards();
    QSet<QString> uids, names;
    for (const Phone::Card &c : cards) {
        uids.insert(prop(c.text, "UID"));
        // Names are counted besides UIDs: a contact sent twice under two UIDs would pass a check
        // of the UIDs alone.
        names.insert(prop(c.text, "FN"));
    }
    QCOMPARE(cards.size(), 100);
    QCOMPARE(uids.size(), 100);
    QCOMPARE(names.size(), 100);
    const QVector<SyncContactRow> here = f.desk.contacts();
    QSet<QString> localNames;
    for (const SyncContactRow &c : here)
        localNames.insert(c.fields.value("c1_fname"));
    QCOMPARE(here.size(), 100);
    QCOMPARE(localNames.size(), 100);
    const SyncResult settled = f.sync();
    QCOMPARE(settled.in + settled.out, 0);
}

void TestSyncServers::stopped_data() { discovery_data(); }

// A run on the sync's own thread stopped midway (as at the program's close) ends soon as
// stopped; the next run sends the rest once.
void TestSyncServers::stopped()
{
    QFETCH(int, kind);
    Fixture f{DavServer::Kind(kind)};
    QVERIFY(f.fill(150, 0));
    SyncWorker worker;
    // Handed to the worker by address, so it has to last until the run has ended, which the wait
    // for done sees to.
    FixedSecret secret(kPassword);
    SyncResult got;
    bool done = false;
    // With this as the context the lambda runs on the test's thread, even if the signal comes from
    // another, so got and done need no lock.
    connect(&worker, &SyncWorker::synced, this, [&](const SyncResult &r) {
        got = r;
        done = true;
    });
    int puts = 0;
    // Asks for the stop as the 20th card goes out, when most of the 150 are still to be sent.
    f.server.proxy().before = [&](const QByteArray &m, const QByteArray &) {
        if (m == "PUT" && ++puts == 20)
            worker.stop();
    };
    worker.sync(f.account, &secret, {});
    // Handles events while it waits, which the delivery of the signal needs; a plain sleep would
    // never see done turn true.
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    f.server.proxy().before = nullptr;
    QCOMPARE(got.outcome, SyncOutcome::Stopped);
    // Shows that the stop took effect midway and not after the last card.
    QVERIFY(got.out < 150);
    const SyncResult r = f.sync();
    QVERIFY2(r.ok(), qPrintable(r.message));
    QSet<QString> uids;
    for (const Phone::Card &c : f.cards())
        uids.insert(prop(c.text, "UID"));
    // Each contact has a UID of its own on the server, those sent before the stop as well as the
    // rest.
    QCOMPARE(uids.size(), 150);
    QCOMPARE(f.sync().out, 0);
}

// The QCoreApplication made here needs no display, and gives the events that the hooks wait for
// and the directory in which killed() finds its program.
QTEST_GUILESS_MAIN(TestSyncServers)
#include "tst_syncservers.moc"
