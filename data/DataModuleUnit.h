#pragma once
// The data module of the main database: the connection to "five.add", the shared table
// cursors and work queries, and the operations on identifiers, seed rows, contacts and
// groups. Read operations return their empty result on engine errors; writes throw DbError.
#include "data/DataStamp.h"
#include "data/Engine.h"
#include "data/TickleStore.h"
#include <QPair>
#include <QStringList>
#include <QVector>
#include <memory>

using IdList = QVector<QPair<QString, int>>;  // (text, id) in order

class Tdm {
public:
    // Creates the module with its connection closed. Traces "start dm create".
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Connects to the database file (must exist). Throws DbError, also when the file's
    // schema version is newer than this program understands or the file holds no Vantorel
    // tables. An older schema is upgraded in one transaction.
    void Connect(const QString &path);
    bool Connected() const;
    // Opens the shared cursors and queries in the start-up order. Throws DbError.
    void OpenTables();

    Connection AdsConnection1;
    Query dmQuery1, dmQuery2, AdsQuery_Tickle;
    TableCursor dmTPeople;    // people, index id; the current-contact cursor
    TableCursor dmTPeopleX1;  // people_x, primary row of the current contact
    TableCursor dmTPeopleX2;  // people_x, secondary row of the current contact
    TableCursor dmTTitle;     // title_type, index id
    TableCursor dmtTickle;    // tickle, index id
    TableCursor dmTTicklesByContactID;
    TableCursor dmTCompletedTickles;  // today's completed activities (not priority notes)
    TableCursor dmTTickleTypes;       // tickle_type, filter isTickle
    Query dmQPeople2;                 // sponsor lookup list (id, fullname), by last and first name;
                                      // read with ReadSponsorList
    TableCursor dmTDeadline;
    TableCursor dmTDeadlineStatus;
    TableCursor dmTGroupMembers;
    TableCursor dmTProductivity;
    TableCursor dmTOrder;
    TableCursor dmTItem;
    Query Qry_OrderItems, Qry_Search;

    const QStringList TableNames;  // the 22 user tables in backup order

    // Identifiers and seed rows.
    int NextValue(const QString &tableName);
    void UpdateLastValues();
    void SeedDeadlineStatus();
    void SeedIndicators();
    void SeedTickleTypes();
    void ShiftTickleTypes();

    // Sets the day of dmTCompletedTickles to Clock::today() and re-reads it (its filter
    // holds the day as a constant; call this when the day may have changed).
    void RefreshCompletedTickles();

    // Contact queries by id.
    QString GetFirstName(int id);
    QString GetLastName(int id);
    QString GetContactName(int id);
    QString GetFullName(int id);
    QString GetTitle(int id);
    QString GetHomeEmail(int id);
    void GetHomeHtml(int id, QStringList &lines);
    void GetInvoiceAddressHtml(int id, QStringList &lines);
    void GetGroupContacts(int groupId, IdList &list);
    void GetDownline(int id, IdList &list);
    int CountDownline(int id);
    // The sponsor lookup list as (full name, id) pairs, read afresh from the database row by
    // row (the list holds every contact, so it is not kept in memory between uses).
    // Throws DbError.
    void ReadSponsorList(QVector<QPair<QString, int>> &rows);
    int CountContacts();  // all rows of people, whatever dmTPeople's filter
    // Only the list name of one contact (the cheap read of the previous/next repeat).
    QString GetListName(int id);

    // On the current-contact cursor.
    bool SelectContact(int id);
    int GetSponsorId();
    QString GetSecondFirstName();
    QString GetFirstNames();
    bool HasWork1();
    bool HasWork2();
    void GetWork1Html(int id, QStringList &lines);
    void GetWork2Html(int id, QStringList &lines);

    // Deleting (one transaction).
    void DeleteContactData(int id);

    // Groups.
    void GetGroups(IdList &list);
    void GetContactGroups(int contactId, IdList &list);
    QString GetGroupName(int groupId);
    int CountGroupMembers(int groupId);
    // CountGroupMembers(groupId) > 0, read from the first membership instead of counting all.
    bool HasGroupMembers(int groupId);
    bool IsGroupMember(int contactId, int groupId);
    void AddGroupMember(int contactId, int groupId);
    void DelGroupMember(int contactId, int groupId);
    void DeleteContactMemberships(int contactId);
    void AddGroup(const QString &name);
    void RenameGroup(int groupId, const QString &name);
    void DeleteGroup(int groupId);
    void RemoveDuplicateMemberships();  // one transaction

    // Activities, notes and deadlines (TickleStore.cpp). Today, this week and this month
    // come from Clock. The two activity lists throw DbError; the other reads return their
    // empty result on an engine error (with *ok false when ok is given).
    QVector<TickleRow> LoadTickleList(int view);
    QVector<ContactActivityRow> LoadContactActivities(int contactId);
    QString GetLastContact(int contactId);
    QString GetNextContact(int contactId);
    QVector<NoteRow> LoadPriorityNotes(int contactId, bool *ok = nullptr);
    QVector<NoteRow> LoadAccountNotes(int contactId, bool *ok = nullptr);
    QString GetTickleAttachment(int id);
    int CountDoneThisWeek(int typeId);
    int CountDoneTodayScheduled(int typeId);
    int CountDoneTodayUnscheduled(int typeId);
    void AdjustUnscheduled(int typeId, int delta);
    void DeleteContactTickles(int contactId);
    // Puts dmtTickle on the row with that id (filter "id=" + id); false when it is gone.
    bool SelectTickle(int id);
    // Switches dmtTickle to a new row of its own (filter on its new id) and appends it with
    // that id set: the editors fill the rest.
    void AppendTickle();
    // Birthdays and anniversaries that fall in the period of a tickler view, by day.
    QVector<OccasionRow> LoadOccasions(int view, bool *ok = nullptr);
    // Whether some personal profile belongs to no contact (OccasionDays.cpp), and whether
    // some open activity belongs to no contact or to no type (TickleListPages.cpp), from the
    // counts the schema's triggers keep (TicklerCounts.h). Throw DbError.
    bool HasOrphanProfiles();
    bool HasOrphanActivities();

    QVector<DeadlineRow> LoadDeadlines(bool *ok = nullptr);
    void PurgeFinishedDeadlines();
    bool SelectDeadline(int id);
    void AppendDeadline();  // as AppendTickle, on dmTDeadline

private:
    // Opens q on sql with positional parameters; false (q closed) on an engine error.
    bool Read(Query &q, const QString &sql, const QVector<QVariant> &params = {});
    // The first column of the first row as text (trailing blanks removed) or integer;
    // empty or 0 on an engine error or no row.
    QString ReadText(const QString &sql, const QVector<QVariant> &params);
    int ReadInt(const QString &sql, const QVector<QVariant> &params);
    // Runs a statement that changes data; throws DbError. Returns the rows affected.
    int Exec(const QString &sql, const QVector<QVariant> &params = {});
    void UpgradeSchema(int fromVersion);
    void ReplaceSeedRows(const QString &script, TableCursor *lookup);  // then refreshes lookup
};

// The one data module of the running program (created by the start-up; tests install their own).
extern Tdm *dm;

// The schema version this build writes and reads.
constexpr int kSchemaVersion = 11;
