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

// The file's bytes.
QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);
