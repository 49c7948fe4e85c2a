#pragma once
// A database in which every column of every backed-up table holds a value, with text that
// tries hard to break a script: quotes, ";" at line ends, line breaks, SQL and non-ASCII.
#include <QString>
#include <QStringList>

class Connection;
class Tdm;

// Adds `rows` rows to each backed-up table (ids from 1000 on), every column set.
void FillEveryColumn(Connection &conn, int rows = 3);

// Every row of every backed-up table as text, in stored order, without the engine-assigned
// ids of groupmembers, productivity and order_item (a restore gives those new values).
QStringList AllRows(Tdm &db);

// Makes a table unreadable on a connection: an engine hook refuses every read of it, so a
// statement that selects from it fails to prepare. Lasts as long as the connection.
void RefuseReads(const Connection &conn, const QString &table);
// Damages a table in a closed database file: the last page of the table's rows is
// overwritten, so a read of the table breaks off part way with the engine's "malformed"
// error. rootPage is the table's root page (sqlite_master.rootpage), read before closing.
void DamageLastPage(const QString &databasePath, int rootPage);

// The file's bytes.
QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);
