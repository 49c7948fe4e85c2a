#pragma once
// Which contacts an export or a search covers: one contact, or the members of a group
// (group 0 "All" is every contact).
#include <QString>
#include <QVector>
#include <QVariant>

struct ContactScope {
    enum Kind { OneContact, Group };
    Kind kind = Group;
    int id = 0;  // the contact's or the group's id

    // A condition on the people table (aliased "p") and its parameters.
    QString condition(QVector<QVariant> &params) const;
};

class Connection;
// The number of contacts in the scope. Throws DbError.
qint64 CountContacts(const Connection &conn, const ContactScope &scope);
