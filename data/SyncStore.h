#pragma once
// The rows the phone sync reads and writes: the contacts' fields it carries, and its own
// state beside them (the address books, each resource's last server text and ETag, the
// conflicts kept for the user). Each write that follows a server resource changes the
// contact and the resource's state in one transaction, so a kill never leaves one without
// the other. Works on a connection of its own (the sync runs on its own thread). Throws
// DbError.
#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

class Connection;

using SyncFields = QMap<QString, QString>;  // field name -> value

struct SyncContactRow {
    int id = 0;
    SyncFields fields;  // every field of SyncStore::FieldNames(), line breaks as "\n"
    QString stamp;      // when the contact last changed (UTC, ISO 8601), empty when unknown
};

struct SyncItemRow {
    QString href;  // path of the resource, percent-decoded
    int contactId = 0;
    QString etag;
    QString card;       // the server's text as last synced
    QString fieldHash;  // the hash of the contact's fields as last synced
};

struct SyncConflictRow {
    int id = 0;
    int contactId = 0;
    QString contactName;
    QString field;
    QString kept;      // the value the contact holds now
    QString other;     // the value that lost
    QString lostSide;  // "phone" or "desktop"
    QString noted;     // UTC, ISO 8601
};

class SyncStore {
public:
    explicit SyncStore(Connection &conn);
    // The fields carried by the sync, in a fixed order (people columns as named; the two
    // personal profiles as "x1_..." and "x2_...").
    static const QStringList &FieldNames();

    // The contacts in scope: every contact for group 0 ("All"), else the group's members.
    QVector<SyncContactRow> readContacts(int groupId);
    // One contact (id 0 in the row when it is gone).
    SyncContactRow readContact(int id);
    // The hash of fields (told apart from the hash kept at the last sync: changed here).
    static QString FieldsHash(const SyncFields &fields);
    bool contactExists(int id);

    // The book's key (made on first use) and its sync token.
    int bookId(const QString &url);
    QString syncToken(int bookId);
    void setSyncToken(int bookId, const QString &token);
    QHash<QString, SyncItemRow> items(int bookId);

    // The resource's state alone (the contact is as the server has it already).
    void saveItem(int bookId, const SyncItemRow &item);
    // A contact changed or made from the server, with its resource's state; a new contact
    // (contactId 0) joins "All" and groupId. Returns the contact's key.
    int applyRemote(int bookId, SyncItemRow item, const SyncFields &fields, int groupId,
                    const QVector<SyncConflictRow> &conflicts = {});
    // The contact deleted on the phone: the contact and its state go together.
    void deleteLocal(int bookId, const QString &href, int contactId);
    void removeItem(int bookId, const QString &href);

    void addConflict(int contactId, const QString &field, const QString &kept, const QString &other,
                     const QString &lostSide);
    QVector<SyncConflictRow> conflicts();
    // Puts the value that lost back into the contact and drops the conflict.
    void swapBack(int conflictId);
    void dropConflict(int conflictId);

private:
    Connection &m_conn;
    int nextValue(const QString &table);
    void writeFields(int contactId, const SyncFields &fields);
    QVector<SyncContactRow> read(const QString &where, const QVector<QVariant> &params);
};
