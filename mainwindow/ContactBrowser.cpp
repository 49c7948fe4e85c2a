/*
 * Walks the contacts of one group in name order through small database queries. load() must come
 * first: it sets the connection, the group and the counts that the other queries check before they
 * run. A Place, the pair of sort key and contact id, is the cursor handed from one query to the
 * next, while at() serves list positions from a cached page. ContactPosition turns a Place into a
 * number only when one is asked for. Database errors caught here end as an empty or zero result.
 */
#include "mainwindow/ContactBrowser.h"

#include "data/NameForms.h"
#include "data/NameOrder.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int kPageSize = 256;

// The members of a group that are shown: every membership whose contact exists. A unary
// "+" keeps the engine off the letter index, whose range "letter >= 0" covers the group.
const QString kShown = QStringLiteral(" AND +letter >= 0");

// Takes the first row only; the query must select the sort key and the contact id, in that order.
std::optional<ContactBrowser::Place> placeOf(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return ContactBrowser::Place{q.value(0).toByteArray(), q.value(1).toInt()};
}

}  // namespace

bool ContactBrowser::load(Tdm &db, int groupId)
{
    clear();
    m_db = &db;
    m_conn = &db.AdsConnection1;
    Connection &conn = db.AdsConnection1;
    m_group = groupId;
    try {
        // Has to precede the count query, since contacts whose letter is still pending are not yet
        // counted under it.
        RefreshNameOrder(conn);
        // The counts the schema's triggers keep for each group and letter (groupletters):
        // right after any write, by this program or another, once the pending letters are
        // computed.
        QSqlQuery q =
            conn.run(QStringLiteral("SELECT letter, members FROM groupletters WHERE group_id = ?"), {groupId});
        while (q.next()) {
            const int letter = q.value(0).toInt();
            // Anything outside 0 to 26 has no slot in m_letters, and a negative count is taken as
            // 0 so that it cannot lower the total.
            if (letter >= 0 && letter <= 26)
                m_letters[letter] = std::max(0, q.value(1).toInt());
        }
        for (int n : m_letters)
            m_count += n;
    } catch (const DbError &) {
        // The connection stays set after an error, but a count of 0 makes the place queries return
        // early.
        m_letters.fill(0);
        m_count = 0;
    }
    return m_count > 0;
}

void ContactBrowser::clear()
{
    m_db = nullptr;
    m_conn = nullptr;
    m_count = 0;
    m_letters.fill(0);
    m_page.clear();
    m_pagePlaces.clear();
    m_pageStart = 0;
}

std::optional<ContactBrowser::Place> ContactBrowser::firstPlace() const
{
    if (!m_conn || m_count == 0)
        return std::nullopt;
    try {
        QSqlQuery q = m_conn->run(QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE group_id = ?")
                                      + kShown + QStringLiteral(" ORDER BY sortkey, contact_id LIMIT 1"),
                                  {m_group});
        return placeOf(q);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// The comparison takes key and id together, so contacts with equal keys are still stepped through
// one by one. With places (K,3), (K,7) and (L,2), going back from (K,7) gives (K,3). The backward
// query sorts descending because LIMIT 1 would otherwise return the first contact of the group.
// Being strict, the comparison also passes over a repeated membership of the same contact.
std::optional<ContactBrowser::Place> ContactBrowser::neighbour(const Place &place, int direction) const
{
    if (!m_conn || m_count == 0)
        return std::nullopt;
    const QString sql = direction > 0
                            ? QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE group_id = ? "
                                             "AND (sortkey, contact_id) > (?, ?)")
                                  + kShown + QStringLiteral(" ORDER BY sortkey, contact_id LIMIT 1")
                            : QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE group_id = ? "
                                             "AND (sortkey, contact_id) < (?, ?)")
                                  + kShown + QStringLiteral(" ORDER BY sortkey DESC, contact_id DESC LIMIT 1");
    try {
        QSqlQuery q = m_conn->run(sql, {m_group, place.key, place.id});
        return placeOf(q);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// The equality on letter leaves out negative letters by itself for a letter from 0 to 26, so
// kShown is not needed.
std::optional<ContactBrowser::Place> ContactBrowser::firstOfLetter(int letter) const
{
    if (!m_conn || m_count == 0)
        return std::nullopt;
    try {
        QSqlQuery q = m_conn->run(QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE group_id = ? "
                                                 "AND letter = ? ORDER BY sortkey, contact_id LIMIT 1"),
                                  {m_group, letter});
        return placeOf(q);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// Only the stored order is refreshed here; m_count and m_letters stay as load() read them.
std::optional<ContactBrowser::Place> ContactBrowser::find(int id) const
{
    if (!m_conn || m_count == 0)
        return std::nullopt;
    try {
        RefreshNameOrder(*m_conn);
        // Through the (group, contact) index by key: left to itself the engine prefers the
        // letter index, which covers the columns but not the contact, and reads the group.
        QSqlQuery q = m_conn->run(QStringLiteral("SELECT sortkey, contact_id FROM groupmembers WHERE id IN "
                                                 "(SELECT id FROM groupmembers WHERE group_id = ? AND contact_id = ?)")
                                      + kShown + QStringLiteral(" LIMIT 1"),
                                  {m_group, id});
        return placeOf(q);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// Counts the distinct places strictly before this one, so the first contact gets 0 and a contact
// listed twice counts once. The place itself need not be in the group.
int ContactBrowser::indexOf(const Place &place) const
{
    if (!m_conn || m_count == 0)
        return 0;
    try {
        QSqlQuery q =
            m_conn->run(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT sortkey, contact_id FROM groupmembers "
                                       "WHERE group_id = ? AND (sortkey, contact_id) < (?, ?)")
                            + kShown + QLatin1Char(')'),
                        {m_group, place.key, place.id});
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const DbError &) {
        return 0;
    }
}

QString ContactBrowser::listName(int id) const { return m_db ? m_db->GetListName(id) : QString(); }

// Pages start at the position asked for, not at multiples of kPageSize. After a page for 0 to 255,
// asking for 256 continues from the last key, while asking for 300 reads with OFFSET 300 and
// caches from there. m_page and m_pagePlaces are filled in step, so the last place always belongs
// to the last entry.
ContactBrowser::Entry ContactBrowser::at(int i) const
{
    if (i >= m_pageStart && i < m_pageStart + m_page.size())
        return m_page.at(i - m_pageStart);
    if (!m_conn || i < 0 || i >= m_count)
        return {};
    // The page that follows the one read last continues from its last key; any other is
    // counted from the start.
    const bool follows = !m_pagePlaces.isEmpty() && i == m_pageStart + m_page.size();
    QString sql =
        QStringLiteral("SELECT DISTINCT g.sortkey, g.contact_id, p.c1_fname, p.c1_lname, p.c2_fname, p.c2_lname "
                       "FROM groupmembers g JOIN people p ON p.id = g.contact_id "
                       "WHERE g.group_id = ? AND +g.letter >= 0");
    QVector<QVariant> params{m_group};
    if (follows) {
        sql += QStringLiteral(" AND (g.sortkey, g.contact_id) > (?, ?)");
        // The last place must be copied into the parameters before the page is cleared below.
        params << m_pagePlaces.last().key << m_pagePlaces.last().id;
    }
    sql += QStringLiteral(" ORDER BY g.sortkey, g.contact_id LIMIT %1").arg(kPageSize);
    if (!follows)
        sql += QStringLiteral(" OFFSET %1").arg(i);
    m_page.clear();
    m_pagePlaces.clear();
    m_pageStart = i;
    try {
        QSqlQuery q = m_conn->run(sql, params);
        while (q.next()) {
            m_pagePlaces.append({q.value(0).toByteArray(), q.value(1).toInt()});
            m_page.append({ListNameOf({trimRight(q.value(2).toString()), trimRight(q.value(3).toString()),
                                       trimRight(q.value(4).toString()), trimRight(q.value(5).toString())}),
                           q.value(1).toInt()});
        }
    } catch (const DbError &) {
        m_page.clear();
        m_pagePlaces.clear();
    }
    return m_page.isEmpty() ? Entry{} : m_page.first();
}

// m_list and m_place are references, so both must outlive this object, and the count uses the
// place as it stands at the time of reading. The result is kept until forget() is called.
ContactPosition::operator int() const
{
    if (!m_known) {
        m_index = m_list.indexOf(m_place);
        m_known = true;
    }
    return m_index;
}

ContactPosition &ContactPosition::operator=(int index)
{
    m_index = index;
    m_known = true;
    return *this;
}

// A known index of 4 becomes 3 with direction -1. An unknown one is left alone, because the later
// count starts from the place already moved to. Nothing is clamped here, so call it only after a
// neighbour was found.
void ContactPosition::step(int direction)
{
    if (m_known)
        m_index += direction;
}
