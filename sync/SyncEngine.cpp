/*
 * Keeps a CardDAV address book and the contacts of a local database in step, and finds or makes
 * such books for an account. A run lists what changed on the server since the stored token,
 * fetches those cards, merges them with the contacts, then sends local edits, new contacts and
 * deletions, and stores the token last. The item recorded for a card holds its last ETag, text and
 * field hash, which tell the side that changed and give the merge its base. Writes are
 * conditional, so a 412 answer leads back into the merge. A worker object runs this on its own
 * thread and signals the results back.
 */
#include "sync/SyncEngine.h"

#include "data/Engine.h"
#include "data/StableIds.h"
#include "data/SyncStore.h"
#include "sync/DavClient.h"
#include "sync/FieldMerge.h"
#include "sync/ServerCard.h"

#include <QHostAddress>
#include <QSet>
#include <QThread>
#include <QTimeZone>

namespace {

constexpr int kMultigetBatch = 100;
// Redirects followed after the first request: the loop in propfindFollowing sends at most six
// PROPFINDs. A redirect still unanswered then is returned as it is, and callers treat it as a
// failure because it is not a 207.
constexpr int kMaxRedirects = 5;
// Repeats after a 412 in storeMerged: attempts 0, 1 and 2 may go round again, attempt 3 fails the
// run, so a card is sent at most four times.
constexpr int kPutRetries = 3;

const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

bool isGoogle(const QUrl &url)
{
    const QString h = url.host().toLower();
    return h == QLatin1String("google.com") || h.endsWith(QLatin1String(".google.com"))
           || h.endsWith(QLatin1String(".googleapis.com")) || h == QLatin1String("gmail.com");
}

// What the user typed as a server URL: a URL as it is, a host with https, the domain of an
// e-mail address.
QUrl serverUrl(const QString &address)
{
    QString a = address.trimmed();
    if (!a.contains(QLatin1String("://"))) {
        const int at = a.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            a = a.mid(at + 1);
        a = QStringLiteral("https://") + a;
    }
    QUrl u(a);
    // Discover compares the path with "/" to choose the order of its attempts, so an empty path
    // must not get through.
    if (u.path().isEmpty())
        u.setPath(QStringLiteral("/"));
    return u;
}

SyncResult failure(SyncOutcome outcome, const QString &message, int status = 0)
{
    SyncResult r;
    r.outcome = outcome;
    r.message = message;
    r.status = status;
    r.finished = QDateTime::currentDateTimeUtc();
    return r;
}

// Whether a URL may be used: https, or http to this computer only.
bool secureEnough(const QUrl &url, SyncResult *result)
{
    // *result is written only when the answer is false. Callers that test the outcome afterwards
    // rely on it staying Ok for a URL that passed.
    if (!url.isValid() || url.host().isEmpty()) {
        *result = failure(SyncOutcome::NotCardDav, QStringLiteral("The server address is not valid."));
        return false;
    }
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() == QLatin1String("http") && isLoopback(url.host()))
        return true;
    *result = failure(SyncOutcome::Insecure,
                      QStringLiteral("The server must be reached over https (plain http only on this computer)."));
    return false;
}

// The result that tells what a failed request means.
SyncResult classify(const DavReply &r, const QString &what)
{
    // Looked at before the status, so that the certificate's fingerprint reaches the caller along
    // with the outcome.
    if (r.tlsUntrusted) {
        SyncResult s = failure(SyncOutcome::TlsUntrusted, QStringLiteral("The server's certificate is not trusted."));
        s.fingerprint = r.fingerprint;
        return s;
    }
    // Status 0 means that no HTTP answer came at all; a failed handshake is told apart from an
    // unreachable server here.
    if (r.status == 0) {
        if (r.error == QNetworkReply::SslHandshakeFailedError)
            return failure(SyncOutcome::TlsUntrusted, QStringLiteral("The secure connection to the server failed."));
        return failure(SyncOutcome::Network, QStringLiteral("No answer from the server (%1).").arg(r.errorText));
    }
    if (r.status == 401)
        return failure(SyncOutcome::AuthFailed, QStringLiteral("The server refused the user name or password."), 401);
    QString why;
    switch (r.status) {
    case 403: why = QStringLiteral("access refused"); break;
    case 404: why = QStringLiteral("not found"); break;
    case 507: why = QStringLiteral("no room left on the server"); break;
    default: why = r.status >= 500 ? QStringLiteral("server error") : QStringLiteral("request refused");
    }
    return failure(SyncOutcome::ServerError,
                   QStringLiteral("The server answered %1 (%2) to %3.").arg(r.status).arg(why, what), r.status);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray propfindBody(const QByteArray &props)
{
    // The props go in as raw XML and may use only the prefixes declared here: d, card and cs.
    return kXmlHead
           + "<d:propfind xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\" "
             "xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
           + props + "</d:prop></d:propfind>";
}

QByteArray syncCollectionBody(const QString &token)
{
    // An empty token asks for every member of the book, which is how fullListing uses this. The
    // token is opaque text from the server and may hold characters such as '&', hence the
    // escaping.
    return kXmlHead + "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" + token.toHtmlEscaped().toUtf8()
           + "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>";
}

// Paths are kept decoded throughout the run and encoded only on their way out: "/u/a b.vcf"
// becomes "/u/a%20b.vcf". The slash must stay as it is, or the path would become a single segment.
QByteArray encodedPath(const QString &path) { return QUrl::toPercentEncoding(path, "/@:+"); }

QByteArray multigetBody(const QStringList &paths)
{
    QByteArray b = kXmlHead
                   + "<card:addressbook-multiget xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\">"
                     "<d:prop><d:getetag/><card:address-data/></d:prop>";
    for (const QString &p : paths)
        b += "<d:href>" + QString::fromLatin1(encodedPath(p)).toHtmlEscaped().toLatin1() + "</d:href>";
    return b + "</card:addressbook-multiget>";
}

QString hrefOf(const XmlNode &prop)
{
    // Gives an empty string when there is no href child; Discover tests for that before it
    // resolves the address.
    const XmlNode *h = prop.child(QStringLiteral("href"));
    return h ? h->text.trimmed() : QString();
}

bool isAddressBook(const DavEntry &e)
{
    const auto it = e.props.constFind(QStringLiteral("resourcetype"));
    return it != e.props.constEnd() && it->child(QStringLiteral("addressbook"));
}

QString withSlash(QString p)
{
    // Servers may name a collection with or without its final slash; both sides of a comparison go
    // through here so that they match.
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// A card's REV as the form the contacts' change times are kept in, for comparing.
QString revisionOf(const ServerCard &card)
{
    // The first REV that can be read decides; one in an unknown form is passed over. An empty
    // result means the card's time is not known, and storeMerged then never takes the desktop as
    // the newer side.
    for (const CardProperty &p : card.properties())
        if (p.name == QLatin1String("REV")) {
            QString v = p.value.trimmed();
            for (const char *form : {"yyyyMMdd'T'HHmmss'Z'", "yyyy-MM-dd'T'HH:mm:ss'Z'", "yyyyMMdd'T'HHmmss"}) {
                QDateTime t = QDateTime::fromString(v, QLatin1String(form));
                if (t.isValid()) {
                    // fromString read the digits as local time. Setting the zone keeps the digits
                    // and only declares them UTC, so 123000 becomes 12:30:00.000Z; toUTC() would
                    // shift them by the local offset. A REV without a 'Z' is taken as UTC too.
                    t.setTimeZone(QTimeZone::utc());
                    return t.toString(Qt::ISODateWithMs);
                }
            }
            // The remaining forms, such as those with an offset or milliseconds, carry their own
            // zone and are really converted.
            const QDateTime t = QDateTime::fromString(v, Qt::ISODateWithMs);
            if (t.isValid())
                return t.toUTC().toString(Qt::ISODateWithMs);
        }
    return QString();
}

// One sync run over one address book.
class SyncRun {
public:
    SyncRun(const SyncAccount &account, const QString &password, const SyncOptions &options)
        : m_account(account), m_options(options), m_dav(account.user, password, account.pinnedFingerprint),
          m_store(m_conn)
    {
        m_dav.setStopped(options.stopped);
    }
    SyncResult run();

private:
    // A card as the server holds it now: the ETag belongs to exactly this text, and a conditional
    // PUT built on the text must send this ETag.
    struct Remote {
        QByteArray etag;
        QByteArray text;
    };
    // References only: the caller's account and options must outlive the run, as they do in
    // RunSync.
    const SyncAccount &m_account;
    const SyncOptions &m_options;
    DavClient m_dav;
    // Must be declared before m_store, which is constructed on it. It is opened only in run(), so
    // the store cannot be used earlier.
    Connection m_conn;
    SyncStore m_store;
    SyncResult m_result;
    QUrl m_book;
    QString m_bookPath;
    int m_bookId = 0;
    // The recorded items as they were when the run began, by decoded path. It is not updated while
    // the run writes; the set of handled contacts and a fresh reading near the end of run() make
    // up for that.
    QHash<QString, SyncItemRow> m_items;

    // Carries nothing: whoever throws it has filled m_result first, and run() catches it and
    // returns that result.
    struct Abort {};
    // Ends the run from any depth. A requested stop takes precedence over the reply, which is why
    // callers that only noticed the stop pass an empty DavReply. The log and counts move into the
    // new result, since what was done before the failure stays done.
    [[noreturn]] void fail(const DavReply &r, const QString &what)
    {
        SyncResult f = m_dav.stopped() ? failure(SyncOutcome::Stopped,
                                                 QStringLiteral("The sync was stopped; it goes on next time."))
                                       : classify(r, what);
        f.log = m_result.log;
        f.in = m_result.in;
        f.out = m_result.out;
        f.conflicts = m_result.conflicts;
        m_result = f;
        m_result.log.append(f.message);
        throw Abort();
    }
    // For replies that came with a good status but whose body cannot be parsed; the log so far is
    // kept and the run ends.
    [[noreturn]] void badReply(const QString &why)
    {
        const QStringList log = m_result.log;
        m_result = failure(SyncOutcome::BadReply, QStringLiteral("The server's reply could not be read: %1.").arg(why));
        m_result.log = log + QStringList{m_result.message};
        throw Abort();
    }
    QUrl urlOf(const QString &path) const
    {
        // Scheme, host and port come from the book and only the path is replaced. DecodedMode
        // makes a '%' in the path a plain character, in keeping with the decoded paths used as
        // keys.
        QUrl u = m_book;
        u.setPath(path, QUrl::DecodedMode);
        return u;
    }
    void log(const QString &line) { m_result.log.append(line); }

    bool listChanges(const QString &token, QHash<QString, QByteArray> *listing, QSet<QString> *gone, QString *newToken);
    bool fullListing(QHash<QString, QByteArray> *listing, QString *newToken);
    QHash<QString, Remote> fetch(const QStringList &paths, QSet<QString> *gone);
    bool get(const QString &path, Remote *remote);
    DavReply put(const QString &path, const QByteArray &text, const QByteArray &etag);
    void storeMerged(SyncItemRow item, ServerCard remote, QByteArray etag, const FieldMap &base,
                     const SyncContactRow *local);
    void sendLocal(const SyncItemRow &item, const SyncContactRow &local, bool create);
};

bool SyncRun::listChanges(const QString &token, QHash<QString, QByteArray> *listing, QSet<QString> *gone,
                          QString *newToken)
{
    const DavReply r = m_dav.send("REPORT", m_book, syncCollectionBody(token), {{"Depth", "0"}});
    // These would hit a full listing just the same, so the run ends. Any other answer but a
    // readable 207 returns false with the output sets untouched, and run() falls back to the full
    // listing.
    if (r.status == 401 || r.status == 0 || r.status == 507)
        fail(r, QStringLiteral("the change listing"));
    MultiStatus ms;
    QString error;
    if (r.status != 207 || !ParseMultiStatus(r.body, &ms, &error)) {
        // A refused or foreign token (403 valid-sync-token, or a plain 500): start over.
        log(QStringLiteral("sync token refused (%1): full listing").arg(r.status));
        return false;
    }
    for (const DavEntry &e : ms.entries) {
        // The book may be listed among its own members; taken as a card it would be fetched and
        // recorded as one.
        if (withSlash(e.href) == m_bookPath)
            continue;
        // In a sync report a member with status 404 is one that was removed since the token.
        if (e.status == 404)
            gone->insert(e.href);
        else
            listing->insert(e.href, e.prop(QStringLiteral("getetag")).toUtf8());
    }
    *newToken = ms.syncToken;
    return true;
}

bool SyncRun::fullListing(QHash<QString, QByteArray> *listing, QString *newToken)
{
    // First tried as a sync report with an empty token, since that also yields a token for the
    // next run. The PROPFIND below lists the same members but gives none.
    DavReply r = m_dav.send("REPORT", m_book, syncCollectionBody(QString()), {{"Depth", "0"}});
    if (r.status == 401 || r.status == 0 || r.status == 404 || r.status == 507)
        fail(r, QStringLiteral("the listing of the address book"));
    MultiStatus ms;
    QString error;
    bool viaToken = r.status == 207 && ParseMultiStatus(r.body, &ms, &error);
    if (!viaToken) {
        // No sync-collection: the ETags of every member.
        ms = MultiStatus();
        r = m_dav.send("PROPFIND", m_book, propfindBody("<d:getetag/><d:resourcetype/>"), {{"Depth", "1"}});
        if (r.status != 207)
            fail(r, QStringLiteral("the listing of the address book"));
        if (!ParseMultiStatus(r.body, &ms, &error))
            badReply(error);
    }
    for (const DavEntry &e : ms.entries) {
        // Radicale also lists members deleted before, as 404.
        if (withSlash(e.href) == m_bookPath || e.status == 404 || e.prop(QStringLiteral("getetag")).isEmpty())
            continue;
        listing->insert(e.href, e.prop(QStringLiteral("getetag")).toUtf8());
    }
    *newToken = viaToken ? ms.syncToken : QString();
    return true;
}

// Reads the cards in batches: 250 paths go out as 100, 100 and 50. A path ends up in the returned
// map with its text, or in *gone when the server answers 404, sends no text or leaves the path out
// of its reply.
QHash<QString, SyncRun::Remote> SyncRun::fetch(const QStringList &paths, QSet<QString> *gone)
{
    QHash<QString, Remote> out;
    for (int i = 0; i < paths.size(); i += kMultigetBatch) {
        const QStringList batch = paths.mid(i, kMultigetBatch);
        // The empty reply is never interpreted: fail() sees the stop first.
        if (m_dav.stopped())
            fail(DavReply(), QString());
        const DavReply r = m_dav.send("REPORT", m_book, multigetBody(batch), {{"Depth", "1"}});
        if (r.status != 207)
            fail(r, QStringLiteral("the reading of changed cards"));
        MultiStatus ms;
        QString error;
        if (!ParseMultiStatus(r.body, &ms, &error))
            badReply(error);
        QSet<QString> answered;
        for (const DavEntry &e : ms.entries) {
            answered.insert(e.href);
            const QString data = e.prop(QStringLiteral("address-data"));
            if (e.status == 404 || data.isEmpty())
                gone->insert(e.href);
            else
                out.insert(e.href, {e.prop(QStringLiteral("getetag")).toUtf8(), data.toUtf8()});
        }
        // A path that was asked for but not mentioned in the reply must not be lost silently, or
        // the run would neither merge nor remove it.
        for (const QString &p : batch)
            if (!answered.contains(p))
                gone->insert(p);
        if (m_options.progress)
            m_options.progress(i + batch.size(), paths.size());
    }
    return out;
}

bool SyncRun::get(const QString &path, Remote *remote)
{
    // False means only that the card is not there (404). Any other failure ends the run, so
    // callers may read false as "deleted meanwhile".
    const DavReply r = m_dav.send("GET", urlOf(path));
    if (r.status == 404)
        return false;
    if (!r.ok())
        fail(r, QStringLiteral("the reading of a card"));
    *remote = {r.etag, r.body};
    return true;
}

// Sends a card only if the server's copy is as expected. An empty etag means "create":
// If-None-Match "*" refuses to overwrite anything at that path. Otherwise If-Match demands the
// version that was read. A 412 is returned for the caller to merge; other failures do not return.
DavReply SyncRun::put(const QString &path, const QByteArray &text, const QByteArray &etag)
{
    if (m_dav.stopped())
        fail(DavReply(), QString());
    QHash<QByteArray, QByteArray> headers{{"Content-Type", "text/vcard; charset=utf-8"}};
    if (etag.isEmpty())
        headers.insert("If-None-Match", "*");
    else
        headers.insert("If-Match", etag);
    const DavReply r = m_dav.send("PUT", urlOf(path), text, headers);
    log(QStringLiteral("PUT %1: %2").arg(path).arg(r.status));
    if (!r.ok() && r.status != 412)
        fail(r, QStringLiteral("the sending of a card"));
    return r;
}

// A card changed on the server: merged with the contact when it changed here too, sent back
// when the merge holds something the server lacks, then stored with its state.
void SyncRun::storeMerged(SyncItemRow item, ServerCard remote, QByteArray etag, const FieldMap &base,
                          const SyncContactRow *local)
{
    // Each pass starts from the newest server text, while base and local stay the same, so a
    // repeated merge still compares both sides with the last common state.
    for (int attempt = 0;; ++attempt) {
        const FieldMap phone = remote.fields();
        // The hash was recorded at the last sync, so a difference means that the contact was
        // edited here since. Without a local edit, or without a contact, merged stays equal to the
        // server's fields and nothing is sent.
        const bool localChanged = local && SyncStore::FieldsHash(local->fields) != item.fieldHash;
        QVector<FieldConflict> conflicts;
        FieldMap merged = phone;
        if (localChanged) {
            // A phone that writes no REV of its own leaves the one of the last sync: when it
            // changed the card is then unknown, and its change counts as the newer (it is seen
            // only now), whatever the clock says of the two.
            const QString rev = revisionOf(remote);
            ServerCard last;
            const QString lastRev =
                !item.card.isEmpty() && last.parse(item.card.toUtf8()) ? revisionOf(last) : QString();
            // Both times have the same ISO form in UTC with milliseconds, so comparing them as
            // text orders them by time.
            const bool desktopNewer = !rev.isEmpty() && rev != lastRev && local->stamp > rev;
            merged = MergeFields(base, local->fields, phone, desktopNewer, &conflicts);
        }
        QByteArray text = remote.text();
        // Skipped when the server already holds everything the merge gives. A PUT here would only
        // change the ETag and show the card as changed to every other client.
        if (merged != phone) {
            remote.setFields(merged);
            text = remote.text();
            // A missing ETag becomes "*", because an empty one would make put() ask for a new card
            // and be refused at a path that exists. If-Match "*" accepts any version but still
            // does not recreate a deleted card.
            const DavReply r = put(item.href, text, etag.isEmpty() ? QByteArray("*") : etag);
            if (r.status == 412 && attempt < kPutRetries) {
                // Changed again meanwhile: merge with the newest text.
                Remote again;
                if (!get(item.href, &again))
                    return;  // deleted meanwhile: the next run sends it again
                QString error;
                if (!remote.parse(again.text, &error))
                    badReply(error);
                // The new ETag goes with the newly parsed text; with the old one the next PUT
                // would be refused again.
                etag = again.etag;
                continue;
            }
            if (r.status == 412)
                fail(r, QStringLiteral("the sending of a card changed on both sides"));
            // If the server sent no ETag, an empty one is recorded. It differs from the one in the
            // next listing, so the card is then simply read again.
            etag = r.etag;
            ++m_result.out;
        }
        // Recorded only after the PUT went through. A run that fails earlier leaves the old item
        // in place, and the next run finds the same changes again. The whole text is kept, since
        // it is the base of the next merge and holds the properties this program does not
        // understand.
        item.etag = QString::fromUtf8(etag);
        item.card = QString::fromUtf8(text);
        QVector<SyncConflictRow> kept;
        for (const FieldConflict &c : conflicts)
            kept.append({0, item.contactId, QString(), c.field, c.kept, c.other,
                         c.desktopLost ? QStringLiteral("desktop") : QStringLiteral("phone"), QString()});
        m_result.conflicts += conflicts.size();
        // Counts as incoming only if the contact here is new or gets other fields. A merge in
        // which all local values win changes the server alone.
        const bool changesHere = !local || merged != local->fields;
        m_store.applyRemote(m_bookId, item, merged, m_account.groupId, kept);
        if (changesHere)
            ++m_result.in;
        return;
    }
}

// A contact sent: a new card (create), or its fields merged into the last server text.
void SyncRun::sendLocal(const SyncItemRow &itemIn, const SyncContactRow &local, bool create)
{
    SyncItemRow item = itemIn;
    ServerCard card;
    // Starting from the last server text keeps photos and other foreign properties in what is
    // sent, also when a deleted card is put back. The UID of a new card follows from the contact's
    // id, so a repeated run makes the same card and not a second one.
    if (item.card.isEmpty() || !card.parse(item.card.toUtf8()))
        card = ServerCard::create(QStringLiteral("3.0"),
                                  StableUid(UidNamespace(m_conn), QStringLiteral("contact"), local.id));
    // Must be read before setFields overwrites the card: these are the fields of the last common
    // state, needed if the PUT is refused and a merge follows. An item with no recorded card has
    // no such state, so its base is empty.
    const FieldMap base = item.card.isEmpty() ? FieldMap() : card.fields();
    card.setFields(local.fields);
    const QByteArray text = card.text();
    // Without create, an item whose recorded ETag is empty is also sent as a creation. The server
    // refuses it with 412 because the card exists, and the merge below sorts it out.
    const DavReply r = put(item.href, text, create ? QByteArray() : item.etag.toUtf8());
    if (r.status == 412) {
        // The server's card changed since it was read, or (a run killed after its PUT) the
        // new card is there already: merge with what it holds.
        Remote now;
        if (!get(item.href, &now))
            return;  // gone meanwhile: the next run decides
        ServerCard remote;
        QString error;
        if (!remote.parse(now.text, &error))
            badReply(error);
        item.contactId = local.id;
        storeMerged(item, remote, now.etag, base, &local);
        return;
    }
    ++m_result.out;
    item.contactId = local.id;
    item.etag = QString::fromUtf8(r.etag);
    item.card = QString::fromUtf8(text);
    // The hash of what was sent becomes the mark against which the next run looks for local edits.
    item.fieldHash = SyncStore::FieldsHash(local.fields);
    m_store.saveItem(m_bookId, item);
}

SyncResult SyncRun::run()
{
    m_book = QUrl(m_account.bookUrl);
    if (!secureEnough(m_book, &m_result))
        return m_result;
    // Decoded and with a final slash, to compare with the listed paths and to build the paths of
    // new cards.
    m_bookPath = withSlash(DecodedPath(m_book.path()));
    try {
        m_conn.open(m_account.databasePath);
        m_bookId = m_store.bookId(m_book.toString());
        // Read before anything is written, so that listing and contacts are compared with the
        // state of the last run.
        m_items = m_store.items(m_bookId);
        const QUuid ns = UidNamespace(m_conn);

        // What changed on the server.
        QHash<QString, QByteArray> listing;  // path -> ETag
        QSet<QString> gone;
        QString token = m_store.syncToken(m_bookId), newToken;
        bool incremental = !token.isEmpty() && listChanges(token, &listing, &gone, &newToken);
        if (!incremental) {
            // After a full listing the server does not say what was deleted: a recorded path
            // missing from the list is taken as gone. With a token, the server names the deleted
            // members itself.
            listing.clear();
            gone.clear();
            fullListing(&listing, &newToken);
            for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
                if (!listing.contains(it.key()))
                    gone.insert(it.key());
        }
        QStringList toFetch;
        // The ETag filter also drops the echo of this program's own writes: an incremental listing
        // may name a card sent by the last run, but its ETag equals the recorded one.
        for (auto it = listing.constBegin(); it != listing.constEnd(); ++it)
            if (!m_items.contains(it.key()) || m_items.value(it.key()).etag.toUtf8() != it.value())
                toFetch.append(it.key());
        toFetch.sort();
        log(QStringLiteral("%1 listing: %2 changed, %3 gone")
                .arg(incremental ? QStringLiteral("incremental") : QStringLiteral("full"))
                .arg(toFetch.size())
                .arg(gone.size()));
        const QHash<QString, Remote> fetched = fetch(toFetch, &gone);

        // The contacts here.
        QHash<int, SyncContactRow> local;
        for (const SyncContactRow &c : m_store.readContacts(m_account.groupId))
            local.insert(c.id, c);
        QHash<int, QString> hrefOfContact;
        for (const SyncItemRow &i : m_items)
            hrefOfContact.insert(i.contactId, i.href);
        // If a run ended between the PUT and the recording, the card is on the server but no item
        // knows it. Its UID can be worked out again from the contact's id, which ties the two
        // together instead of making a duplicate contact.
        QHash<QString, int> unsentByUid;  // cards this program made, by UID, not yet recorded
        for (const SyncContactRow &c : std::as_const(local))
            if (!hrefOfContact.contains(c.id))
                unsentByUid.insert(StableUid(ns, QStringLiteral("contact"), c.id), c.id);
        // Contacts already dealt with. The steps below go from server changes to deletions to
        // local edits to new contacts, and each skips what an earlier one settled, so that a
        // contact is not sent twice.
        QSet<int> handled;
        // Finds the contact even when it has left the synced group; false means it no longer
        // exists or the item names none (id 0). The search for local deletions below looks at the
        // group alone instead, so leaving the group removes the card from the server.
        auto localRow = [&](int id, SyncContactRow *row) {
            if (id == 0)
                return false;
            if (local.contains(id)) {
                *row = local.value(id);
                return true;
            }
            *row = m_store.readContact(id);  // outside the group: still this contact
            return row->id != 0;
        };

        // Changed on the server.
        QStringList fetchedPaths = fetched.keys();
        fetchedPaths.sort();
        for (const QString &path : fetchedPaths) {
            const Remote &rem = fetched[path];
            ServerCard card;
            QString error;
            // The path stays in fetched, and the steps below skip such paths. A card that cannot
            // be read is therefore neither overwritten nor deleted by this run.
            if (!card.parse(rem.text, &error)) {
                log(QStringLiteral("%1: %2, left as it is").arg(path, error));
                continue;
            }
            SyncItemRow item = m_items.value(path);
            item.href = path;
            FieldMap base;
            if (m_items.contains(path)) {
                ServerCard last;
                // The fields of the last common state. With no record the base stays empty, and
                // the merge cannot tell which side changed a field.
                if (last.parse(item.card.toUtf8()))
                    base = last.fields();
            } else if (const int own = unsentByUid.value(card.uid())) {
                item.contactId = own;  // sent by a run that ended before recording it
                // Removed so that a second card with the same UID is not tied to the same contact.
                unsentByUid.remove(card.uid());
            }
            SyncContactRow row;
            const bool exists = localRow(item.contactId, &row);
            if (!exists)
                item.contactId = 0;  // deleted here, changed there: the edit wins, the contact returns
            if (item.contactId)
                handled.insert(item.contactId);
            storeMerged(item, card, rem.etag, base, exists ? &row : nullptr);
            if (m_options.progress)
                m_options.progress(handled.size(), local.size());
        }

        // Deleted on the server.
        QVector<SyncItemRow> localDeletes;
        for (const QString &path : gone) {
            // Skips paths that were never recorded here, and those whose text was fetched after
            // all.
            if (!m_items.contains(path) || fetched.contains(path))
                continue;
            const SyncItemRow item = m_items.value(path);
            SyncContactRow row;
            // Gone on both sides: only the record is left to remove.
            if (!localRow(item.contactId, &row)) {
                m_store.removeItem(m_bookId, path);
                continue;
            }
            handled.insert(row.id);
            if (SyncStore::FieldsHash(row.fields) != item.fieldHash)
                sendLocal(item, row, true);  // changed here: the edit wins, the card returns
            else
                localDeletes.append(item);
        }

        // Changed or deleted here.
        QVector<SyncItemRow> remoteDeletes;
        for (const SyncItemRow &item : std::as_const(m_items)) {
            // What remains was not touched on the server, so its recorded ETag should still hold
            // for a PUT or DELETE.
            if (fetched.contains(item.href) || gone.contains(item.href) || handled.contains(item.contactId))
                continue;
            if (!local.contains(item.contactId)) {
                remoteDeletes.append(item);
                continue;
            }
            handled.insert(item.contactId);
            const SyncContactRow &row = local[item.contactId];
            if (SyncStore::FieldsHash(row.fields) != item.fieldHash)
                sendLocal(item, row, false);
        }
        // New here.
        for (const SyncContactRow &row : std::as_const(local)) {
            // A contact with a recorded path is not new even if it was not handled, for instance
            // when its card could not be parsed. Sending it here would make a second card.
            if (handled.contains(row.id) || hrefOfContact.contains(row.id))
                continue;
            SyncItemRow item;
            // The name is derived from the contact's id. When a creation is repeated after a
            // broken run it meets the first card at the same path, gets 412 and merges with it.
            item.href = m_bookPath + StableUid(ns, QStringLiteral("contact"), row.id) + QStringLiteral(".vcf");
            sendLocal(item, row, true);
        }

        // Deletions, asked first when they are many.
        const int deletions = localDeletes.size() + remoteDeletes.size();
        bool held = false;
        // Asks above 20 deletions, or when two or more exceed a tenth of the recorded items. With
        // 30 items, 3 pass (30 is not above 30) and 4 ask (40 is above 30); a single deletion
        // never asks. Without a confirmDeletes callback the answer counts as no.
        if (deletions > 20 || (deletions > 1 && deletions * 10 > m_items.size())) {
            held = !(m_options.confirmDeletes && m_options.confirmDeletes(deletions, m_items.size()));
            if (held) {
                m_result.heldDeletes = deletions;
                log(QStringLiteral("%1 deletions wait for the user's yes").arg(deletions));
            }
        }
        if (!held) {
            for (const SyncItemRow &item : localDeletes) {
                m_store.deleteLocal(m_bookId, item.href, item.contactId);
                ++m_result.in;
            }
            for (const SyncItemRow &item : remoteDeletes) {
                // If-Match limits the deletion to the version last seen here, so an edit made
                // meanwhile on the server is not lost with it.
                const DavReply r = m_dav.send("DELETE", urlOf(item.href), {}, {{"If-Match", item.etag.toUtf8()}});
                log(QStringLiteral("DELETE %1: %2").arg(item.href).arg(r.status));
                if (r.status == 412) {
                    // Changed on the phone after this program's delete: the edit wins.
                    Remote now;
                    if (get(item.href, &now)) {
                        ServerCard card;
                        QString error;
                        if (card.parse(now.text, &error)) {
                            SyncItemRow back = item;
                            SyncContactRow row;
                            if (!localRow(back.contactId, &row))
                                back.contactId = 0;
                            // The base is empty and the contact is usually gone, so the server's
                            // card is stored as a contact again.
                            storeMerged(back, card, now.etag, FieldMap(), back.contactId ? &row : nullptr);
                        }
                    }
                    continue;
                }
                // A 404 is as good as a success: the card is gone already and the record can go
                // too.
                if (!r.ok() && r.status != 404)
                    fail(r, QStringLiteral("the deleting of a card"));
                m_store.removeItem(m_bookId, item.href);
                ++m_result.out;
            }
        }
        // The run's own writes came after the token: a token past them, when nothing else
        // changed meanwhile, so that a server that leaves out what was made and deleted since
        // a token (xandikos) still reports the deletion of a card made here.
        if (!held && m_result.out > 0 && !newToken.isEmpty()) {
            QHash<QString, QByteArray> since;
            QSet<QString> goneSince;
            QString later;
            // Read anew, because m_items does not hold the ETags of the cards written in this run.
            const QHash<QString, SyncItemRow> now = m_store.items(m_bookId);
            if (listChanges(newToken, &since, &goneSince, &later) && !later.isEmpty()) {
                bool onlyOurs = true;
                // A change is this run's own when the listed ETag is the one just recorded. A path
                // that is unknown here or has another ETag was changed by someone else, and the
                // earlier token must stay so that the next run lists it.
                for (auto it = since.constBegin(); it != since.constEnd(); ++it)
                    onlyOurs = onlyOurs && now.value(it.key()).etag.toUtf8() == it.value();
                // The run's own deletions have already lost their record; a deleted path that
                // still has one was removed by someone else.
                for (const QString &g : goneSince)
                    onlyOurs = onlyOurs && !now.contains(g);
                if (onlyOurs)
                    newToken = later;
            }
        }
        // The token last: a run that ends early lists the same changes again next time. Held
        // deletions keep the old one, so that they are listed again.
        if (!held)
            m_store.setSyncToken(m_bookId, newToken);
        if (held)
            m_result.outcome = SyncOutcome::DeletesHeld;
    } catch (const Abort &) {
        return m_result;
    } catch (const DbError &e) {
        // The new result would drop the log, so it is carried over by hand.
        const QStringList log = m_result.log;
        m_result = failure(SyncOutcome::Database, QStringLiteral("The database could not be used: %1").arg(e.text()));
        m_result.log = log + QStringList{m_result.message};
        return m_result;
    }
    m_result.finished = QDateTime::currentDateTimeUtc();
    // The summary prints the finishing time, so finished must be set before it.
    m_result.message = SyncSummary(m_result);
    return m_result;
}

// The multistatus of a reply; false with *result saying what went wrong.
bool readReply(const DavReply &r, const QString &what, MultiStatus *ms, SyncResult *result)
{
    QString error;
    if (r.status != 207) {
        *result = classify(r, what);
        return false;
    }
    if (!ParseMultiStatus(r.body, ms, &error)) {
        *result =
            failure(SyncOutcome::BadReply, QStringLiteral("The server's reply could not be read: %1.").arg(error));
        return false;
    }
    return true;
}

// Follows redirects of a PROPFIND; the last reply, and *final where it ended.
DavReply propfindFollowing(DavClient &dav, QUrl url, const QByteArray &props, const QByteArray &depth, QUrl *final,
                           SyncResult *result)
{
    // *result is written only when a redirect leads to a refused address, and the reply is emptied
    // then. Callers must look at *result before the reply, or they would take the empty one for a
    // network failure.
    DavReply r;
    for (int i = 0; i <= kMaxRedirects; ++i) {
        r = dav.send("PROPFIND", url, propfindBody(props), {{"Depth", depth}});
        if (!isRedirect(r.status) || !r.location.isValid())
            break;
        url = r.location;
        if (isGoogle(url)) {
            *result = failure(SyncOutcome::Google, QStringLiteral("Google accounts are not supported yet."));
            r = DavReply();
            break;
        }
        if (!secureEnough(url, result)) {
            r = DavReply();
            break;
        }
    }
    *final = url;
    return r;
}

}  // namespace

// Goes step by step from the typed address to the books: the address or the well-known path names
// the principal, the principal names the home collection, and its members are listed. Each step
// resolves its href against the URL where the previous request ended, so redirects and relative
// paths work. An early return leaves the reason in d.result, unless books were found at the
// address itself.
Discovery Discover(const SyncAccount &account, SecretProvider &secrets)
{
    Discovery d;
    const QUrl start = serverUrl(account.address);
    if (isGoogle(start)) {
        d.result = failure(SyncOutcome::Google, QStringLiteral("Google accounts are not supported yet."));
        return d;
    }
    if (!secureEnough(start, &d.result))
        return d;
    DavClient dav(account.user, secrets.password(account), account.pinnedFingerprint);
    QList<QUrl> candidates{start.resolved(QUrl(QStringLiteral("/.well-known/carddav")))};
    // A path the user typed is likely to be the book or principal itself and is tried first. For a
    // bare host the well-known path goes first and the root is the second attempt.
    if (start.path() != QLatin1String("/"))
        candidates.prepend(start);
    else
        candidates.append(start);
    QUrl principal;
    SyncResult lastError =
        failure(SyncOutcome::NotCardDav, QStringLiteral("There is no CardDAV address book at that address."));
    for (const QUrl &c : candidates) {
        QUrl at;
        SyncResult stop;
        const DavReply r =
            propfindFollowing(dav, c, "<d:current-user-principal/><d:resourcetype/><d:displayname/>", "0", &at, &stop);
        // Tested before the status, because the reply has been emptied in this case.
        if (stop.outcome != SyncOutcome::Ok) {
            d.result = stop;
            return d;
        }
        // These end the search at once, as the other address is on the same host with the same
        // password. Other failures only move on to the next candidate.
        if (r.status == 401 || r.status == 0 || r.tlsUntrusted) {
            d.result = classify(r, QStringLiteral("the search for the address books"));
            return d;
        }
        MultiStatus ms;
        QString error;
        if (r.status != 207 || !ParseMultiStatus(r.body, &ms, &error)) {
            // A server error says more than "no address book" and is reported if no candidate
            // helps.
            if (r.status >= 500)
                lastError = classify(r, QStringLiteral("the search for the address books"));
            continue;
        }
        for (const DavEntry &e : ms.entries) {
            // The address may be a book itself. This find counts only when no principal turns up;
            // otherwise the listing of the home collection replaces it.
            if (isAddressBook(e))
                d.books.append({at.resolved(QUrl(e.href)).toString(), e.prop(QStringLiteral("displayname"))});
            const auto p = e.props.constFind(QStringLiteral("current-user-principal"));
            if (p != e.props.constEnd() && !hrefOf(*p).isEmpty())
                principal = at.resolved(QUrl(hrefOf(*p)));
        }
        if (principal.isValid() || !d.books.isEmpty())
            break;
    }
    if (!principal.isValid()) {
        if (d.books.isEmpty())
            d.result = lastError;
        return d;
    }
    QUrl at;
    DavReply r = propfindFollowing(dav, principal, "<card:addressbook-home-set/>", "0", &at, &d.result);
    if (d.result.outcome != SyncOutcome::Ok)
        return d;
    MultiStatus ms;
    if (!readReply(r, QStringLiteral("the search for the address books"), &ms, &d.result))
        return d;
    QUrl home;
    for (const DavEntry &e : ms.entries) {
        const auto p = e.props.constFind(QStringLiteral("addressbook-home-set"));
        if (p != e.props.constEnd() && !hrefOf(*p).isEmpty())
            home = at.resolved(QUrl(hrefOf(*p)));
    }
    if (!home.isValid()) {
        d.result =
            failure(SyncOutcome::NotCardDav, QStringLiteral("There is no CardDAV address book at that address."));
        return d;
    }
    d.homeUrl = home.toString();
    r = dav.send("PROPFIND", home, propfindBody("<d:resourcetype/><d:displayname/>"), {{"Depth", "1"}});
    // Emptied for reuse, so that entries of the home-set reply cannot mix with the books.
    ms = MultiStatus();
    if (!readReply(r, QStringLiteral("the listing of the address books"), &ms, &d.result))
        return d;
    d.books.clear();
    for (const DavEntry &e : ms.entries)
        if (isAddressBook(e))
            d.books.append({home.resolved(QUrl(QString::fromLatin1(encodedPath(e.href)))).toString(),
                            e.prop(QStringLiteral("displayname"))});
    d.result.finished = QDateTime::currentDateTimeUtc();
    return d;
}

QString CreateAddressBook(const SyncAccount &account, SecretProvider &secrets, const QString &homeUrl,
                          const QString &name, SyncResult *result)
{
    *result = SyncResult();
    QUrl home(homeUrl);
    if (!secureEnough(home, result))
        return QString();
    // Only ASCII letters and digits go into the path: "My Book 2" gives "mybook2". A name with
    // none of them gives "contacts". The full name is kept as the display name in the request
    // body.
    QString slug;
    for (QChar c : name.toLower())
        if (c.isLetterOrNumber() && c.unicode() < 128)
            slug += c;
    if (slug.isEmpty())
        slug = QStringLiteral("contacts");
    home.setPath(withSlash(home.path()) + slug + QLatin1Char('/'));
    DavClient dav(account.user, secrets.password(account), account.pinnedFingerprint);
    const QByteArray body = kXmlHead
                            + "<d:mkcol xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
                              "<d:resourcetype><d:collection/><card:addressbook/></d:resourcetype><d:displayname>"
                            + name.toHtmlEscaped().toUtf8() + "</d:displayname></d:prop></d:set></d:mkcol>";
    const DavReply r = dav.send("MKCOL", home, body);
    // Counting 405 as success lets a repeated request for the same name return the same URL.
    if (r.ok() || r.status == 405)  // 405: it exists already
        return home.toString();
    *result = classify(r, QStringLiteral("the making of the address book"));
    return QString();
}

SyncResult RunSync(const SyncAccount &account, SecretProvider &secrets, const SyncOptions &options)
{
    // Built anew for each run: only the database carries anything over from one run to the next.
    SyncRun run(account, secrets.password(account), options);
    return run.run();
}

QString SyncSummary(const SyncResult &r)
{
    // A finished run reads like "Synced 14:05: 3 in, 1 out, 2 conflicts"; the parts after "out"
    // appear only when their count is not zero.
    if (!r.ok())
        return QStringLiteral("Sync failed: %1").arg(r.message);
    QString s = QStringLiteral("Synced %1: %2 in, %3 out")
                    .arg(r.finished.toLocalTime().toString(QStringLiteral("HH:mm")))
                    .arg(r.in)
                    .arg(r.out);
    if (r.conflicts)
        s += QStringLiteral(", %1 conflicts").arg(r.conflicts);
    if (r.heldDeletes)
        s += QStringLiteral(", %1 deletions wait for your yes").arg(r.heldDeletes);
    return s;
}

// m_context lives on the worker thread, so whatever is invoked on it runs there, one job after
// another in the order of the calls. Results are posted back to this object, so the signals are
// emitted on its own thread.
SyncWorker::SyncWorker(QObject *parent) : QObject(parent), m_thread(new QThread), m_context(new QObject)
{
    qRegisterMetaType<SyncResult>();
    qRegisterMetaType<Discovery>();
    m_context->moveToThread(m_thread);
    m_thread->start();
}

SyncWorker::~SyncWorker()
{
    m_stop = true;  // a run still going ends at its next request
    m_thread->quit();
    // Waits for the job in progress. Only after that may m_context be deleted from this thread,
    // and the thread object last.
    m_thread->wait();
    delete m_context;  // its thread has ended
    delete m_thread;
}

void SyncWorker::discover(const SyncAccount &account, SecretProvider *secrets)
{
    // m_pending rises here and falls in the function posted back, both on this object's thread as
    // long as the methods are called from there.
    ++m_pending;
    // The account is copied into the job, but secrets is a bare pointer: the provider must live
    // until the job has ended, and its password is asked for on the worker thread.
    QMetaObject::invokeMethod(m_context, [this, account, secrets] {
        const Discovery d = Discover(account, *secrets);
        QMetaObject::invokeMethod(
            this,
            [this, d] {
                --m_pending;
                emit discovered(d);
            },
            Qt::QueuedConnection);
    });
}

void SyncWorker::createBook(const SyncAccount &account, SecretProvider *secrets, const QString &homeUrl,
                            const QString &name)
{
    ++m_pending;
    QMetaObject::invokeMethod(m_context, [this, account, secrets, homeUrl, name] {
        SyncResult r;
        // An empty url means failure, with the reason in r; both go out in the signal.
        const QString url = CreateAddressBook(account, *secrets, homeUrl, name, &r);
        QMetaObject::invokeMethod(
            this,
            [this, url, r] {
                --m_pending;
                emit bookCreated(url, r);
            },
            Qt::QueuedConnection);
    });
}

void SyncWorker::sync(const SyncAccount &account, SecretProvider *secrets, const SyncOptions &options)
{
    ++m_pending;
    m_stop = false;
    QMetaObject::invokeMethod(m_context, [this, account, secrets, options] {
        // A copy, whose stopped and progress callbacks are replaced by the worker's own.
        // confirmDeletes stays the caller's and is called on the worker thread, where the run
        // waits for its answer.
        SyncOptions o = options;
        o.stopped = [this] { return m_stop.load(); };
        // Called on the worker thread; posting it lets listeners of the signal work on this
        // object's thread.
        o.progress = [this](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        };
        const SyncResult r = RunSync(account, *secrets, o);
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                --m_pending;
                emit synced(r);
            },
            Qt::QueuedConnection);
    });
}
