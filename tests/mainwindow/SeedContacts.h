#pragma once
// Writes a few named contacts straight into a program folder's database, for the tests of
// the windows that browse them.
#include "data/DataModuleUnit.h"
#include <QList>
#include <QString>

struct SeedContact {
    int id;
    QString first;
    QString last;
    int sponsor = 0;
    QList<int> groups = {0};
    QString work1Company = QString();
};

inline void SeedContacts(const QString &databasePath, const QList<SeedContact> &contacts)
{
    Tdm local;
    local.Connect(databasePath);
    Query &q = local.dmQuery1;
    for (const SeedContact &c : contacts) {
        q.setSql(QStringLiteral("INSERT INTO people (id, c1_fname, c1_lname, sponsor_id, "
                                "work1_company_name) VALUES (?, ?, ?, ?, ?)"));
        q.addParam(c.id);
        q.addParam(c.first);
        q.addParam(c.last);
        q.addParam(c.sponsor);
        q.addParam(c.work1Company);
        q.execute();
        for (int g : c.groups)
            local.AddGroupMember(c.id, g);
    }
    local.UpdateLastValues();
}

// The first value of a query on a program folder's database, as a number.
inline int CountRows(const QString &databasePath, const QString &sql)
{
    Tdm local;
    local.Connect(databasePath);
    local.dmQuery1.setSql(sql);
    local.dmQuery1.open();
    return local.dmQuery1.value(0).toInt();
}
