#pragma once
// What the backup writer and the restore share: the columns a backup holds for each table,
// and the kind of value each column stores.
// Internal to backup/.
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QVector>

class Connection;

namespace BackupDetail {

enum class Kind { Integer, Number, Text, Memo, Date, Time, Logical };

// Kinds of the columns whose storage does not tell them (dates, times and flags are stored
// as text and integers). Every other column takes its kind from its declared type.
Kind columnKind(const QString &table, const QString &column, const QString &declType);

struct Column {
    QString name;  // as the schema spells it
    Kind kind;
};

// The columns of a table in the table's order; empty when the table does not exist.
// Throws DbError.
QVector<Column> tableColumns(const Connection &conn, const QString &table);
// The columns a backup writes for a table, in the table's own order. Throws DbError.
QVector<Column> backupColumns(const Connection &conn, const QString &table);

// Digits at s[from, from + n) as a number, or -1 (also when n is 0).
int digitsAt(QByteArrayView s, qsizetype from, qsizetype n);
// "HH:mm:ss" that is a valid time of day (the stored form and the script's form of a time).
bool isTimeOfDay(QByteArrayView s);

// Backups and their work files hold customer data: readable by their owner only.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace BackupDetail
