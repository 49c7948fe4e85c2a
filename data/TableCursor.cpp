// The table cursor: a table read one row at a time in an index order, with a filter and a
// master, as the program's shared datasets use it.
#include "data/Engine.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The cursor's ORDER BY clause: its index order, with the rowid breaking ties so that the
// order of rows is the same at every reading.
QString orderClause(const QString &order)
{
    QString sql = QStringLiteral(" ORDER BY ") + order;
    // Ties get the rowid appended: an order of "name" becomes "name, rowid". An order that already
    // is rowid, in either case, is left alone.
    if (order.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(", rowid");
    return sql;
}

}  // namespace

TableCursor::TableCursor(Connection &conn, const QString &table) : m_conn(conn), m_table(table) {}

void TableCursor::setIndexOrder(const QString &orderBy)
{
    if (orderBy == m_order)
        return;
    // An edit in progress is settled while the old order still holds; only then does m_order
    // change and the list get read again around the same row.
    if (isActive())
        checkBrowseMode();
    m_order = orderBy;
    if (isActive())
        reload(true);
}

void TableCursor::setFilter(const QString &condition)
{
    if (condition == m_filter)
        return;
    // While the filter is switched off, a new condition is only stored: no edit is posted and no
    // row is read until setFiltered(true) reloads.
    if (isActive() && m_filtered)
        checkBrowseMode();
    m_filter = condition;
    if (isActive() && m_filtered)
        reload(false);
}

void TableCursor::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive())
        reload(false);
}

// Links the two cursors both ways: this one reads its key from the master in whereClause(), and
// the master calls back through notifyDetails() when its row changes. An open detail is not
// reloaded here, so the link shows at its next reading.
void TableCursor::setMaster(TableCursor *master, const QString &masterField, const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (master)
        master->addDetail(this);
}

void TableCursor::addDetail(TableCursor *detail)
{
    // A detail listed twice would be reloaded twice for every move of the master.
    if (!m_details.contains(detail))
        m_details.append(detail);
}

void TableCursor::open()
{
    if (isActive())
        return;
    // SQLite's table_info returns no rows for an unknown table instead of failing, so the empty
    // column list below is what reveals a missing one.
    QSqlQuery q = m_conn.run(QStringLiteral("PRAGMA table_info(%1)").arg(m_table));
    m_columns.clear();
    m_columnByLower.clear();
    while (q.next()) {
        const QString name = q.value(1).toString();
        m_columns.append(name);
        m_columnByLower.insert(name.toLower(), name);
    }
    if (m_columns.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(m_table));
    // The state must be Browse before the reload: details ask whether their master is active, and
    // close() does nothing on an inactive cursor, so a failed reload could not be undone.
    m_state = Browse;
    m_buffer.clear();
    m_modified = false;
    try {
        reload(false);
    } catch (...) {
        close();
        throw;
    }
}

void TableCursor::close()
{
    if (!isActive())
        return;
    // Set before notifyDetails() at the end, so that the details find an inactive master and empty
    // themselves. Values not yet posted are dropped, not written.
    m_state = Inactive;
    m_rowids.clear();
    m_keysRead = false;
    m_currentRow = -1;
    m_current.clear();
    m_buffer.clear();
    m_modified = false;
    m_pos = -1;
    notifyDetails();
}

void TableCursor::refresh()
{
    if (!isActive())
        return;
    checkBrowseMode();
    reload(true);
}

// Reads the rows again after a change of order, filter, master or data. With keepRow and a key
// list at hand, it finds the row again by rowid or falls back on its old position. Otherwise it
// settles on one row with small queries and leaves the list unread.
void TableCursor::reload(bool keepRow)
{
    const qint64 keep = keepRow ? rowId() : -1;
    if (keepRow && m_keysRead) {
        // The place is known: a row that left the set gives its place to the next one.
        const int oldPos = m_pos;
        // Example: the row at position 2 of 5 has left the set, so position 2 now holds its
        // successor. Had it been the last, at position 4, qMin(4, 3) gives the new last row.
        // Without a current row before, the cursor goes to the first.
        loadKeys();
        int pos = m_rowids.isEmpty() ? -1 : 0;
        if (keep >= 0) {
            const int idx = m_rowids.indexOf(keep);
            if (idx >= 0)
                pos = idx;
            else if (oldPos >= 0 && !m_rowids.isEmpty())
                pos = qMin(oldPos, int(m_rowids.size()) - 1);
        }
        m_pos = pos;
        m_currentRow = pos >= 0 && pos < m_rowids.size() ? m_rowids.at(pos) : -1;
    } else {
        // No place to keep: the kept row when still visible, else the first; the key list
        // waits until a position is asked for.
        m_rowids.clear();
        m_keysRead = false;
        m_pos = -1;
        m_currentRow = keep >= 0 && isVisible(keep) ? keep : firstRow();
    }
    loadCurrent();
    notifyDetails();
}

// Builds the condition shared by all row queries and fills params in the order of its "?" marks.
// Callers that add a condition must append their value afterwards. The filter stands in
// parentheses so that an OR inside it cannot escape the AND with the master's key.
QString TableCursor::whereClause(QVector<QVariant> &params) const
{
    QStringList conditions;
    if (m_filtered && !m_filter.trimmed().isEmpty())
        conditions.append(QLatin1Char('(') + m_filter + QLatin1Char(')'));
    if (m_master) {
        const QVariant key = m_master->isActive() && !m_master->eof() ? m_master->field(m_masterField) : QVariant();
        // A master that is closed, has no current row or holds a null key gives the condition "0",
        // which is false for every row: the detail is empty, not unfiltered.
        if (key.isNull()) {
            conditions.append(QStringLiteral("0"));
        } else {
            conditions.append(column(m_detailField) + QStringLiteral(" = ?"));
            params.append(dbValue(key, false));
        }
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// Replaces the key list only. m_pos and m_currentRow still belong to the old list, so each caller
// must set them again.
void TableCursor::loadKeys() const
{
    QVector<QVariant> params;
    const QString sql = QStringLiteral("SELECT rowid FROM ") + m_table + whereClause(params) + orderClause(m_order);
    QSqlQuery q = m_conn.run(sql, params);
    m_rowids.clear();
    while (q.next())
        m_rowids.append(q.value(0).toLongLong());
    m_keysRead = true;
}

void TableCursor::readKeys() const
{
    if (m_keysRead)
        return;
    loadKeys();
    // A current row that another statement deleted meanwhile has no place (-1) until the
    // cursor is moved; its values stay readable as they were.
    m_pos = m_currentRow >= 0 ? int(m_rowids.indexOf(m_currentRow)) : -1;
}

qint64 TableCursor::firstRow() const
{
    QVector<QVariant> params;
    const QString sql = QStringLiteral("SELECT rowid FROM ") + m_table + whereClause(params) + orderClause(m_order)
                        + QStringLiteral(" LIMIT 1");
    QSqlQuery q = m_conn.run(sql, params);
    return q.next() ? q.value(0).toLongLong() : -1;
}

bool TableCursor::isVisible(qint64 rowid) const
{
    QVector<QVariant> params;
    QString where = whereClause(params);
    where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    params.append(rowid);
    return m_conn.run(QStringLiteral("SELECT 1 FROM ") + m_table + where + QStringLiteral("rowid = ?"), params).next();
}

// Moves by rowid without touching m_pos, so it is for use only while the key list is unread;
// readKeys() works the position out later from m_currentRow.
void TableCursor::placeOn(qint64 rowid)
{
    if (rowid == m_currentRow)
        return;
    m_currentRow = rowid;
    loadCurrent();
    notifyDetails();
}

void TableCursor::loadCurrent()
{
    m_current.clear();
    if (m_currentRow < 0)
        return;
    QSqlQuery q = m_conn.run(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(m_table), {m_currentRow});
    if (!q.next())
        return;  // deleted by another statement since the keys were read
    // Keys are lower case to match the lookups in field(), which make names lower case too.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_current.insert(rec.fieldName(i).toLower(), q.value(i));
}

void TableCursor::notifyDetails()
{
    // Each active detail reloads and then notifies its own details, so a change runs down the
    // whole chain. The links must therefore never form a loop.
    for (TableCursor *d : std::as_const(m_details))
        if (d->isActive())
            d->masterChanged();
}

void TableCursor::masterChanged()
{
    checkBrowseMode();
    reload(false);
}

// Ends an edit or insert before the cursor moves or reloads: changed values are posted, an
// untouched one is cancelled. Moving away can therefore write to the table, and can throw if that
// write fails.
void TableCursor::checkBrowseMode()
{
    if (m_state != Edit && m_state != Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// Turns a name in any case into the table's own spelling. It throws for an unknown field, so only
// real column names reach the SQL text built from it.
QString TableCursor::column(const QString &name) const
{
    const auto it = m_columnByLower.constFind(name.toLower());
    if (it == m_columnByLower.constEnd())
        throw DbError(QStringLiteral("Field not found: %1.%2").arg(m_table, name));
    return *it;
}

int TableCursor::recordCount() const
{
    if (!isActive())
        return 0;
    readKeys();
    return m_rowids.size();
}

int TableCursor::recNo() const
{
    if (!isActive())
        return -1;
    readKeys();
    return m_pos;
}

bool TableCursor::eof() const
{
    // A row being inserted counts as a row even in an empty table, where m_currentRow is -1.
    if (m_state == Insert)
        return false;
    return m_currentRow < 0;
}

qint64 TableCursor::rowId() const
{
    if (m_state == Insert)
        return -1;
    return m_currentRow;
}

void TableCursor::moveTo(int pos)
{
    if (!isActive())
        return;
    // Comes before the keys are read, since posting can add a row or change its place in the list.
    checkBrowseMode();
    readKeys();
    if (m_rowids.isEmpty())
        pos = -1;
    if (pos == m_pos)
        return;
    m_pos = pos;
    // A position equal to the row count is allowed and means past the end: with 5 rows, position 5
    // leaves m_currentRow at -1 and eof() true.
    m_currentRow = pos >= 0 && pos < m_rowids.size() ? m_rowids.at(pos) : -1;
    loadCurrent();
    notifyDetails();
}

void TableCursor::first()
{
    if (!isActive())
        return;
    checkBrowseMode();
    // Without a key list, one LIMIT 1 query finds the first row, and the list stays unread.
    if (m_keysRead)
        moveTo(0);
    else
        placeOn(firstRow());
}

void TableCursor::next()
{
    if (!isActive())
        return;
    readKeys();
    // One step past the last row leaves no current row (eof); further steps stay there.
    if (m_pos >= 0 && m_pos < m_rowids.size())
        moveTo(m_pos + 1);
}

void TableCursor::prior()
{
    if (!isActive())
        return;
    readKeys();
    // From past the end (position 5 of 5) this gives 4, the last row. At position 0 or -1 nothing
    // moves.
    if (m_pos > 0)
        moveTo(qMin(m_pos, int(m_rowids.size())) - 1);
}

void TableCursor::last()
{
    if (!isActive())
        return;
    readKeys();
    moveTo(int(m_rowids.size()) - 1);
}

// Searches only the rows that the filter and master let through, and takes the first match in the
// index order. When nothing matches, the cursor stays on its row, though a pending edit has
// already been settled.
bool TableCursor::locate(const QString &field, const QVariant &value)
{
    if (!isActive())
        return false;
    checkBrowseMode();
    const QString col = column(field);
    QVector<QVariant> params;
    QString where = whereClause(params);
    where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    const QVariant v = dbValue(value, true);
    // In SQL "= NULL" matches nothing, so a null value needs IS NULL and binds no parameter.
    if (v.isNull()) {
        where += col + QStringLiteral(" IS NULL");
    } else {
        where += col + QStringLiteral(" = ?");
        params.append(v);
    }
    QSqlQuery q = m_conn.run(QStringLiteral("SELECT rowid FROM ") + m_table + where + QStringLiteral(" ORDER BY ")
                                 + m_order + QStringLiteral(" LIMIT 1"),
                             params);
    if (!q.next())
        return false;
    const qint64 row = q.value(0).toLongLong();
    if (!m_keysRead) {
        placeOn(row);
        return true;
    }
    // With the list read, the move must go by position to keep m_pos and m_currentRow in step. A
    // row added by another statement since then is not in the list and counts as not found.
    const int idx = m_rowids.indexOf(row);
    if (idx < 0)
        return false;
    moveTo(idx);
    return true;
}

QVariant TableCursor::field(const QString &name) const
{
    const QString key = column(name).toLower();
    // A new row has only its buffer: a field not set yet reads as an invalid QVariant, not as the
    // value of the row the cursor stood on.
    if (m_state == Insert)
        return m_buffer.value(key);
    if (m_state == Edit) {
        const auto it = m_buffer.constFind(key);
        if (it != m_buffer.constEnd())
            return *it;
    }
    return m_current.value(key);
}

QString TableCursor::fieldText(const QString &name) const { return trimRight(field(name).toString()); }

int TableCursor::fieldInt(const QString &name) const { return field(name).toInt(); }

void TableCursor::setField(const QString &name, const QVariant &value)
{
    if (m_state != Edit && m_state != Insert)
        throw DbError(QStringLiteral("Table %1 is not in edit or insert mode").arg(m_table));
    // The value waits in the buffer until post(); the m_modified flag is what makes a later move
    // write it instead of dropping it.
    m_buffer.insert(column(name).toLower(), dbValue(value, true));
    m_modified = true;
}

QStringList TableCursor::fieldNames() const { return m_columns; }

bool TableCursor::hasField(const QString &name) const { return m_columnByLower.contains(name.toLower()); }

void TableCursor::append()
{
    if (!isActive())
        throw DbError(QStringLiteral("Table %1 is not open").arg(m_table));
    checkBrowseMode();
    m_buffer.clear();
    // The new row takes the master's key now, so it stays with this master row even if the master
    // moves before the post. Filling it does not count as a modification: a row with nothing else
    // set is dropped by checkBrowseMode().
    if (m_master && m_master->isActive() && !m_master->eof())
        m_buffer.insert(column(m_detailField).toLower(), dbValue(m_master->field(m_masterField), false));
    m_modified = false;
    m_state = Insert;
    notifyDetails();
}

void TableCursor::edit()
{
    if (!isActive())
        throw DbError(QStringLiteral("Table %1 is not open").arg(m_table));
    if (m_state == Edit || m_state == Insert)
        return;
    if (eof())
        throw DbError(QStringLiteral("Table %1 has no current row to edit").arg(m_table));
    m_buffer.clear();
    m_modified = false;
    m_state = Edit;
}

void TableCursor::post()
{
    if (m_state == Insert) {
        QStringList cols, marks;
        QVector<QVariant> params;
        for (const QString &c : std::as_const(m_columns)) {
            const auto it = m_buffer.constFind(c.toLower());
            // Columns never set are left out of the statement, so the table's own defaults apply
            // to them.
            if (it == m_buffer.constEnd())
                continue;
            cols.append(c);
            marks.append(QStringLiteral("?"));
            params.append(*it);
        }
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const QSqlQuery q = m_conn.run(sql, params);
        const qint64 written = q.lastInsertId().toLongLong();
        // Only reached when the INSERT succeeded; if it throws, the cursor stays in Insert with
        // its values still in the buffer.
        m_state = Browse;
        m_buffer.clear();
        m_modified = false;
        if (m_keysRead) {
            const int oldPos = m_pos;
            loadKeys();
            const int idx = m_rowids.indexOf(written);
            if (idx >= 0)
                m_pos = idx;
            else
                m_pos = m_rowids.isEmpty() ? -1 : qBound(0, oldPos, int(m_rowids.size()) - 1);
            m_currentRow = m_pos >= 0 ? m_rowids.at(m_pos) : -1;
        } else if (isVisible(written)) {
            m_currentRow = written;
        } else if (m_currentRow < 0 || !isVisible(m_currentRow)) {
            m_currentRow = firstRow();  // the row written lies outside the filter: stay where it was
        }
        loadCurrent();
        notifyDetails();
    } else if (m_state == Edit) {
        if (m_modified && !m_buffer.isEmpty()) {
            readKeys();  // a row that the change moves out of the set gives its place to the next
            QStringList sets;
            QVector<QVariant> params;
            for (const QString &c : std::as_const(m_columns)) {
                const auto it = m_buffer.constFind(c.toLower());
                if (it == m_buffer.constEnd())
                    continue;
                sets.append(c + QStringLiteral(" = ?"));
                params.append(*it);
            }
            params.append(rowId());
            m_conn.run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(m_table, sets.join(QStringLiteral(", "))),
                       params);
        }
        m_state = Browse;
        m_buffer.clear();
        m_modified = false;
        // The list was read before the UPDATE, so this takes the branch that keeps the place. A
        // row whose index field changed is followed to its new position.
        reload(true);
    }
}

void TableCursor::cancel()
{
    if (m_state != Edit && m_state != Insert)
        return;
    const bool inserting = m_state == Insert;
    m_state = Browse;
    m_buffer.clear();
    m_modified = false;
    // During an insert the details followed the new row's buffer; they must now return to the
    // current row, which m_currentRow and m_current kept throughout.
    if (inserting)
        notifyDetails();
}

void TableCursor::remove()
{
    if (!isActive())
        throw DbError(QStringLiteral("Table %1 is not open").arg(m_table));
    // A row not yet posted exists only in the buffer, so removing it means cancelling; nothing is
    // deleted from the table.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_state == Edit)
        cancel();
    if (eof())
        throw DbError(QStringLiteral("Table %1 has no current row to delete").arg(m_table));
    readKeys();  // the next row takes the deleted row's place
    m_conn.run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_table), {rowId()});
    const int oldPos = m_pos;
    loadKeys();
    // Deleting position 1 of 4 leaves the cursor at 1, on the former third row; deleting the last,
    // position 3, gives qMin(3, 2) = 2. An emptied set gives -1.
    m_pos = m_rowids.isEmpty() ? -1 : qMin(oldPos, int(m_rowids.size()) - 1);
    m_currentRow = m_pos >= 0 ? m_rowids.at(m_pos) : -1;
    loadCurrent();
    notifyDetails();
}
