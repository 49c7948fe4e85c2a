#pragma once
// Writes of the contact editor and reads of the Relationships tab that need no window.
#include <QString>
#include <QVector>

#include <limits>

class Tdm;

// Deletes a contact with everything that hangs on it (memberships, activities and notes,
// orders with their lines, the sponsor references to it, both profile rows and the contact
// row) in one transaction: all of it or, on an error, nothing. Throws DbError.
void DeleteContactRecord(Tdm &dm, int id);

// One level of a downline: a contact that the sponsor brought in, as "last,first", with the
// number of contacts it sponsors in turn.
struct DownlineEntry {
    QString text;
    int id = 0;
    int count = 0;
};
// The contacts that id sponsors, in id order (the order the sponsor index gives), with
// their own counts: one query for the whole level, each count read from the sponsor
// index. With a limit (>= 0): at most that many, those whose ids follow afterId, so a long
// level is read a page at a time. Empty on an engine error.
QVector<DownlineEntry> ReadDownlineLevel(Tdm &dm, int id, qint64 afterId = std::numeric_limits<qint64>::min(),
                                         int limit = -1);
