// The restore: a backup script's rows replace the content of the database, all or nothing.
#include "backup/BackupScript.h"
#include "data/DataModuleUnit.h"
#include "data/DerivedTables.h"
#include "backup/EndMark.h"
#include "data/PlanStore.h"
#include "data/Engine.h"
#include "data/EngineRows.h"
#include "backup/ScriptColumns.h"
#include "backup/ScriptStatements.h"
#include "app/Trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <optional>
#include <memory>

using namespace BackupDetail;

namespace {

// "M/d/yyyy" (the form backups write) as the stored "yyyy-MM-dd"; false when the text has
// another shape, which the general date reading then handles.
bool quickScriptDate(QByteArrayView s, QByteArray &out)
{
    const qsizetype a = s.indexOf('/');
    const qsizetype b = a < 0 ? -1 : s.indexOf('/', a + 1);
    if (b < 0 || s.size() - b - 1 != 4 || s[0] == '0' || s[a + 1] == '0')
        return false;
    const int m = a > 2 ? -1 : digitsAt(s, 0, a);
    const int d = b - a - 1 > 2 ? -1 : digitsAt(s, a + 1, b - a - 1);
    int y = digitsAt(s, b + 1, 4);
    if (m < 0 || d < 0 || y < 0 || !QDate(y, m, d).isValid())
        return false;
    out.resize(10);
    char *o = out.data();
    for (int i = 3; i >= 0; --i, y /= 10)
        o[i] = char('0' + y % 10);
    o[4] = o[7] = '-';
    o[5] = char('0' + m / 10);
    o[6] = char('0' + m % 10);
    o[8] = char('0' + d / 10);
    o[9] = char('0' + d % 10);
    return true;
}

// Raised when the engine fails on something other than a row: the restore stops and rolls back.
struct RestoreAbort {
    QString text;
};

// What the restore knows about a table of the backup list.
struct TargetTable {
    QString name;
    QHash<QByteArray, int> columnIndex;  // lower-case name -> index into columns
    QVector<Column> columns;
};

// The insert for one statement head ("INSERT INTO t (a,b,...)"): the target columns in the
// order of the head, and the prepared statement that binds them.
struct Shape {
    QVector<Kind> kinds;
    std::shared_ptr<EngineBulk> insert;
};

// Checks statements and inserts their rows through prepared statements of the engine itself:
// one per distinct statement head, so a script of a million rows of a few tables parses its
// heads a few times and binds values straight from the script's bytes.
class ScriptRunner {
public:
    explicit ScriptRunner(Tdm &db)
    {
        if (!db.AdsConnection1.isOpen())
            throw RestoreAbort{QStringLiteral("The database is not open.")};
        m_conn = &db.AdsConnection1;
        for (const QString &t : db.TableNames) {
            TargetTable target;
            target.name = t;
            target.columns = tableColumns(db.AdsConnection1, t);
            if (target.columns.isEmpty())
                continue;  // a table of the list that this database does not have
            for (int i = 0; i < target.columns.size(); ++i)
                target.columnIndex.insert(target.columns.at(i).name.toLower().toLatin1(), i);
            m_tables.insert(t.toLower().toLatin1(), target);
        }
    }
    ~ScriptRunner() { finish(); }
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    // The table of the backup list that a statement's head names, in lower case; empty when
    // it names none (or is no statement of the backup's form).
    QByteArray tableOf(QByteArrayView bytes)
    {
        StatementParser parser(bytes);
        QByteArrayView table;
        if (!parser.target(table))
            return QByteArray();
        // Rows of one table come in long runs: the last answer is kept.
        if (table != m_lastTableAsWritten) {
            m_lastTableAsWritten = table.toByteArray();
            const QByteArray name = m_lastTableAsWritten.toLower();
            m_lastTable = m_tables.contains(name) ? name : QByteArray();
        }
        return m_lastTable;
    }

    // Checks one statement and binds its values; returns the insert to step, or nullptr when
    // the statement is refused (reason() then says why).
    EngineBulk *check(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return refuse(QStringLiteral("not a row of a backup"));
        // The head ends at the first ")": names and keywords cannot hold one.
        const qsizetype close = bytes.indexOf(')');
        if (close < 0)
            return refuse(QStringLiteral("not a row of a backup"));
        const QByteArray head = QByteArray::fromRawData(bytes.data(), close + 1);
        const Shape *shape = nullptr;
        const auto known = m_shapes.constFind(head);
        if (known != m_shapes.constEnd())
            shape = &*known;
        else if (!(shape = addShape(bytes, close + 1)))
            return nullptr;

        StatementParser parser(bytes);
        parser.seek(close + 1);
        if (!parser.valuesStart())
            return refuse(QStringLiteral("not a row of a backup"));
        const bool utf8 = isUtf8(bytes);
        for (int i = 0; i < shape->kinds.size(); ++i) {
            Literal l;
            if ((i > 0 && !parser.symbol(',')) || !parser.literal(l))
                return refuse(QStringLiteral("its values do not match its columns"));
            if (!bind(*shape->insert, i + 1, l, shape->kinds.at(i), utf8))
                throw RestoreAbort{shape->insert->errorText()};
        }
        return parser.end() ? shape->insert.get() : refuse(QStringLiteral("its values do not match its columns"));
    }

    // Inserts a checked row; false when the database refuses the row (counted as failed).
    // Throws RestoreAbort when the failure is not the row's own.
    bool insert(EngineBulk &row)
    {
        // Errors of the row itself (duplicate key, datatype mismatch, too big) count the row
        // as failed; any other ends the restore.
        switch (row.run()) {
        case EngineBulk::Done: return true;
        case EngineBulk::Refused: m_reason = row.runError(); return false;
        case EngineBulk::Failed: break;
        }
        throw RestoreAbort{row.runError()};
    }

    // Why the last statement was refused.
    QString reason() const { return m_reason; }

    void finish() { m_shapes.clear(); }

private:
    const Connection *m_conn = nullptr;
    QHash<QByteArray, TargetTable> m_tables;
    QHash<QByteArray, Shape> m_shapes;  // statement head as written -> its insert
    QByteArray m_text;                  // scratch for converted text values
    QString m_reason;
    QByteArray m_lastTableAsWritten, m_lastTable;  // tableOf's last answer

    EngineBulk *refuse(const QString &reason)
    {
        m_reason = reason;
        return nullptr;
    }

    // Parses and checks a head not seen before; nullptr when it is refused.
    const Shape *addShape(QByteArrayView bytes, qsizetype headLength)
    {
        StatementParser parser(bytes);
        QByteArrayView tableName;
        QVarLengthArray<QByteArrayView, 64> names;
        if (!parser.header(tableName, names) || parser.pos() != headLength) {
            refuse(QStringLiteral("not a row of a backup"));
            return nullptr;
        }
        const auto t = m_tables.constFind(tableName.toByteArray().toLower());
        if (t == m_tables.constEnd()) {
            refuse(QStringLiteral("no table %1 to restore into").arg(QString::fromUtf8(tableName)));
            return nullptr;
        }
        Shape shape;
        QVarLengthArray<bool, 128> seen(t->columns.size(), false);
        QStringList columns, marks;
        for (const QByteArrayView name : names) {
            const auto c = t->columnIndex.constFind(name.toByteArray().toLower());
            if (c == t->columnIndex.constEnd()) {
                refuse(QStringLiteral("table %1 has no column %2").arg(t->name, QString::fromUtf8(name)));
                return nullptr;
            }
            if (seen[*c]) {
                refuse(QStringLiteral("column %1 named twice").arg(QString::fromUtf8(name)));
                return nullptr;
            }
            seen[*c] = true;
            shape.kinds.append(t->columns.at(*c).kind);
            // Table and column names are the schema's own spellings, never the script's text.
            columns.append(t->columns.at(*c).name);
            marks.append(QStringLiteral("?"));
        }
        const QString sql = QStringLiteral("INSERT INTO ") + t->name + QStringLiteral(" (")
                            + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                            + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        try {
            shape.insert = std::make_shared<EngineBulk>(*m_conn, sql);
        } catch (const DbError &e) {
            throw RestoreAbort{e.text()};
        }
        // Heads differ only in their blanks and letter case; a script with endless variations
        // must not hold endless statements.
        if (m_shapes.size() >= 256)
            finish();
        return &*m_shapes.insert(QByteArray(bytes.data(), headLength), shape);
    }

    // Binds a literal in the stored form of its column: 'M/d/yyyy' dates as "yyyy-MM-dd",
    // times as "HH:mm:ss", True/False as 1/0, numbers as integers when they have no point.
    bool bind(EngineBulk &stmt, int index, const Literal &l, Kind kind, bool utf8)
    {
        switch (l.type) {
        case Literal::Null: return stmt.bindNull(index);
        case Literal::Boolean: return stmt.bindInteger(index, l.flag ? 1 : 0);
        case Literal::Number: {
            const char *b = l.p;
            const char *e = l.p + l.n;
            if (*b == '+')
                ++b;
            if (!std::any_of(b, e, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
                qint64 n = 0;
                const auto [end, ec] = std::from_chars(b, e, n);
                if (ec == std::errc() && end == e)
                    return stmt.bindInteger(index, n);
            }
            double d = 0;
            const auto [end, ec] = std::from_chars(b, e, d);
            if (ec != std::errc() || end != e)
                d = QByteArray(b, e - b).toDouble();  // out of range: the library's own answer
            return stmt.bindReal(index, d);
        }
        case Literal::Text: break;
        }
        // The text with its quotes undoubled, as UTF-8. Text that needs no change is bound in
        // place: the statement's bytes outlive the step that reads them, and every step
        // follows a check that bound all of the statement's values anew.
        QByteArrayView text(l.p, l.n);
        bool inPlace = true;
        if (l.doubledQuotes || !utf8) {
            inPlace = false;
            m_text.resize(0);
            for (qsizetype i = 0; i < l.n; ++i) {
                m_text.append(l.p[i]);
                if (l.p[i] == '\'')
                    ++i;
            }
            if (!utf8)
                m_text = fromCp1252(m_text.constData(), m_text.size()).toUtf8();
            text = m_text;
        }
        QByteArray converted;
        if (kind == Kind::Date) {
            if (!quickScriptDate(text, converted)) {
                const QDate d = QDate::fromString(QString::fromUtf8(text), QStringLiteral("M/d/yyyy"));
                if (d.isValid())
                    converted = dateToDb(d).toUtf8();
            }
        } else if (kind == Kind::Time && !isTimeOfDay(text)) {
            const QTime t = timeFromDb(QString::fromUtf8(text));
            if (t.isValid())
                converted = timeToDb(t).toUtf8();
        }
        if (!converted.isEmpty()) {
            text = converted;
            inPlace = false;
        }
        return stmt.bindText(index, text, inPlace);
    }
};

// Drops the indexes of the backup's tables that no row can violate (not unique, not the
// primary key's) and returns the statements that create them again. Built once over complete
// tables they cost a fraction of keeping them up to date row by row.
QStringList dropSecondaryIndexes(Tdm &db)
{
    QStringList drops, creates;
    {
        QSqlQuery q = db.AdsConnection1.run(
            QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        while (q.next()) {
            const QString sql = q.value(2).toString();
            const bool listed = std::any_of(db.TableNames.begin(), db.TableNames.end(), [&](const QString &t) {
                return t.compare(q.value(1).toString(), Qt::CaseInsensitive) == 0;
            });
            if (!listed || sql.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive))
                continue;
            QString name = q.value(0).toString();
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            drops.append(QStringLiteral("DROP INDEX \"") + name + QLatin1Char('"'));
            creates.append(sql);
        }
    }
    for (const QString &drop : std::as_const(drops))
        db.AdsConnection1.run(drop);
    return creates;
}

void refreshCursors(Tdm &db)
{
    TableCursor *cursors[] = {
        &db.dmTPeople,   &db.dmTTitle,          &db.dmtTickle,       &db.dmTTicklesByContactID, &db.dmTTickleTypes,
        &db.dmTDeadline, &db.dmTDeadlineStatus, &db.dmTGroupMembers, &db.dmTProductivity,       &db.dmTOrder,
        &db.dmTItem};
    for (TableCursor *c : cursors) {
        try {
            if (c->isActive())
                c->refresh();
        } catch (const DbError &) {
            // A cursor that cannot re-read shows its old rows until its next move.
        }
    }
    try {
        if (db.dmTCompletedTickles.isActive())
            db.RefreshCompletedTickles();
    } catch (const DbError &) {
    }
}

// What a first pass over a script finds, before anything is changed.
struct Survey {
    int statements = 0;
    QHash<QByteArray, qint64> rows;  // rows per table of the backup list (lower-case name)
    std::optional<RowTally> mark;    // the end mark, when it is the script's last line
    bool restorable = false;         // at least one row would go in

    RowTally tally(const QStringList &tableOrder) const
    {
        RowTally out;
        for (const QString &t : tableOrder)
            out.add(t, rows.value(t.toLower().toLatin1()));
        return out;
    }
};

QString refusedRowsQuestion(const RestoreResult &r, const QString &firstReason)
{
    return QStringLiteral("%1 of the %2 rows in this backup file could not be restored (the first: %3).\r\n"
                          "Yes finishes the restore without them; No undoes the restore and leaves the "
                          "database as it was.\r\n\r\nFinish the restore?")
        .arg(r.failed)
        .arg(r.statements)
        .arg(firstReason);
}

// The tables of the backup list in the user's words.
QString tableInWords(const QString &table)
{
    static const QHash<QString, QString> words = {{QStringLiteral("people"), QStringLiteral("contacts")},
                                                  {QStringLiteral("people_x"), QStringLiteral("profiles")},
                                                  {QStringLiteral("tickle"), QStringLiteral("activities")},
                                                  {QStringLiteral("deadline"), QStringLiteral("deadlines")},
                                                  {QStringLiteral("tickle_type"), QStringLiteral("activity types")},
                                                  {QStringLiteral("groups"), QStringLiteral("groups")},
                                                  {QStringLiteral("item"), QStringLiteral("products")},
                                                  {QStringLiteral("orders"), QStringLiteral("orders")},
                                                  {QStringLiteral("groupmembers"), QStringLiteral("group memberships")},
                                                  {QStringLiteral("dstatus"), QStringLiteral("deadline states")},
                                                  {QStringLiteral("productivity"), QStringLiteral("productivity")},
                                                  {QStringLiteral("indicators"), QStringLiteral("indicators")},
                                                  {QStringLiteral("order_item"), QStringLiteral("order items")}};
    return words.value(table.toLower(), table);
}

// The rows the program relies on, whatever the script held: group 0 "All" holding every
// contact, the owner (contact 1) when there are contacts, the seed groups when the script
// held no group at all, and the seed rows of a lookup table the script held no row of.
void restoreFixedRows(Tdm &db)
{
    Connection &c = db.AdsConnection1;
    const auto count = [&](const char *sql) {
        QSqlQuery q = c.run(QString::fromLatin1(sql));
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    if (count("SELECT COUNT(*) FROM groups") == 0) {
        c.run(QStringLiteral("INSERT INTO groups (id, name) VALUES (1, 'Customers')"));
        c.run(QStringLiteral("INSERT INTO groups (id, name) VALUES (2, 'Prospects')"));
    }
    if (count("SELECT COUNT(*) FROM groups WHERE id = 0") == 0)
        c.run(QStringLiteral("INSERT INTO groups (id, name) VALUES (0, 'All')"));
    if (count("SELECT COUNT(*) FROM people") > 0 && count("SELECT COUNT(*) FROM people WHERE id = 1") == 0)
        c.run(QStringLiteral("INSERT INTO people (id) VALUES (1)"));
    c.run(
        QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) SELECT 0, p.id FROM people p "
                       "WHERE NOT EXISTS (SELECT 1 FROM groupmembers m WHERE m.group_id = 0 AND m.contact_id = p.id)"));
    // A lookup table the script held rows of keeps them as they were.
    if (count("SELECT COUNT(*) FROM dstatus") == 0)
        db.SeedDeadlineStatus();
    if (count("SELECT COUNT(*) FROM indicators") == 0)
        db.SeedIndicators();
    if (count("SELECT COUNT(*) FROM tickle_type") == 0)
        db.SeedTickleTypes();
}

}  // namespace

QString RestoredText(const RestoreResult &result, const QString &path)
{
    if (!result.incomplete)
        return QStringLiteral("Restored ") + path;
    QString text = QStringLiteral("Restored %1 %2 from %3.")
                       .arg(result.contacts)
                       .arg(result.contacts == 1 ? QStringLiteral("contact") : QStringLiteral("contacts"), path);
    if (!result.missing.isEmpty()) {
        QString missing = result.missing.join(QStringLiteral(", "));
        missing[0] = missing.at(0).toUpper();
        text += QStringLiteral("\r\n") + missing
                + (result.missing.size() == 1 ? QStringLiteral(" was") : QStringLiteral(" were"))
                + QStringLiteral(" not in the file.");
    }
    return text;
}

// ---------------------------------------------------------------------------------------

void ClearAllTables(Tdm &db)
{
    static const char *const kOrder[] = {"groups",      "tickle_type",    "dstatus",      "people",       "people_x",
                                         "tickle",      "orders",         "deadline",     "groupmembers", "item",
                                         "order_item",  "indicators",     "productivity", "plans",        "plansteps",
                                         "planruns",    "planactivities", "keepintouch",  "greetings",    "parties",
                                         "partyguests", "partyorders"};
    {
        TransactionGuard guard(db.AdsConnection1);
        for (const char *t : kOrder)
            db.AdsConnection1.run(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db.UpdateLastValues();
        guard.commit();
    }
    refreshCursors(db);
}

RestoreResult RunBackupScript(Tdm &db, const QString &path, const BackupProgress &progress,
                              const RestoreConfirm &confirm)
{
    RestoreResult result;
    qint64 size = 0;
    bool trailing = false;
    try {
        ScriptRunner runner(db);

        // First pass, changing nothing: what the script holds, its end mark, and whether it
        // has a restorable row at all.
        Survey survey;
        QCryptographicHash surveyDigest(QCryptographicHash::Sha256);
        ScriptEvents surveyEvents;
        surveyEvents.digest = &surveyDigest;
        surveyEvents.statement = [&](QByteArrayView s, qint64 offset) {
            ++survey.statements;
            survey.mark.reset();  // the mark counts only as the script's last line
            const QByteArray table = runner.tableOf(s);
            if (!table.isEmpty())
                ++survey.rows[table];
            if (!survey.restorable)
                survey.restorable = runner.check(s) != nullptr;
            if (progress && survey.statements % 4096 == 0)
                progress(offset, 2 * size);
            return true;
        };
        surveyEvents.comment = [&](QByteArrayView line) { survey.mark = ParseEndMark(line); };
        if (!forEachStatement(path, surveyEvents, size, trailing, result.error))
            return result;
        if (trailing)
            survey.mark.reset();
        if (!survey.restorable) {
            // Count what was there, for the caller's message and the trace.
            ScriptEvents count;
            count.statement = [&](QByteArrayView s, qint64) {
                ++result.statements;
                ++result.failed;
                TraceDetail(traceText(s));
                return true;
            };
            forEachStatement(path, count, size, trailing, result.error);
            return result;
        }
        // A script that may lack rows (no end mark, or one that does not match) replaces the
        // database only when the user says so, and is asked before anything is emptied.
        const QString incomplete = IncompleteScriptQuestion(survey.mark, survey.tally(db.TableNames), db.TableNames);
        if (!incomplete.isEmpty()) {
            result.incomplete = true;
            TraceFlow(QStringLiteral("restore: ") + path + QStringLiteral(" may be incomplete"));
            if (confirm && !confirm(incomplete)) {
                result.statements = survey.statements;
                result.declined = true;
                return result;
            }
        }

        {
            TransactionGuard guard(db.AdsConnection1);
            // The derived tables' triggers and the secondary indexes are set aside before the
            // tables are emptied, so that emptying clears each table whole instead of row by
            // row, and the rows go in without a trigger or an index to keep per row. All of it
            // comes back before the commit; a rollback brings back the old state as it was.
            DerivedTablesSuspended derived(db.AdsConnection1);
            const QStringList indexes = dropSecondaryIndexes(db);
            ClearAllTables(db);
            qint64 lastReport = 0;
            QString firstReason;
            QCryptographicHash insertDigest(QCryptographicHash::Sha256);
            ScriptEvents insertEvents;
            insertEvents.digest = &insertDigest;
            insertEvents.statement = [&](QByteArrayView s, qint64 offset) {
                ++result.statements;
                EngineBulk *row = runner.check(s);
                if (row && runner.insert(*row)) {
                    ++result.restored;
                } else {
                    ++result.failed;
                    if (firstReason.isEmpty())
                        firstReason = runner.reason();
                    TraceDetail(traceText(s));
                }
                if (progress && offset - lastReport >= (1 << 20)) {
                    lastReport = offset;
                    progress(size + offset, 2 * size);
                }
                return true;
            };
            const bool read = forEachStatement(path, insertEvents, size, trailing, result.error);
            runner.finish();
            if (read && insertDigest.result() != surveyDigest.result()) {
                // What was checked is not what was read: the file changed between the passes.
                result.ok = false;
                result.restored = 0;
                result.error = path
                               + QStringLiteral(": the file changed while it was being restored. Nothing was "
                                                "restored; the database holds what it held before.");
            } else if (!read || result.restored == 0) {
                result.ok = false;
            } else if (result.failed > 0 && confirm && !confirm(refusedRowsQuestion(result, firstReason))) {
                // Rows that were refused are lost only when the user lets them go: asked before
                // the commit, so that No leaves the database as it was.
                result.undone = true;
                result.restored = 0;
            } else {
                // A script written before the follow-up plans holds none of their tables: the
                // plans and greetings that come with the program go back in, as a new
                // database has them.
                if (!survey.rows.contains("plans")
                    && !(survey.mark && survey.mark->contains(QStringLiteral("plans")))) {
                    Query presets(db.AdsConnection1);
                    presets.executeScript(PlanPresets());
                }
                for (const QString &create : indexes)
                    db.AdsConnection1.run(create);
                derived.finish();
                if (result.incomplete)
                    restoreFixedRows(db);
                db.RemoveDuplicateMemberships();
                db.UpdateLastValues();
                guard.commit();
                result.ok = true;
                for (const QString &t : db.TableNames)
                    if (survey.rows.value(t.toLower().toLatin1()) == 0)
                        result.missing << tableInWords(t);
                QSqlQuery q = db.AdsConnection1.run(QStringLiteral("SELECT COUNT(*) FROM people"));
                result.contacts = q.next() ? q.value(0).toInt() : 0;
            }
        }  // without the commit, the guard rolls everything back here
    } catch (const RestoreAbort &e) {
        result.ok = false;
        result.restored = 0;
        result.error = e.text;
    } catch (const DbError &e) {
        result.ok = false;
        result.restored = 0;
        result.error = e.text();
    }
    refreshCursors(db);
    if (progress)
        progress(size, size);
    return result;
}

QString FindSafetyBackup(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &n : names) {
        if (n.compare(QLatin1String("newbackup.sql"), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    }
    return QString();
}
