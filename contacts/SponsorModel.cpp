#include "contacts/SponsorModel.h"

#include "data/Engine.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The columns every read selects: the entry text is the list's own expression, so a
// contact without a last or first name shows an empty entry as it always has.
const char *kColumns = "SELECT id, c1_lname, c1_fname, RTRIM(c1_lname) || ', ' || RTRIM(c1_fname) FROM people ";
const char *kOrder = " ORDER BY c1_lname COLLATE NOCASE, c1_fname COLLATE NOCASE, id";
// The entries after a key (last, last, first, first, id) in that order. Spelled out column
// by column, so that the engine seeks the name index to the last name instead of walking
// it from its start.
const char *kFrom = "c1_lname COLLATE NOCASE >= ? AND (c1_lname COLLATE NOCASE > ? OR c1_fname COLLATE NOCASE > ? "
                    "OR (c1_fname COLLATE NOCASE = ? AND id > ?))";

// SQLite's NOCASE: bytes of the UTF-8 text, with only A-Z folded to a-z.
int compareNoCase(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        auto fold = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 'A' && u <= 'Z' ? u + 32 : u;
        };
        const unsigned x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// NULL sorts before every text, as in the engine.
int compareKey(bool aNull, const QByteArray &a, bool bNull, const QByteArray &b)
{
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    return compareNoCase(a, b);
}

QString escapeLike(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

SponsorModel::SponsorModel(QObject *parent, int pageSize)
    : QAbstractListModel(parent), m_pageSize(std::max(1, pageSize))
{
    m_rows.append(Row{});
}

bool SponsorModel::less(const Row &a, const Row &b)
{
    if (const int c = compareKey(a.lastNull, a.last, b.lastNull, b.last))
        return c < 0;
    if (const int c = compareKey(a.firstNull, a.first, b.firstNull, b.first))
        return c < 0;
    return a.id < b.id;
}

int SponsorModel::lowerBound(const Row &row) const
{
    // Row 0 is the empty entry, outside the order.
    return int(std::lower_bound(m_rows.begin() + 1, m_rows.end(), row, &SponsorModel::less) - m_rows.begin());
}

QVector<SponsorModel::Row> SponsorModel::read(const QString &sql, const QVector<QVariant> &params) const
{
    QVector<Row> rows;
    QSqlQuery q = m_connection->run(sql, params);
    while (q.next()) {
        Row r;
        r.id = q.value(0).toInt();
        r.lastNull = q.value(1).isNull();
        r.firstNull = q.value(2).isNull();
        r.last = q.value(1).toString().toUtf8();
        r.first = q.value(2).toString().toUtf8();
        r.text = trimRight(q.value(3).toString());
        rows.append(r);
    }
    return rows;
}

void SponsorModel::open(Connection &connection)
{
    beginResetModel();
    m_connection = &connection;
    m_rows.resize(1);
    m_ids.clear();
    m_read = 0;
    m_atEnd = false;
    endResetModel();
    readPage();
}

void SponsorModel::readPage()
{
    const QVector<Row> page = read(
        QLatin1String(kColumns) + QLatin1String(kOrder) + QStringLiteral(" LIMIT ? OFFSET ?"), {m_pageSize, m_read});
    m_read += int(page.size());
    m_atEnd = page.size() < m_pageSize;
    insertSorted(page);
}

void SponsorModel::insertSorted(const QVector<Row> &rows)
{
    // Rows arrive in the list's order; those that fall between the same two rows already
    // held go in with one insertion.
    qsizetype i = 0;
    while (i < rows.size()) {
        if (m_ids.contains(rows[i].id)) {
            ++i;
            continue;
        }
        const int pos = lowerBound(rows[i]);
        qsizetype j = i + 1;
        while (j < rows.size() && !m_ids.contains(rows[j].id) && (pos == m_rows.size() || less(rows[j], m_rows[pos])))
            ++j;
        beginInsertRows({}, pos, pos + int(j - i) - 1);
        for (qsizetype k = i; k < j; ++k) {
            m_rows.insert(pos + (k - i), rows[k]);
            m_ids.insert(rows[k].id);
        }
        endInsertRows();
        i = j;
    }
}

int SponsorModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SponsorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].text;
    if (role == Qt::UserRole)
        return m_rows[index.row()].id;
    return {};
}

bool SponsorModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd && m_connection;
}

void SponsorModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        readPage();
    } catch (const DbError &) {
        m_atEnd = true;  // the list keeps what it holds
    }
}

int SponsorModel::rowOf(int id) const
{
    if (id == 0)
        return 0;
    if (!m_ids.contains(id))
        return -1;
    for (int r = 1; r < m_rows.size(); ++r)
        if (m_rows[r].id == id)
            return r;
    return -1;
}

int SponsorModel::include(int id)
{
    if (const int row = rowOf(id); row >= 0 || !m_connection)
        return row;
    try {
        const QVector<Row> found = read(QLatin1String(kColumns) + QStringLiteral("WHERE id = ?"), {id});
        if (!found.isEmpty())
            includeNext(found.first());
        insertSorted(found);
    } catch (const DbError &) {
        return -1;
    }
    return rowOf(id);
}

int SponsorModel::findByText(const QString &prefix, const Row *from)
{
    if (!m_connection || prefix.isEmpty())
        return -1;
    // The entry starts with the last name, so the name index narrows the search to the last
    // names that start with the typed text up to its first comma; the entry is then
    // compared as a whole. U+10FFFF sorts after every character that may follow.
    const QString last = prefix.section(QLatin1Char(','), 0, 0);
    QString sql = QLatin1String(kColumns)
                  + QStringLiteral("WHERE c1_lname COLLATE NOCASE >= ? AND c1_lname COLLATE NOCASE < ? "
                                   "AND RTRIM(c1_lname) || ', ' || RTRIM(c1_fname) LIKE ? ESCAPE '\\'");
    QVector<QVariant> params{last, last + QString::fromUcs4(U"\U0010FFFF", 1), escapeLike(prefix) + QLatin1Char('%')};
    if (from && !from->lastNull && !from->firstNull) {
        sql += QStringLiteral(" AND ") + QLatin1String(kFrom);
        params << QString::fromUtf8(from->last) << QString::fromUtf8(from->last) << QString::fromUtf8(from->first)
               << QString::fromUtf8(from->first) << from->id - 1;
    }
    QVector<Row> found;
    try {
        found = read(sql + QLatin1String(kOrder) + QStringLiteral(" LIMIT 1"), params);
        if (!found.isEmpty())
            includeNext(found.first());
    } catch (const DbError &) {
        return -1;
    }
    if (found.isEmpty())
        return -1;
    insertSorted(found);
    return rowOf(found.first().id);
}

void SponsorModel::includeNext(const Row &row)
{
    // The entry that follows in the order is read with it: the list's own next-entry steps
    // (typing the same letter again, the arrow keys) then go to it, not across a gap of
    // entries not read yet.
    if (row.lastNull || row.firstNull)
        return;
    const QString last = QString::fromUtf8(row.last), first = QString::fromUtf8(row.first);
    insertSorted(read(QLatin1String(kColumns) + QStringLiteral("WHERE ") + QLatin1String(kFrom) + QLatin1String(kOrder)
                          + QStringLiteral(" LIMIT 1"),
                      {last, last, first, first, row.id}));
}

QModelIndexList SponsorModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                    Qt::MatchFlags flags) const
{
    // Reading a contact adds its row: the search changes what the model holds, as fetching does.
    auto *self = const_cast<SponsorModel *>(this);
    if (role == Qt::UserRole) {
        bool ok = false;
        const int id = value.toInt(&ok);
        const int row = ok ? self->include(id) : -1;
        return row >= 0 ? QModelIndexList{index(row)} : QModelIndexList{};
    }
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    if (role == Qt::DisplayRole && how == Qt::MatchStartsWith && hits == 1 && !start.parent().isValid()) {
        const QString prefix = value.toString();
        const bool fromStart = !start.isValid() || start.row() <= 0;
        int row = -1;
        if (!fromStart && start.row() < m_rows.size()) {
            const Row from = m_rows[start.row()];
            row = self->findByText(prefix, &from);
            if (row < 0 && !(flags & Qt::MatchWrap))
                return {};
        }
        if (row < 0)
            row = self->findByText(prefix, nullptr);
        return row >= 0 ? QModelIndexList{index(row)} : QModelIndexList{};
    }
    return QAbstractListModel::match(start, role, value, hits, flags);
}
