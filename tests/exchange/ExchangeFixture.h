#pragma once
// Small helpers of the exchange tests: rows written from column maps, and python3 with the
// independent readers found at run time.
#include "data/Engine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantMap>

// A column map written inline: Map({{"fname", "Ann"}, {"lname", "Lee"}}).
inline QVariantMap Map(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QLatin1String(k), v);
    return m;
}

inline void InsertRow(const Connection &conn, const QString &table, const QVariantMap &row)
{
    QStringList marks;
    QVector<QVariant> values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    conn.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
}

// A contact with its two profile rows (profile ids 10 * id and 10 * id + 1) and its
// memberships of "All" and of group.
inline void AddContact(const Connection &conn, int id, const QVariantMap &people, const QVariantMap &primary = {},
                       const QVariantMap &secondary = {}, int group = 0)
{
    QVariantMap p = people;
    p.insert(QStringLiteral("id"), id);
    InsertRow(conn, QStringLiteral("people"), p);
    QVariantMap x1 = primary, x2 = secondary;
    x1.insert(QStringLiteral("id"), id * 10);
    x1.insert(QStringLiteral("people_id"), id);
    x1.insert(QStringLiteral("isPrimary"), 1);
    x2.insert(QStringLiteral("id"), id * 10 + 1);
    x2.insert(QStringLiteral("people_id"), id);
    x2.insert(QStringLiteral("isPrimary"), 0);
    InsertRow(conn, QStringLiteral("people_x"), x1);
    InsertRow(conn, QStringLiteral("people_x"), x2);
    conn.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, ?)"), {id});
    if (group > 0)
        conn.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (?, ?)"), {group, id});
}

// The python3 that can import module: Debian's first (the packages live there), then the
// one on the PATH. Empty when there is none.
inline QString PythonWith(const QString &module)
{
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates.append(onPath);
    for (const QString &python : candidates) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// Runs a python script with arguments; its standard output, or the error text.
inline QByteArray RunPython(const QString &python, const QString &script, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return p.readAllStandardOutput();
}
