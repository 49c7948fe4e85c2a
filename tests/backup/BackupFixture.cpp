/*
 * Fills a database with values that are hard to quote, lists its rows as text for comparison, and
 * breaks tables or files on purpose. Filling and listing both walk the table list of Tdm, so the
 * lists taken before and after a restore can be compared entry by entry. What goes into a column
 * is decided by the key sets first and by the declared SQL type after that. The file writers throw
 * when they fail, while ReadAll gives empty bytes. Page damage is done on the raw SQLite file and
 * needs the database closed.
 */
#include "tests/backup/BackupFixture.h"

#include "data/DataModuleUnit.h"
#include "data/Engine.h"
#include "data/EngineProbes.h"
#include "tests/support/TestHarness.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <stdexcept>

namespace {

// Keys are "table.column" with the column in lower case, the form FillEveryColumn builds. A column
// named here gets 0 or 1; one left out would be filled by its declared type.
const QSet<QString> kLogical = {"people_x.isprimary",   "tickle.completed",   "tickle.priority",  "tickle.usetime",
                                "tickle_type.istickle", "tickle_type.isgoal", "indicators.isgoal"};
// These columns get real dates as yyyy-MM-dd text. A date column missing here would fall through
// to the later tests and could end up with a sample text.
const QSet<QString> kDate = {"people_x.birthdate", "people_x.anniversary", "tickle.date",      "tickle.donedate",
                             "deadline.date",      "orders.date",          "productivity.date"};
const QSet<QString> kMemo = {"tickle.note", "deadline.note"};

// Text values in turn; none has trailing blanks (the program never stores them).
const QStringList kTexts = {
    QStringLiteral("O'Brien"),
    QStringLiteral("line one;\nline two;\r\nthird';"),
    QStringLiteral("'); DROP TABLE people; --"),
    QStringLiteral("Zoë Müller – 日本 €"),
    QStringLiteral("  leading blanks kept"),
    QStringLiteral("ATTACH DATABASE 'x.db' AS y;"),
    QStringLiteral("''"),
    QStringLiteral("tab\there, NULL, True, 12"),
};

}  // namespace

void FillEveryColumn(Connection &conn, int rows)
{
    Tdm probe;  // only for the table list
    // Runs on across rows and tables, so the sample texts are spread over all text columns instead
    // of starting again with the first one.
    int textIndex = 0;
    for (const QString &table : probe.TableNames) {
        // In the rows of table_info, field 1 is the column name and field 2 its declared type. The
        // type is put in upper case for the searches below.
        QSqlQuery info = conn.run(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        QStringList names, types;
        while (info.next()) {
            names << info.value(1).toString();
            types << info.value(2).toString().toUpper();
        }
        // Ends the open read before rows are inserted on the same connection.
        info.finish();
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        for (int r = 0; r < rows; ++r) {
            QVector<QVariant> values;
            for (int i = 0; i < names.size(); ++i) {
                const QString key = table + QLatin1Char('.') + names.at(i).toLower();
                // Ids start at 1000, clear of the small numbers that fixed rows such as group 0
                // use.
                const int n = 1000 + r;
                // The order of the tests matters: id and flags come before the INT test, which
                // would give them other numbers. With r = 1 and i = 3, a flag is 0, a date
                // 2004-05-11, an integer -1004 and an amount 1334.78. Days stay within 1 to 28, so
                // every month is valid.
                if (names.at(i) == QLatin1String("id"))
                    values << n;
                else if (kLogical.contains(key))
                    values << (r + i) % 2;
                else if (kDate.contains(key))
                    values
                        << QDate(2004, 1 + (r + i) % 12, 1 + (r * 7 + i) % 28).toString(QStringLiteral("yyyy-MM-dd"));
                else if (key == QLatin1String("tickle.time"))
                    values << QStringLiteral("%1:05:09").arg(8 + r, 2, 10, QLatin1Char('0'));
                else if (types.at(i).contains(QLatin1String("INT")))
                    values << (r % 2 ? -(n + i) : n + i);
                else if (types.at(i).contains(QLatin1String("REAL")))
                    values << double(123450 + r * 10025 + i) / 100.0;  // whole cents
                else if (kMemo.contains(key))
                    values << QStringLiteral("memo %1;\nwith 'quotes'; and\r\nbreaks").arg(r);
                else
                    values << kTexts.at(textIndex++ % kTexts.size()) + QString::number(r);
            }
            // Table and column names come from the schema.
            conn.run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
                         + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                     values);
        }
    }
}

QStringList AllRows(Tdm &db)
{
    QStringList out;
    for (const QString &table : db.TableNames) {
        QString columns = QStringLiteral("*");
        if (table == QLatin1String("groupmembers"))
            columns = QStringLiteral("group_id, contact_id");
        else if (table == QLatin1String("productivity"))
            columns = QStringLiteral("indicator_id, date, amount");
        else if (table == QLatin1String("order_item"))
            columns = QStringLiteral("order_id, item_id, qty, price, line");
        // ORDER BY rowid fixes an order that SQL otherwise leaves open, so two lists can be
        // compared by position. The table name in front tells apart equal rows of different
        // tables.
        for (const QString &row :
             SqlRows(db.AdsConnection1, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table
                                            + QStringLiteral(" ORDER BY rowid")))
            out << table + QLatin1Char(':') + row;
    }
    return out;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same result as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    // Opening for writing cuts an existing file to nothing first; the folder must already exist.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

namespace {

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int n)
{
    quint32 v = 0;
    // The uchar cast keeps bytes from 0x80 up from being sign-extended into the result. The bytes
    // 0x10 0x00 give 4096.
    for (int i = 0; i < n; ++i)
        v = (v << 8) | uchar(bytes.at(at + i));
    return v;
}

}  // namespace

void RefuseReads(const Connection &conn, const QString &table) { RefuseEngineReads(conn, table); }

void DamageLastPage(const QString &databasePath, int rootPage)
{
    QFile f(databasePath);
    if (!f.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open " + databasePath.toStdString());
    // An SQLite file starts with a 100-byte header that holds the page size in two bytes at offset
    // 16. 65536 does not fit there and is stored as 1.
    const QByteArray header = f.read(100);
    qint64 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // The root of a table of several pages is an interior page (type 5) whose right-most
    // child holds the last rows; a table of one page is damaged at its root.
    f.seek((rootPage - 1) * pageSize);
    // Twelve bytes reach from the page type at offset 0 to the right-most child's number at offset
    // 8. This holds for a root other than page 1, where the file header comes first; page 1
    // belongs to the schema table.
    const QByteArray root = f.read(12);
    // Pages are numbered from 1, hence the minus one in the seeks: with 4096-byte pages, page 3
    // starts at 8192.
    const qint64 page = root.at(0) == 5 ? bigEndian(root, 8, 4) : rootPage;
    f.seek((page - 1) * pageSize);
    // 0xff is no valid page type, so the engine rejects the page as soon as it reads it.
    if (f.write(QByteArray(pageSize, '\xff')) != pageSize)
        throw std::runtime_error("cannot damage " + databasePath.toStdString());
}
