// SearchCursor: a search statement read a batch of rows at a time, page by page.
#include "search/SearchStore.h"

#include "data/ContactPhone.h"
#include "data/DataModuleUnit.h"
#include "data/EngineRows.h"
#include "data/NameOrder.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// Later pages of a paged statement grow to this many times its first page: fewer statements,
// each still a few milliseconds.
constexpr int kPageGrowth = 8;

// Whether a key of two columns orders its second column ascending although it is read in
// descending order (rows of equal first columns keep one order in both directions).
bool mixedKey(int values, bool descending, bool tieAscending) { return values == 2 && descending && tieAscending; }

// The condition that a key lies after the given values in the order (descending or not), or
// up to and with them; "?" for each value that keyBinding gives.
QString keyCondition(const QString &key, int values, bool descending, bool after, bool tieAscending = false)
{
    if (mixedKey(values, descending, tieAscending)) {
        // "(a, b)": a <= ? AND (a < ? OR b > ?) after, a >= ? AND (a > ? OR b <= ?) up to; the
        // first term alone bounds the index range.
        const QStringList columns = key.mid(1, key.size() - 2).split(QStringLiteral(", "));
        const QString a = columns.value(0), b = columns.value(1);
        return after ? QStringLiteral("%1 <= ? AND (%1 < ? OR %2 > ?)").arg(a, b)
                     : QStringLiteral("%1 >= ? AND (%1 > ? OR %2 <= ?)").arg(a, b);
    }
    QStringList marks;
    for (int i = 0; i < values; ++i)
        marks << QStringLiteral("?");
    const char *op = after ? (descending ? " < " : " > ") : (descending ? " >= " : " <= ");
    return key + QLatin1String(op) + QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The values keyCondition binds for a key: the key's own, the first twice in a mixed key.
QVector<QVariant> keyBinding(const QVector<QVariant> &values, bool descending, bool tieAscending)
{
    if (mixedKey(int(values.size()), descending, tieAscending))
        return {values[0], values[0], values[1]};
    return values;
}

// A cell as the result shows it. Text loses its trailing blanks, taken off the engine's
// UTF-8 bytes before they become a string.
QString cellText(const EngineRows &rows, int c, CellForm form)
{
    const int type = rows.type(c);
    if (form == CellForm::Money) {
        if (type == EngineRows::Integer || type == EngineRows::Float)
            return DollarText(rows.real(c));
        return DollarText(rows.value(c, type).toString());
    }
    if (form == CellForm::Date)
        return dateText(rows.value(c, type));
    if (form == CellForm::Phone) {
        const LabelledPhone p = FirstPhone(cellText(rows, c, CellForm::Text), cellText(rows, c + 1, CellForm::Text),
                                           cellText(rows, c + 2, CellForm::Text));
        return p.number.isEmpty() ? QString() : p.number + QStringLiteral(" (") + p.label + QLatin1Char(')');
    }
    switch (type) {
    case EngineRows::Integer: return QString::number(qlonglong(rows.integer(c)));
    case EngineRows::Null: return QString();
    case EngineRows::Text: {
        const QByteArrayView text = rows.text(c);
        const char *p = text.data();
        qsizetype n = text.size();
        while (n > 0 && p[n - 1] == ' ')
            --n;
        return QString::fromUtf8(p, n);
    }
    default: return trimRight(rows.value(c, type).toString());
    }
}

// A name column as the stored name keys were made from it: through the database layer,
// which hands text over as the engine's UTF-16 (the same string as the UTF-8 bytes of plain
// ASCII), NULL as a null value. Read after the row's cells: taking the text as UTF-16
// converts the engine's copy of it.
QVariant nameValue(const EngineRows &rows, int c)
{
    const int type = rows.type(c);
    if (type != EngineRows::Text)
        return rows.value(c, type);
    const QByteArrayView text = rows.text(c);
    if (std::all_of(text.begin(), text.end(), [](char b) { return uchar(b) < 0x80; }))
        return QString::fromLatin1(text.data(), text.size());
    return rows.text16(c);
}

// The name sort key of a row from its last and first name columns, as the memberships store it.
QByteArray nameKey(const EngineRows &rows, int last, int first)
{
    // A name's stored bytes, when it is text or NULL.
    const auto bytes = [&rows](int c, const char *&p, int &n) {
        const int type = rows.type(c);
        const QByteArrayView text = type == EngineRows::Text ? rows.text(c) : QByteArrayView();
        p = text.data();
        n = p ? int(text.size()) : 0;
        return type == EngineRows::Text || type == EngineRows::Null;
    };
    const char *lastBytes = nullptr, *firstBytes = nullptr;
    int lastSize = 0, firstSize = 0;
    QByteArray key;
    if (bytes(last, lastBytes, lastSize) && bytes(first, firstBytes, firstSize)
        && NameSortKeyOfAscii(lastBytes, lastSize, firstBytes, firstSize, key))
        return key;
    return NameSortKey(nameValue(rows, last), nameValue(rows, first));
}

}  // namespace

SearchCursor::SearchCursor() = default;

SearchCursor::~SearchCursor() { finalize(); }

void SearchCursor::finalize() { m_rows.reset(); }

void SearchCursor::openPage()
{
    finalize();
    const SearchStatement &s = m_statement;
    if (s.pageRows <= 0) {
        // All in one: no condition on the key.
        m_rows = std::make_unique<EngineRows>(
            dm->AdsConnection1, QString(s.sql).replace(QLatin1String("{range}"), QLatin1String("1")), s.params);
        m_lastPage = true;
        m_pageOpen = true;
        return;
    }
    // Where this page ends: the key of its last row, or nothing when fewer rows are left.
    m_end.clear();
    {
        const QString after = m_after.isEmpty() ? QStringLiteral("1")
                                                : keyCondition(s.pageEndKey, int(m_after.size()), s.keyDescending, true,
                                                               s.keyTieAscending);
        QString sql = s.pageEndSql;
        // The first page small (the first screen), the later ones larger (fewer statements).
        const int rows = s.pageRows * std::min(1 << std::min(m_pages, 30), kPageGrowth);
        sql.replace(QLatin1String("{range}"), after).replace(QLatin1String("{offset}"), QString::number(rows - 1));
        EngineRows end(dm->AdsConnection1, sql,
                       s.pageEndParams + keyBinding(m_after, s.keyDescending, s.keyTieAscending));
        if (end.next())
            for (int c = 0; c < end.columns(); ++c)
                m_end << end.value(c);
    }
    QStringList range;
    if (!m_after.isEmpty())
        range << keyCondition(s.key, int(m_after.size()), s.keyDescending, true, s.keyTieAscending);
    if (!m_end.isEmpty())
        range << keyCondition(s.key, int(m_end.size()), s.keyDescending, false, s.keyTieAscending);
    QString sql = s.sql;
    sql.replace(QLatin1String("{range}"), range.isEmpty() ? QStringLiteral("1") : range.join(QStringLiteral(" AND ")));
    QVector<QVariant> params = s.params.mid(0, s.rangeParam);
    params << keyBinding(m_after, s.keyDescending, s.keyTieAscending)
           << keyBinding(m_end, s.keyDescending, s.keyTieAscending) << s.params.mid(s.rangeParam);
    m_rows = std::make_unique<EngineRows>(dm->AdsConnection1, sql, params);
    m_lastPage = m_end.isEmpty();
    m_pageOpen = true;
    ++m_pages;
}

bool SearchCursor::start(const SearchStatement &statement, SearchResult &result)
{
    cancel();
    result = {};
    result.headers = statement.headers;
    m_statement = statement;
    m_after.clear();
    m_end.clear();
    m_pages = 0;
    m_gathered.clear();
    m_streamRows = 0;
    m_read = 0;
    m_lastContact = -1;
    m_lastMembership = 0;
    m_dropping = false;
    try {
        openPage();
    } catch (const DbError &) {
        cancel();
        return false;
    }
    // The columns shown are those with a heading; they end before the first of those kept
    // for reading (membership, tie, key).
    m_columns = m_rows->columns();
    if (!m_statement.headers.isEmpty())
        m_columns = std::min(m_columns, int(m_statement.headers.size()));
    for (int hidden : {m_statement.membershipColumn, m_statement.tieColumn, m_statement.sortColumn})
        if (hidden >= 0)
            m_columns = std::min(m_columns, hidden);
    m_open = true;
    return true;
}

bool SearchCursor::read(SearchResult &result, int maxRows, qint64 budgetNs, bool wholePages)
{
    QElapsedTimer clock;
    clock.start();
    int taken = 0;
    while (m_open) {
        // Stop when enough rows are read or the time is up; with wholePages, a paged
        // statement only between pages.
        if (!wholePages || m_statement.pageRows <= 0 || !m_pageOpen) {
            if ((maxRows >= 0 && taken >= maxRows) || (budgetNs > 0 && clock.nsecsElapsed() >= budgetNs))
                break;
        }
        if (!m_pageOpen) {
            try {
                if (m_statement.rest && !wholePages && m_read >= m_streamRows)
                    turnToRest();
                openPage();
            } catch (const DbError &) {
                cancel();
                return false;
            }
        }
        bool row = false;
        try {
            row = m_rows->next();
        } catch (const DbError &) {
            cancel();
            return false;
        }
        if (!row) {
            if (m_lastPage) {
                if (gathering())
                    emitGathered(result);
                cancel();
                return true;
            }
            m_after = m_end;
            m_pageOpen = false;
            finalize();
            continue;
        }
        const EngineRows &rows = *m_rows;
        const int id = int(rows.integer(0));
        const bool gathering = this->gathering();
        const qint64 membership = m_statement.membershipColumn >= 0 ? rows.integer(m_statement.membershipColumn) : 0;
        if (!gathering && m_statement.membershipColumn >= 0 && repeatedContact(id, membership))
            continue;
        QStringList cells;
        cells.reserve(m_columns);
        const SearchStatement::ShownColumn &shown = m_statement.shownColumn;
        for (int c = 0; c < m_columns; ++c)
            cells << cellText(rows, c, c == shown.column ? shown.form : CellForm::Text);
        if (gathering) {
            QByteArray key;
            if (m_statement.lastNameColumn >= 0) {
                key = nameKey(rows, m_statement.lastNameColumn, m_statement.firstNameColumn);
                if (m_dropping
                    && !(m_statement.sortDescending ? (key < m_dropKey || (key == m_dropKey && id < m_dropContact))
                                                    : (m_dropKey < key || (key == m_dropKey && m_dropContact < id))))
                    continue;  // read in the pages before
            } else {
                key = rows.blob(m_statement.sortColumn).toByteArray();
            }
            const qint64 tie = m_statement.tieColumn >= 0 ? rows.integer(m_statement.tieColumn) : 0;
            m_gathered.append({std::move(key), id, membership, tie, std::move(cells)});
            continue;
        }
        result.ids << id;
        result.rows << std::move(cells);
        ++taken;
        ++m_read;
    }
    return true;
}

bool SearchCursor::repeatedContact(int id, qint64 membership)
{
    const bool repeated = id == m_lastContact && membership != m_lastMembership;
    if (id != m_lastContact)
        m_lastMembership = membership;
    m_lastContact = id;
    return repeated;
}

void SearchCursor::turnToRest()
{
    // The rest's own statement, with the condition that its rows lie after the last page.
    SearchStatement rest = *m_statement.rest;
    QString after = QStringLiteral("1");
    m_dropping = false;
    if (rest.lastNameColumn >= 0) {
        // The rest drops the rows up to the pages' end itself, by the key it makes.
        m_dropping = m_after.size() == 2;
        if (m_dropping) {
            m_dropKey = m_after[0].toByteArray();
            m_dropContact = m_after[1].toLongLong();
        }
    } else if (!m_after.isEmpty()) {
        after = keyCondition(rest.afterKey, int(m_after.size()), rest.sortDescending, true, rest.keyTieAscending);
        const QVector<QVariant> values = keyBinding(m_after, rest.sortDescending, rest.keyTieAscending);
        QVector<QVariant> params = rest.params.mid(0, rest.afterParam);
        params << values << rest.params.mid(rest.afterParam);
        rest.params = params;
        if (rest.rangeParam >= rest.afterParam)
            rest.rangeParam += int(values.size());
    }
    rest.sql.replace(QLatin1String("{after}"), after);
    m_statement = rest;
    m_after.clear();
    m_end.clear();
    m_pages = 0;
    m_gathered.clear();
}

void SearchCursor::emitGathered(SearchResult &result)
{
    const bool descending = m_statement.sortDescending;
    const bool byTie = m_statement.tieColumn >= 0;
    std::sort(m_gathered.begin(), m_gathered.end(), [descending, byTie](const Gathered &a, const Gathered &b) {
        if (a.key != b.key)
            return descending ? b.key < a.key : a.key < b.key;
        if (byTie)
            return a.tie < b.tie;
        if (a.id != b.id)
            return descending ? b.id < a.id : a.id < b.id;
        return a.membership < b.membership;
    });
    for (Gathered &g : m_gathered) {
        if (m_statement.membershipColumn >= 0 && repeatedContact(g.id, g.membership))
            continue;
        result.ids << g.id;
        result.rows << std::move(g.row);
    }
    m_gathered.clear();
}

void SearchCursor::cancel()
{
    finalize();
    m_open = false;
    m_pageOpen = false;
    m_gathered.clear();
}
