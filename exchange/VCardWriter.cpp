/*
 * Turns contact rows into vCard text, through one path for both file export and in-memory text.
 * WriteCards runs a single query, and a CardBuilder tied to that query renders whichever row it
 * currently stands on; a sink passed in by the caller receives the finished bytes. Columns are
 * read by position, so the select list, the Col enum and the address code depend on the same
 * order. Progress reporting can end the run early, which WriteCards reports as false.
 */
#include "exchange/VCardWriter.h"
#include "data/Engine.h"
#include "data/StableIds.h"

#include <QSqlQuery>

namespace {

// The columns read for each contact, in the order of the enum below.
const char *const kSelect =
    "SELECT p.id, p.c1_fname, p.c1_mname, p.c1_lname, p.c2_fname, p.c2_mname, p.c2_lname, p.business_name, "
    "p.home_addr1, p.home_addr2, p.home_city, p.home_state, p.home_zip, p.home_phone, p.home_fax, p.home_mobile, "
    "p.home_email, p.home_website, "
    "p.work1_company_name, p.work1_addr1, p.work1_addr2, p.work1_city, p.work1_state, p.work1_zip, p.work1_phone, "
    "p.work1_fax, p.work1_mobile, p.work1_email, p.work1_website, "
    "p.work2_company_name, p.work2_addr1, p.work2_addr2, p.work2_city, p.work2_state, p.work2_zip, p.work2_phone, "
    "p.work2_fax, p.work2_mobile, p.work2_email, "
    "t1.name, t2.name, x1.birthdate, x1.anniversary, x1.present_work_title, "
    "x2.birthdate, x2.anniversary, x2.present_work_title "
    "FROM people p "
    "LEFT JOIN title_type t1 ON t1.id = p.title_id1 "
    "LEFT JOIN title_type t2 ON t2.id = p.title_id2 "
    "LEFT JOIN people_x x1 ON x1.id = (SELECT MIN(id) FROM people_x WHERE people_id = p.id AND isPrimary = 1) "
    "LEFT JOIN people_x x2 ON x2.id = (SELECT MIN(id) FROM people_x WHERE people_id = p.id AND isPrimary = 0) ";

// Values are positions in kSelect, so a column added or moved there must change here at the same
// place. The five address columns must also stay adjacent: HomeAddr1 is 8 and address() reads 8 to
// 12, ending at HomeZip.
enum Col {
    Id,
    C1First,
    C1Middle,
    C1Last,
    C2First,
    C2Middle,
    C2Last,
    Business,
    HomeAddr1,
    HomeAddr2,
    HomeCity,
    HomeState,
    HomeZip,
    HomePhone,
    HomeFax,
    HomeMobile,
    HomeEmail,
    HomeWeb,
    W1Company,
    W1Addr1,
    W1Addr2,
    W1City,
    W1State,
    W1Zip,
    W1Phone,
    W1Fax,
    W1Mobile,
    W1Email,
    W1Web,
    W2Company,
    W2Addr1,
    W2Addr2,
    W2City,
    W2State,
    W2Zip,
    W2Phone,
    W2Fax,
    W2Mobile,
    W2Email,
    Title1,
    Title2,
    Birth1,
    Anniv1,
    JobTitle1,
    Birth2,
    Anniv2,
    JobTitle2,
};

// One person's card, built from the columns of a row.
class CardBuilder {
public:
    // ns is the database's identifier namespace, so cards of two databases never share a UID.
    CardBuilder(const QSqlQuery &q, VCardVersion version, const QUuid &ns)
        : m_q(q), m_v4(version == VCardVersion::V4), m_ns(ns)
    {}

    // Builds the card from the row the query stands on, so next() must have succeeded first.
    // Person 1 is the first contact; any other number selects the second.
    QByteArray card(int person) const
    {
        const bool first = person == 1;
        const QString given = text(first ? C1First : C2First);
        const QString middle = text(first ? C1Middle : C2Middle);
        QString family = text(first ? C1Last : C2Last);
        if (!first && family.isEmpty())
            family = text(C1Last);  // a couple shares the last name unless contact 2 has one
        // Only the first person falls back to the row's business name; the second has just the
        // work2 company.
        const QString company =
            first ? (text(W1Company).isEmpty() ? text(Business) : text(W1Company)) : text(W2Company);

        QByteArray out("BEGIN:VCARD\r\n");
        out += m_v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
        out += FoldedLine("PRODID", QStringLiteral("-//Vantorel//Vantorel//EN"));
        // Both cards of a couple come from the same row id, so the word "contact" or "partner" is
        // what keeps their UIDs apart.
        out += FoldedLine("UID", QStringLiteral("urn:uuid:")
                                     + StableUid(m_ns, first ? QStringLiteral("contact") : QStringLiteral("partner"),
                                                 m_q.value(Id).toLongLong()));

        // Empty parts are left out before joining, so "Ann", "" and "Lee" give "Ann Lee" with one
        // space.
        QStringList nameParts;
        for (const QString &s : {given, middle, family})
            if (!s.isEmpty())
                nameParts.append(s);
        QString formatted = nameParts.join(QLatin1Char(' '));
        // A card must have a formatted name: without a person's name, the company, else the
        // e-mail address or phone number the card carries (as the import names such a card).
        if (formatted.isEmpty())
            formatted = company;
        if (formatted.isEmpty())
            formatted = firstOf(first ? QList<int>{HomeEmail, W1Email, HomePhone, HomeMobile, W1Phone, W1Mobile}
                                      : QList<int>{W2Email, HomePhone, W2Phone, W2Mobile});
        out += FoldedLine("FN", EscapeText(formatted));
        // The order is fixed by the format: family, given, middle, prefix, suffix. The suffix is
        // always empty here.
        out += FoldedLine("N", StructuredValue({family, given, middle, text(first ? Title1 : Title2), QString()}));
        if (first && !text(C2First).isEmpty())
            out += FoldedLine("X-SPOUSE", EscapeText(text(C2First)));
        if (!company.isEmpty())
            out += FoldedLine("ORG", StructuredValue({company}));
        add(out, "TITLE", text(first ? JobTitle1 : JobTitle2));

        address(out, "home", HomeAddr1);
        address(out, "work", first ? W1Addr1 : W2Addr1);

        add(out, "TEL;TYPE=home,voice", text(HomePhone));
        add(out, "TEL;TYPE=home,fax", text(HomeFax));
        // The home mobile number and home e-mail go on the first person's card only, while the
        // home phone and fax above go on both.
        if (first) {
            add(out, "TEL;TYPE=cell", text(HomeMobile));
            // Version 4.0 marks the preferred address with a PREF parameter, 3.0 with a "pref"
            // type.
            add(out, m_v4 ? "EMAIL;TYPE=home;PREF=1" : "EMAIL;TYPE=home,pref", text(HomeEmail));
        }
        add(out, "TEL;TYPE=work,voice", text(first ? W1Phone : W2Phone));
        add(out, "TEL;TYPE=work,fax", text(first ? W1Fax : W2Fax));
        add(out, "TEL;TYPE=work,cell", text(first ? W1Mobile : W2Mobile));
        add(out, "EMAIL;TYPE=work", text(first ? W1Email : W2Email));
        if (first) {
            add(out, "URL;TYPE=home", text(HomeWeb));
            add(out, "URL;TYPE=work", text(W1Web));
        }
        date(out, "BDAY", first ? Birth1 : Birth2);
        // ANNIVERSARY became a standard property in 4.0, so 3.0 needs the X- extension name.
        date(out, m_v4 ? "ANNIVERSARY" : "X-ANNIVERSARY", first ? Anniv1 : Anniv2);
        out += "END:VCARD\r\n";
        return out;
    }

    // The first name alone decides: a row with only a last name for contact 2 yields one card.
    bool hasSecondPerson() const { return !text(C2First).isEmpty(); }

private:
    // A reference, not a copy: each next() on the caller's query moves the builder to the new row,
    // and the query must outlive the builder.
    const QSqlQuery &m_q;
    bool m_v4;
    QUuid m_ns;

    QString firstOf(const QList<int> &cols) const
    {
        for (int c : cols)
            if (!text(c).isEmpty())
                return text(c);
        return {};
    }
    // NULL, as from a left join without a match, reads as an empty string, so the emptiness tests
    // cover missing rows too.
    QString text(int col) const { return trimRight(m_q.value(col).toString()); }
    // The name may carry parameters, as in "TEL;TYPE=home,fax"; only the value is escaped. An
    // empty value writes no line.
    static void add(QByteArray &out, const char *name, const QString &value)
    {
        if (!value.isEmpty())
            out += FoldedLine(name, EscapeText(value));
    }
    // An address from five columns starting at addr1 (addr1, addr2, city, state, zip). The
    // street holds both lines, one per line.
    void address(QByteArray &out, const char *type, int addr1) const
    {
        QStringList street;
        for (int c : {addr1, addr1 + 1})
            if (!text(c).isEmpty())
                street.append(text(c));
        const QString city = text(addr1 + 2), state = text(addr1 + 3), zip = text(addr1 + 4);
        if (street.isEmpty() && city.isEmpty() && state.isEmpty() && zip.isEmpty())
            return;
        // ADR has seven positions: post office box, extended address, street, city, state, zip and
        // country. The first two and the last are left empty but must be passed, or the street
        // would land in the wrong position.
        out += FoldedLine(
            QByteArray("ADR;TYPE=") + type,
            StructuredValue({QString(), QString(), street.join(QLatin1Char('\n')), city, state, zip, QString()}));
    }
    // 5 March 1980 becomes 19800305 in version 4.0 and 1980-03-05 in 3.0. A missing or unreadable
    // date writes no line.
    void date(QByteArray &out, const char *name, int col) const
    {
        const QDate d = dateFromDb(m_q.value(col));
        if (d.isValid())
            out += FoldedLine(name, d.toString(m_v4 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd")));
    }
};

// Returns false when progress asks to stop. The written count is of contacts, not cards: three
// rows of which one is a couple give 3, though the sink gets four cards.
template <typename Sink>
bool WriteCards(Connection &conn, const ContactScope &scope, VCardVersion version, Sink &&sink,
                const ExchangeProgress &progress, qint64 &written)
{
    const QUuid ns = UidNamespace(conn);  // before the reading starts: it may store a new one
    QVector<QVariant> params;
    const QString where = scope.condition(params);
    qint64 total = 0;
    // The total is needed only for reporting, so the extra count query is skipped without a
    // progress callback.
    if (progress) {
        QSqlQuery count = conn.run(QStringLiteral("SELECT COUNT(*) FROM people p WHERE ") + where, params);
        total = count.next() ? count.value(0).toLongLong() : 0;
        if (!progress(0, total))
            return false;
    }
    // The row id settles equal names, keeping the order the same between exports. The condition
    // and its parameters are the ones used for the count.
    QSqlQuery q = conn.run(QLatin1String(kSelect) + QStringLiteral("WHERE ") + where
                               + QStringLiteral(" ORDER BY p.c1_lname COLLATE NOCASE, p.c1_fname COLLATE NOCASE, p.id"),
                           params);
    const CardBuilder builder(q, version, ns);
    while (q.next()) {
        sink(builder.card(1));
        if (builder.hasSecondPerson())
            sink(builder.card(2));
        ++written;
        // With 1200 contacts this asks at 500 and 1000; the call after the loop reports 1200.
        if (progress && written % 500 == 0 && !progress(written, total))
            return false;
    }
    // The answer is ignored here, since every card has already gone to the sink.
    if (progress)
        progress(written, total);
    return true;
}

}  // namespace

QByteArray VCardsText(Connection &conn, const ContactScope &scope, VCardVersion version)
{
    QByteArray out;
    qint64 written = 0;
    // The empty progress callback means nothing can stop the run, so the result needs no check.
    WriteCards(
        conn, scope, version, [&out](const QByteArray &card) { out += card; }, {}, written);
    return out;
}

ExportResult ExportVCards(Connection &conn, const ContactScope &scope, VCardVersion version, const QString &path,
                          const ExchangeProgress &progress)
{
    // The lambda hands WriteCards' result back to WriteExport, so a stopped run arrives there as
    // false, and records receives the contact count.
    return WriteExport(path, [&](ExportFile &file, qint64 &records) {
        return WriteCards(
            conn, scope, version, [&file](const QByteArray &card) { file.write(card); }, progress, records);
    });
}
