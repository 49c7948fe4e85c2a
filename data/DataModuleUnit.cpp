/*
 * Owns the database connection with the cursors and queries that share it, and builds the contact,
 * group and seed-row operations on them. Connect has to succeed before OpenTables, which activates
 * cursors the constructor only configured. Lookups made with Read use dmQuery1 and turn a DbError
 * into an empty result; writes made with Exec use dmQuery2 and let the error reach the caller. The
 * current contact is the row SelectContact leaves in dmTPeople, and the work panels and first-name
 * methods read it from there rather than querying by id.
 */
#include "data/DataModuleUnit.h"

#include "app/Clock.h"
#include "data/NameForms.h"
#include "data/NameOrder.h"
#include "data/ContactCare.h"
#include "data/PartyStore.h"
#include "data/PlanStore.h"
#include "app/Trace.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

Tdm *dm = nullptr;

namespace {

// The seed rows of one table, as a script that first empties the table: the INSERT
// statements for that table in seed.sql, the file the database is created with.
QString seedScript(const QString &table)
{
    QFile file(QStringLiteral(":/sql/seed.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The seed rows are missing from this program."));
    QStringList statements{QStringLiteral("DELETE FROM ") + table};
    // The opening bracket after the name keeps similar tables apart: the pattern for people does
    // not match an INSERT INTO people_x. Statements for other tables are passed over, so one table
    // can be reseeded alone.
    const QRegularExpression insert(QStringLiteral("^INSERT\\s+INTO\\s+%1\\s*\\(").arg(table),
                                    QRegularExpression::CaseInsensitiveOption);
    for (const QString &s : splitSqlScript(QString::fromUtf8(file.readAll())))
        if (insert.match(s).hasMatch())
            statements.append(s);
    return statements.join(QStringLiteral(";\n"));
}

QString esc(const QString &s) { return s.toHtmlEscaped(); }

// The address block shared by the home, work and invoice panels: each line only when its
// first value is not empty. Values are HTML-escaped; the markup is ours.
struct AddressBlock {
    QString company, addr1, addr2, city, state, zip, phone, fax, mobile, email;
};

// The labels decide which lines a panel may have at all; the values in AddressBlock then decide
// which of those appear.
struct AddressLabels {
    QString phone, fax, mobile;  // an empty label leaves its line out
    bool email;
};

// Appends to lines without clearing them, so callers put the name lines in first. City, state and
// zip form one line that depends on the city: "Austin", "TX" and "78701" give "Austin, TX 78701",
// and without a city the other two are not shown. The email comes last and has no line break after
// it.
void appendAddress(QStringList &lines, const AddressBlock &a, const AddressLabels &l)
{
    const QString br = QStringLiteral("<br>");
    if (!a.company.isEmpty())
        lines.append(esc(a.company) + br);
    if (!a.addr1.isEmpty())
        lines.append(esc(a.addr1) + br);
    if (!a.addr2.isEmpty())
        lines.append(esc(a.addr2) + br);
    if (!a.city.isEmpty())
        lines.append(esc(a.city) + QStringLiteral(", ") + esc(a.state) + QLatin1Char(' ') + esc(a.zip) + br);
    if (!l.phone.isEmpty() && !a.phone.isEmpty())
        lines.append(l.phone + esc(a.phone) + br);
    if (!l.fax.isEmpty() && !a.fax.isEmpty())
        lines.append(l.fax + esc(a.fax) + br);
    if (!l.mobile.isEmpty() && !a.mobile.isEmpty())
        lines.append(l.mobile + esc(a.mobile) + br);
    if (l.email && !a.email.isEmpty())
        lines.append(QStringLiteral("Email: <a href=\"mailto:") + esc(a.email) + QStringLiteral("\">") + esc(a.email)
                     + QStringLiteral("</a>"));
}

const AddressLabels kPanelLabels{QStringLiteral("phn "), QStringLiteral("fax "), QStringLiteral("cell "), true};

// An empty middle name leaves two blanks in a row, which HTML shows as one.
QString personLine(const QString &first, const QString &middle, const QString &last)
{
    return esc(first) + QLatin1Char(' ') + esc(middle) + QLatin1Char(' ') + esc(last);
}

}  // namespace

// Only configures the cursors; no table is opened here. Several cursors stand on the same table
// (two on people_x, three on tickle) because each keeps its own order, filter and position.
// TableNames lists the tables whose id counters UpdateLastValues brings up to date, so a new table
// that draws ids from NextValue belongs in it.
Tdm::Tdm()
    : dmQuery1(AdsConnection1), dmQuery2(AdsConnection1), AdsQuery_Tickle(AdsConnection1),
      dmTPeople(AdsConnection1, QStringLiteral("people")), dmTPeopleX1(AdsConnection1, QStringLiteral("people_x")),
      dmTPeopleX2(AdsConnection1, QStringLiteral("people_x")), dmTTitle(AdsConnection1, QStringLiteral("title_type")),
      dmtTickle(AdsConnection1, QStringLiteral("tickle")),
      dmTTicklesByContactID(AdsConnection1, QStringLiteral("tickle")),
      dmTCompletedTickles(AdsConnection1, QStringLiteral("tickle")),
      dmTTickleTypes(AdsConnection1, QStringLiteral("tickle_type")), dmQPeople2(AdsConnection1),
      dmTDeadline(AdsConnection1, QStringLiteral("deadline")),
      dmTDeadlineStatus(AdsConnection1, QStringLiteral("dstatus")),
      dmTGroupMembers(AdsConnection1, QStringLiteral("groupmembers")),
      dmTProductivity(AdsConnection1, QStringLiteral("productivity")),
      dmTOrder(AdsConnection1, QStringLiteral("orders")), dmTItem(AdsConnection1, QStringLiteral("item")),
      Qry_OrderItems(AdsConnection1), Qry_Search(AdsConnection1),
      TableNames({QStringLiteral("people"),     QStringLiteral("people_x"),       QStringLiteral("tickle"),
                  QStringLiteral("deadline"),   QStringLiteral("tickle_type"),    QStringLiteral("groups"),
                  QStringLiteral("item"),       QStringLiteral("orders"),         QStringLiteral("groupmembers"),
                  QStringLiteral("dstatus"),    QStringLiteral("productivity"),   QStringLiteral("indicators"),
                  QStringLiteral("order_item"), QStringLiteral("plans"),          QStringLiteral("plansteps"),
                  QStringLiteral("planruns"),   QStringLiteral("planactivities"), QStringLiteral("keepintouch"),
                  QStringLiteral("greetings"),  QStringLiteral("parties"),        QStringLiteral("partyguests"),
                  QStringLiteral("partyorders")})
{
    TraceDetail(QStringLiteral("start dm create"));
    const QString id = QStringLiteral("id");
    for (TableCursor *t : {&dmTPeople, &dmTTitle, &dmtTickle, &dmTTickleTypes, &dmTDeadline, &dmTDeadlineStatus,
                           &dmTGroupMembers, &dmTProductivity, &dmTOrder, &dmTItem})
        t->setIndexOrder(id);

    // The two people_x cursors are details of dmTPeople, linked by people_id, and split its
    // profiles by isPrimary: the first holds the primary profile, the second the others marked 0.
    // Moving dmTPeople to another contact is what changes the rows they show.
    dmTPeopleX1.setIndexOrder(QStringLiteral("people_id"));
    dmTPeopleX1.setFilter(QStringLiteral("isPrimary = 1"));
    dmTPeopleX1.setFiltered(true);
    dmTPeopleX1.setMaster(&dmTPeople, id, QStringLiteral("people_id"));

    dmTPeopleX2.setIndexOrder(QStringLiteral("people_id"));
    dmTPeopleX2.setFilter(QStringLiteral("isPrimary = 0"));
    dmTPeopleX2.setFiltered(true);
    dmTPeopleX2.setMaster(&dmTPeople, id, QStringLiteral("people_id"));

    dmTTicklesByContactID.setIndexOrder(QStringLiteral("contact_id"));
    // Filtering is switched on here, but the filter text contains today's date and is therefore
    // set in OpenTables and RefreshCompletedTickles.
    dmTCompletedTickles.setIndexOrder(QStringLiteral("donedate"));
    dmTCompletedTickles.setFiltered(true);

    dmTTickleTypes.setFilter(QStringLiteral("isTickle = 1"));
    dmTTickleTypes.setFiltered(true);

    dmQPeople2.setSql(QStringLiteral("SELECT id, RTRIM(c1_lname) || ', ' || RTRIM(c1_fname) AS fullname FROM people "
                                     "ORDER BY c1_lname COLLATE NOCASE, c1_fname COLLATE NOCASE"));
}

Tdm::~Tdm()
{
    // Clears the global pointer only if it points to this object, so destroying a second Tdm
    // leaves the one in use reachable.
    if (dm == this)
        dm = nullptr;
}

// ---------------------------------------------------------------------------------------
// Connection

void Tdm::Connect(const QString &path)
{
    // Opening stands outside the try block; once it has succeeded, any later failure closes the
    // connection again, so Connected() does not report a database that was refused.
    AdsConnection1.open(path);
    try {
        // The version is tested first, so a database from a newer program gets its own message and
        // is left unchanged.
        const int version = AdsConnection1.schemaVersion();
        if (version > kSchemaVersion)
            throw DbError(QStringLiteral("This database was made by a newer version of Vantorel (database version %1, "
                                         "this program reads version %2 and older). Please install the newer "
                                         "version of Vantorel.")
                              .arg(version)
                              .arg(kSchemaVersion));
        // These tables must exist before the upgrade runs; otherwise a foreign database file with
        // a low version number would have its schema changed before being refused.
        for (const char *table : {"people", "people_x", "groups", "groupmembers", "lastvalues"})
            if (!AdsConnection1.hasTable(QLatin1String(table)))
                throw DbError(QStringLiteral("The file %1 is not a Vantorel database.").arg(path));
        if (version < kSchemaVersion)
            UpgradeSchema(version);
    } catch (...) {
        AdsConnection1.close();
        throw;
    }
}

bool Tdm::Connected() const { return AdsConnection1.isOpen(); }

// Needs an open connection. dmTPeople is opened ahead of the two people_x cursors that take it as
// their master.
void Tdm::OpenTables()
{
    dmTPeople.open();
    dmTPeopleX1.open();
    dmTPeopleX2.open();
    dmTTitle.open();
    dmtTickle.open();
    dmTTickleTypes.open();
    dmTDeadline.open();
    dmTDeadlineStatus.open();
    dmTGroupMembers.open();
    dmTProductivity.open();
    // The filter must be in place before this cursor opens, as the constructor left it without a
    // date. It admits activities finished today, leaving out those whose priority is not 0.
    dmTCompletedTickles.setFilter(
        QStringLiteral("donedate = '%1' AND completed = 1 AND priority = 0").arg(dateToDb(Clock::today())));
    dmTCompletedTickles.open();
    dmTOrder.open();
    dmTItem.open();
}

// The filter holds a fixed date, so a program left running past midnight would go on showing
// yesterday's activities until this rebuilds it. It also picks up activities completed since the
// last read.
void Tdm::RefreshCompletedTickles()
{
    // The date is produced here from the clock, never typed by a user.
    dmTCompletedTickles.setFilter(
        QStringLiteral("donedate = '%1' AND completed = 1 AND priority = 0").arg(dateToDb(Clock::today())));
    dmTCompletedTickles.refresh();
}

// True means the statement ran, not that it found a row, so callers test eof() as well. On a
// DbError the query is closed and false returned, which lets display code show an empty value
// instead of handling exceptions. The previous result in q is lost either way, so a loop over
// dmQuery1 must not call another method that reads through it.
bool Tdm::Read(Query &q, const QString &sql, const QVector<QVariant> &params)
{
    try {
        q.setSql(sql);
        for (const QVariant &p : params)
            q.addParam(p);
        q.open();
        return true;
    } catch (const DbError &) {
        q.close();
        return false;
    }
}

// Returns the number of rows changed, which UpdateLastValues uses to tell an existing counter from
// a missing one. A DbError passes through, so a TransactionGuard in the caller is left without its
// commit.
int Tdm::Exec(const QString &sql, const QVector<QVariant> &params)
{
    dmQuery2.setSql(sql);
    for (const QVariant &p : params)
        dmQuery2.addParam(p);
    dmQuery2.execute();
    return dmQuery2.rowsAffected();
}

// ---------------------------------------------------------------------------------------
// Identifiers and seed rows

int Tdm::NextValue(const QString &tableName)
{
    // One UPDATE increments the counter, so the read-increment-write cannot interleave with
    // another connection; the guard keeps the update and the read of the new value together.
    try {
        // The guard lives inside the try block, so it is already destroyed when the handler below
        // starts.
        TransactionGuard guard(AdsConnection1);
        const QSqlQuery update = AdsConnection1.run(
            QStringLiteral("UPDATE lastvalues SET lastvalue = lastvalue + 1 WHERE tablename = ?"), {tableName});
        int result = 1;
        // No row was updated, so this table has no counter yet: one is created at 1, and 1 is also
        // the value returned. With a stored 41, the update makes it 42 and the read below returns
        // 42.
        if (update.numRowsAffected() == 0) {
            AdsConnection1.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, 1)"),
                               {tableName});
        } else {
            QSqlQuery read =
                AdsConnection1.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {tableName});
            if (read.next())
                result = read.value(0).toInt();
            TraceDetail(QStringLiteral("next value ") + tableName + QLatin1Char(' ') + QString::number(result));
        }
        guard.commit();
        return result;
    } catch (const DbError &) {
        // A failed write still hands out the value it meant to write; a failed read gives 1.
        try {
            QSqlQuery read =
                AdsConnection1.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {tableName});
            return read.next() ? read.value(0).toInt() + 1 : 1;
        } catch (const DbError &) {
            return 1;
        }
    }
}

// Sets each counter to the highest id in its table, so the next NextValue gives one more: a
// highest id of 57 leads to 58. It overwrites the old counter, following the table down as well as
// up. One transaction covers all the tables, so a failure does not leave half of the counters
// reset.
void Tdm::UpdateLastValues()
{
    TransactionGuard guard(AdsConnection1);
    for (const QString &table : TableNames) {
        // Table names come from our own list.
        QSqlQuery q = AdsConnection1.run(QStringLiteral("SELECT MAX(id) FROM ") + table);
        // MAX over an empty table yields one row holding NULL, which reads as 0, so the first id
        // handed out will be 1.
        const int m = q.next() ? q.value(0).toInt() : 0;
        // Ends the read before the counter is written on the same connection.
        q.finish();
        // The update comes first; when it touches no row the counter does not exist and is
        // inserted instead.
        if (Exec(QStringLiteral("UPDATE lastvalues SET lastvalue = ? WHERE tablename = ?"), {m, table}) == 0)
            Exec(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, ?)"), {table, m});
    }
    guard.commit();
}

// The script writes behind the cursor's back, so a lookup that is already open has to be re-read
// to show the new rows. One that is not open will read them when it opens, and nullptr stands for
// a table without a cursor here.
void Tdm::ReplaceSeedRows(const QString &script, TableCursor *lookup)
{
    dmQuery2.executeScript(script);
    if (lookup && lookup->isActive())
        lookup->refresh();
}

// Unlike ReadInt, this lets a DbError through. That matters to the seed checks: a failed count
// taken as 0 would look like a short table and cause its rows to be replaced.
static int countOf(const Connection &c, const QString &sql)
{
    QSqlQuery q = c.run(sql);
    return q.next() ? q.value(0).toInt() : 0;
}

// A table with fewer than 3 rows is emptied and filled again, not topped up, so rows already in it
// are replaced. The counters are brought up to date even when nothing was seeded.
void Tdm::SeedDeadlineStatus()
{
    if (countOf(AdsConnection1, QStringLiteral("SELECT COUNT(*) FROM dstatus")) < 3)
        ReplaceSeedRows(seedScript(QStringLiteral("dstatus")), &dmTDeadlineStatus);
    UpdateLastValues();
}

void Tdm::SeedIndicators()
{
    // Fewer than 8 (not 9) rows count as short, as earlier builds did.
    if (countOf(AdsConnection1, QStringLiteral("SELECT COUNT(*) FROM indicators")) < 8)
        ReplaceSeedRows(seedScript(QStringLiteral("indicators")), nullptr);
    UpdateLastValues();
}

// Besides a short table, a type with id 0 triggers reseeding, even when 12 or more rows exist,
// since it marks the numbering that started at 0. ShiftTickleTypes makes the matching change in
// the activities.
void Tdm::SeedTickleTypes()
{
    if (countOf(AdsConnection1, QStringLiteral("SELECT COUNT(*) FROM tickle_type")) < 12
        || countOf(AdsConnection1, QStringLiteral("SELECT COUNT(*) FROM tickle_type WHERE id = 0")) > 0)
        ReplaceSeedRows(seedScript(QStringLiteral("tickle_type")), &dmTTickleTypes);
    UpdateLastValues();
}

// One activity of type 0 is taken as the sign that all of them use numbering from 0, so every row
// moves up by one: types 0 and 4 become 1 and 5. The check keeps a later run from shifting them
// again once no type 0 is left.
void Tdm::ShiftTickleTypes()
{
    if (countOf(AdsConnection1, QStringLiteral("SELECT COUNT(*) FROM tickle WHERE tickletype_id = 0")) == 0)
        return;
    Exec(QStringLiteral("UPDATE tickle SET tickletype_id = tickletype_id + 1"));
    // The update went past the cursors, so those that are open are re-read; refreshing is limited
    // to active ones because not every tickle cursor is opened by OpenTables.
    for (TableCursor *t : {&dmtTickle, &dmTCompletedTickles, &dmTTicklesByContactID})
        if (t->isActive())
            t->refresh();
}

// ---------------------------------------------------------------------------------------
// Contact queries by id

QString Tdm::ReadText(const QString &sql, const QVector<QVariant> &params)
{
    if (!Read(dmQuery1, sql, params) || dmQuery1.eof())
        return {};
    return trimRight(dmQuery1.value(0).toString());
}

// As in ReadText, a missing row and a failed read share one result, here 0. For a count, 0
// therefore does not prove that the table has no matching rows.
int Tdm::ReadInt(const QString &sql, const QVector<QVariant> &params)
{
    if (!Read(dmQuery1, sql, params) || dmQuery1.eof())
        return 0;
    return dmQuery1.value(0).toInt();
}

QString Tdm::GetFirstName(int id) { return ReadText(QStringLiteral("SELECT c1_fname FROM people WHERE id = ?"), {id}); }

QString Tdm::GetLastName(int id) { return ReadText(QStringLiteral("SELECT c1_lname FROM people WHERE id = ?"), {id}); }

// Copies the four names out of the current row, so the result stays valid after dmQuery1 is used
// again. The query must have selected all four columns.
static ContactNames namesOf(const Query &q)
{
    return {q.text(QStringLiteral("c1_fname")), q.text(QStringLiteral("c1_lname")), q.text(QStringLiteral("c2_fname")),
            q.text(QStringLiteral("c2_lname"))};
}

QString Tdm::GetContactName(int id)
{
    if (!Read(dmQuery1, QStringLiteral("SELECT c1_fname, c1_lname, c2_fname, c2_lname FROM people WHERE id = ?"), {id})
        || dmQuery1.eof())
        return {};
    return ContactNameOf(namesOf(dmQuery1));
}

QString Tdm::GetFullName(int id)
{
    if (!Read(dmQuery1, QStringLiteral("SELECT c1_fname, c1_lname, c2_fname, c2_lname FROM people WHERE id = ?"), {id})
        || dmQuery1.eof())
        return {};
    return FullNameOf(namesOf(dmQuery1));
}

// Uses a query of its own instead of dmQuery1, so it can be called while a result in dmQuery1 is
// still being read. The names are trimmed at the right by hand, and an unknown contact or a failed
// read gives an empty text.
QString Tdm::GetListName(int id)
{
    try {
        QSqlQuery q = AdsConnection1.run(
            QStringLiteral("SELECT c1_fname, c1_lname, c2_fname, c2_lname FROM people WHERE id = ?"), {id});
        if (!q.next())
            return {};
        return ListNameOf({trimRight(q.value(0).toString()), trimRight(q.value(1).toString()),
                           trimRight(q.value(2).toString()), trimRight(q.value(3).toString())});
    } catch (const DbError &) {
        return {};
    }
}

// The inner join means that a contact whose title_id1 matches no title has no row, and so an empty
// title.
QString Tdm::GetTitle(int id)
{
    return ReadText(
        QStringLiteral("SELECT t.name FROM people p JOIN title_type t ON t.id = p.title_id1 WHERE p.id = ?"), {id});
}

QString Tdm::GetHomeEmail(int id)
{
    return ReadText(QStringLiteral("SELECT home_email FROM people WHERE id = ?"), {id});
}

void Tdm::GetHomeHtml(int id, QStringList &lines)
{
    lines.clear();
    // Id 0 stands for the top of the contact tree, not for a contact, so it gets its own text and
    // no query is run.
    if (id == 0) {
        lines << QStringLiteral("Top of Database") << QStringLiteral("Please select a contact");
        return;
    }
    if (!Read(
            dmQuery1,
            QStringLiteral("SELECT c1_fname, c1_mname, c1_lname, c2_fname, c2_mname, c2_lname, home_addr1, home_addr2, "
                           "home_city, home_state, home_zip, home_phone, home_fax, home_mobile, home_email, "
                           "business_name FROM people WHERE id = ?"),
            {id})
        || dmQuery1.eof()) {
        lines << QStringLiteral("Please select a contact");
        return;
    }
    const Query &q = dmQuery1;
    // Reads from the row dmQuery1 stands on, so nothing may run another lookup through dmQuery1
    // until the address has been built.
    auto t = [&q](const char *c) { return q.text(QLatin1String(c)); };
    lines << personLine(t("c1_fname"), t("c1_mname"), t("c1_lname")) << QStringLiteral("<br>");
    // The second person gets a line only if there is a first name; a last name alone does not
    // produce one.
    if (!t("c2_fname").isEmpty())
        lines << personLine(t("c2_fname"), t("c2_mname"), t("c2_lname")) + QStringLiteral("<br>");
    appendAddress(lines,
                  {t("business_name"), t("home_addr1"), t("home_addr2"), t("home_city"), t("home_state"), t("home_zip"),
                   t("home_phone"), t("home_fax"), t("home_mobile"), t("home_email")},
                  kPanelLabels);
}

// Appends to lines and does not clear them, unlike GetHomeHtml, so what the caller has already put
// there stays above the address.
void Tdm::GetInvoiceAddressHtml(int id, QStringList &lines)
{
    if (!Read(dmQuery1,
              QStringLiteral("SELECT c1_fname, c1_mname, c1_lname, c2_fname, c2_mname, c2_lname, business_name, "
                             "home_addr1, home_addr2, home_city, home_state, home_zip, home_phone, home_fax "
                             "FROM people WHERE id = ?"),
              {id})
        || dmQuery1.eof()) {
        lines << QStringLiteral("Please select a contact");
        return;
    }
    const Query &q = dmQuery1;
    auto t = [&q](const char *c) { return q.text(QLatin1String(c)); };
    if (t("c2_fname").trimmed().isEmpty()) {
        lines << personLine(t("c1_fname"), t("c1_mname"), t("c1_lname"));
    } else {
        // A couple is billed by both names, written as the full name writes them; a second
        // person without a last name of their own shares the first one's.
        auto given = [](const QString &first, const QString &middle) {
            return middle.trimmed().isEmpty() ? first : first + QLatin1Char(' ') + middle;
        };
        // FullNameOf gets the shared last name spelled out for both. Ann Marie Lee with a Bob who
        // has no last name is passed as "Ann Marie", "Lee", "Bob", "Lee".
        const QString c2_lname = t("c2_lname").isEmpty() ? t("c1_lname") : t("c2_lname");
        // Escaping comes after the names are joined, so FullNameOf works on plain text and its
        // whole result is escaped once.
        lines << esc(FullNameOf(
            {given(t("c1_fname"), t("c1_mname")), t("c1_lname"), given(t("c2_fname"), t("c2_mname")), c2_lname}));
    }
    lines << QStringLiteral("<br>");
    // The empty mobile label and the false email flag keep those lines off an invoice, which is
    // why the query does not select them.
    appendAddress(lines,
                  {t("business_name"), t("home_addr1"), t("home_addr2"), t("home_city"), t("home_state"), t("home_zip"),
                   t("home_phone"), t("home_fax"), QString(), QString()},
                  {QStringLiteral("Tel: "), QStringLiteral("Fax: "), QString(), false});
}

// The stored order has to be refreshed before the group is read along it, or recently changed
// names could appear in their old places. An error in either step leaves the list empty.
void Tdm::GetGroupContacts(int groupId, IdList &list)
{
    list.clear();
    try {
        // The whole group in name order, read along the stored order (each contact once
        // however often it is entered in the group).
        RefreshNameOrder(AdsConnection1);
        list = ReadGroupList(AdsConnection1, groupId);
    } catch (const DbError &) {
        list.clear();
    }
}

// Lists only the contacts sponsored directly by id, not those further down. Each entry is labelled
// "Last,First" without a blank after the comma, and the query sets no order.
void Tdm::GetDownline(int id, IdList &list)
{
    list.clear();
    if (!Read(dmQuery1, QStringLiteral("SELECT id, c1_lname, c1_fname FROM people WHERE sponsor_id = ?"), {id}))
        return;
    for (; !dmQuery1.eof(); dmQuery1.next())
        list.append(
            {dmQuery1.text(QStringLiteral("c1_lname")) + QLatin1Char(',') + dmQuery1.text(QStringLiteral("c1_fname")),
             dmQuery1.integer(QStringLiteral("id"))});
}

int Tdm::CountDownline(int id)
{
    return ReadInt(QStringLiteral("SELECT COUNT(*) FROM people WHERE sponsor_id = ?"), {id});
}

// Borrows only the SQL text of dmQPeople2 and runs it separately, so that query's own position is
// not disturbed. The pairs are name first and id second, the reverse of the columns. Rows are
// added to what the vector already holds, and a DbError reaches the caller.
void Tdm::ReadSponsorList(QVector<QPair<QString, int>> &rows)
{
    QSqlQuery q = AdsConnection1.run(dmQPeople2.sql(), {});
    while (q.next())
        rows.append({trimRight(q.value(1).toString()), q.value(0).toInt()});
}

int Tdm::CountContacts()
{
    // Every contact, whatever filter the current-contact cursor has at the moment.
    return ReadInt(QStringLiteral("SELECT COUNT(*) FROM people"), {});
}

// ---------------------------------------------------------------------------------------
// The current-contact cursor

bool Tdm::SelectContact(int id)
{
    try {
        const QString filter = QStringLiteral("id=") + QString::number(id);
        // Setting the same filter again is replaced by a refresh, so selecting the current contact
        // a second time still shows changes made to it through other queries.
        if (dmTPeople.filtered() && dmTPeople.filter() == filter) {
            dmTPeople.refresh();  // the same contact: re-read what may have changed
        } else {
            dmTPeople.setFilter(filter);
            dmTPeople.setFiltered(true);
        }
        return dmTPeople.recordCount() == 1;
    } catch (const DbError &) {
        return false;
    }
}

// Reads the row selected in dmTPeople, so SelectContact must come first. An unreadable field gives
// 0, the same value DeleteContactData stores for a contact without a sponsor.
int Tdm::GetSponsorId()
{
    try {
        return dmTPeople.fieldInt(QStringLiteral("sponsor_id"));
    } catch (const DbError &) {
        return 0;
    }
}

QString Tdm::GetSecondFirstName()
{
    try {
        return dmTPeople.fieldText(QStringLiteral("c2_fname"));
    } catch (const DbError &) {
        return {};
    }
}

QString Tdm::GetFirstNames()
{
    try {
        return FirstNamesOf(dmTPeople.fieldText(QStringLiteral("c1_fname")),
                            dmTPeople.fieldText(QStringLiteral("c2_fname")));
    } catch (const DbError &) {
        return {};
    }
}

// Only the company name decides: a work address entered without one counts as no first workplace.
// An error gives false.
bool Tdm::HasWork1()
{
    try {
        return !dmTPeople.fieldText(QStringLiteral("work1_company_name")).isEmpty();
    } catch (const DbError &) {
        return false;
    }
}

bool Tdm::HasWork2()
{
    try {
        return !dmTPeople.fieldText(QStringLiteral("work2_company_name")).isEmpty();
    } catch (const DbError &) {
        return false;
    }
}

// Column names are put together from the two prefixes: "c2" and "work2" lead to c2_fname and
// work2_addr1. The id serves only to recognise the top of the tree; the values come from the
// cursor's current row, so the caller must already have selected that contact.
static void workHtml(const TableCursor &c, const QString &person, const QString &work, int id, QStringList &lines)
{
    lines.clear();
    if (id == 0) {
        lines << QStringLiteral("Top of Database") << QStringLiteral("Please select a contact");
        return;
    }
    auto t = [&c](const QString &name) { return c.fieldText(name); };
    lines << personLine(t(person + QStringLiteral("_fname")), t(person + QStringLiteral("_mname")),
                        t(person + QStringLiteral("_lname")))
                 + QStringLiteral("<br>");
    appendAddress(lines,
                  {t(work + QStringLiteral("_company_name")), t(work + QStringLiteral("_addr1")),
                   t(work + QStringLiteral("_addr2")), t(work + QStringLiteral("_city")),
                   t(work + QStringLiteral("_state")), t(work + QStringLiteral("_zip")),
                   t(work + QStringLiteral("_phone")), t(work + QStringLiteral("_fax")),
                   t(work + QStringLiteral("_mobile")), t(work + QStringLiteral("_email"))},
                  kPanelLabels);
}

// The first workplace belongs to the first person, and GetWork2Html pairs the second with the
// second. If a field cannot be read, the assignment replaces anything already collected, so no
// partial address is shown.
void Tdm::GetWork1Html(int id, QStringList &lines)
{
    try {
        workHtml(dmTPeople, QStringLiteral("c1"), QStringLiteral("work1"), id, lines);
    } catch (const DbError &) {
        lines = {QStringLiteral("Please select a contact")};
    }
}

void Tdm::GetWork2Html(int id, QStringList &lines)
{
    try {
        workHtml(dmTPeople, QStringLiteral("c2"), QStringLiteral("work2"), id, lines);
    } catch (const DbError &) {
        lines = {QStringLiteral("Please select a contact")};
    }
}

// ---------------------------------------------------------------------------------------
// Deleting

void Tdm::DeleteContactData(int id)
{
    // A hostess stays while one of her parties exists (the message names it).
    const QString hostess = HostessRefusal(*this, id);
    // The refusal is thrown before the transaction starts, so nothing has been deleted by then.
    if (!hostess.isEmpty())
        throw DbError(hostess);
    // All the deletions stand or fall together: commit is reached only if none of them threw. The
    // helpers run on the same connection and so belong to this transaction.
    TransactionGuard guard(AdsConnection1);
    DeleteContactMemberships(id);
    DeleteContactTickles(id);
    DeleteContactPlanRuns(*this, id);
    DeleteContactCareRows(*this, id);
    DeleteContactPartyRows(*this, id);
    // The order lines must go before the orders, because the subquery finds them through
    // orders.contact_id and would match nothing once the orders were gone.
    Exec(QStringLiteral("DELETE FROM order_item WHERE order_id IN (SELECT id FROM orders WHERE contact_id = ?)"), {id});
    Exec(QStringLiteral("DELETE FROM orders WHERE contact_id = ?"), {id});
    // Contacts sponsored by the deleted one are kept and moved to sponsor 0, so they do not point
    // to an id that no longer exists.
    Exec(QStringLiteral("UPDATE people SET sponsor_id = 0 WHERE sponsor_id = ?"), {id});
    guard.commit();
}

// ---------------------------------------------------------------------------------------
// Groups

void Tdm::GetGroups(IdList &list)
{
    list.clear();
    if (!Read(dmQuery1, QStringLiteral("SELECT DISTINCT name, id FROM groups ORDER BY id")))
        return;
    for (; !dmQuery1.eof(); dmQuery1.next())
        list.append({dmQuery1.text(QStringLiteral("name")), dmQuery1.integer(QStringLiteral("id"))});
}

// A contact may be entered in the same group more than once, and DISTINCT then lists that group a
// single time. Groups come by name without regard to case, with the id deciding between equal
// names.
void Tdm::GetContactGroups(int contactId, IdList &list)
{
    list.clear();
    if (!Read(dmQuery1,
              QStringLiteral("SELECT DISTINCT g.name, g.id FROM groups g JOIN groupmembers m ON m.group_id = g.id "
                             "WHERE m.contact_id = ? ORDER BY g.name COLLATE NOCASE, g.id"),
              {contactId}))
        return;
    for (; !dmQuery1.eof(); dmQuery1.next())
        list.append({dmQuery1.text(QStringLiteral("name")), dmQuery1.integer(QStringLiteral("id"))});
}

QString Tdm::GetGroupName(int groupId)
{
    return ReadText(QStringLiteral("SELECT name FROM groups WHERE id = ?"), {groupId});
}

// Counts membership rows, not people: a contact entered twice counts as 2, although
// GetGroupContacts lists it once. Rows with a NULL contact_id are left out.
int Tdm::CountGroupMembers(int groupId)
{
    return ReadInt(QStringLiteral("SELECT COUNT(contact_id) FROM groupmembers WHERE group_id = ?"), {groupId});
}

// EXISTS can stop at the first match instead of counting the group. It ignores NULL contacts just
// as CountGroupMembers does, so the two agree on whether a group is empty.
bool Tdm::HasGroupMembers(int groupId)
{
    return ReadInt(QStringLiteral(
                       "SELECT EXISTS (SELECT 1 FROM groupmembers WHERE group_id = ? AND contact_id IS NOT NULL)"),
                   {groupId})
           != 0;
}

// A failed read also gives false, so the answer may mean "not known to be a member".
bool Tdm::IsGroupMember(int contactId, int groupId)
{
    return Read(dmQuery1, QStringLiteral("SELECT 1 FROM groupmembers WHERE contact_id = ? AND group_id = ? LIMIT 1"),
                {contactId, groupId})
           && !dmQuery1.eof();
}

// Inserts without looking for an existing row; a caller that wants no duplicates asks
// IsGroupMember first.
void Tdm::AddGroupMember(int contactId, int groupId)
{
    TraceDetail(QStringLiteral("AddGroupMember %1 into %2").arg(contactId).arg(groupId));
    Exec(QStringLiteral("INSERT INTO groupmembers (contact_id, group_id) VALUES (?, ?)"), {contactId, groupId});
}

// Removes every matching row, so a contact entered several times is out of the group after one
// call.
void Tdm::DelGroupMember(int contactId, int groupId)
{
    TraceDetail(QStringLiteral("DelGroupMember %1 from %2").arg(contactId).arg(groupId));
    Exec(QStringLiteral("DELETE FROM groupmembers WHERE contact_id = ? AND group_id = ?"), {contactId, groupId});
}

void Tdm::DeleteContactMemberships(int contactId)
{
    Exec(QStringLiteral("DELETE FROM groupmembers WHERE contact_id = ?"), {contactId});
}

void Tdm::AddGroup(const QString &name)
{
    // The counter is advanced in NextValue's own transaction before the insert, so if the insert
    // fails that number is normally skipped, not reused.
    const int id = NextValue(QStringLiteral("groups"));
    Exec(QStringLiteral("INSERT INTO groups (id, name) VALUES (?, ?)"), {id, name});
}

void Tdm::RenameGroup(int groupId, const QString &name)
{
    Exec(QStringLiteral("UPDATE groups SET name = ? WHERE id = ?"), {name, groupId});
}

void Tdm::DeleteGroup(int groupId)
{
    // Members and group go in one transaction, so a failure cannot leave memberships pointing to a
    // deleted group. The contacts themselves are not touched.
    TransactionGuard guard(AdsConnection1);
    Exec(QStringLiteral("DELETE FROM groupmembers WHERE group_id = ?"), {groupId});
    Exec(QStringLiteral("DELETE FROM groups WHERE id = ?"), {groupId});
    guard.commit();
}

// Compares the number of rows in each group with the number of different contacts and rebuilds
// only the groups where they differ. The single transaction matters because a group is emptied
// before it is refilled: an error in between must not lose its members.
void Tdm::RemoveDuplicateMemberships()
{
    TransactionGuard guard(AdsConnection1);
    // The ids are collected first and the query ends with its block, so no read on groups is still
    // open while memberships are rewritten.
    QVector<int> groups;
    {
        QSqlQuery q = AdsConnection1.run(QStringLiteral("SELECT id FROM groups ORDER BY id"));
        while (q.next())
            groups.append(q.value(0).toInt());
    }
    for (int group : std::as_const(groups)) {
        int rows = 0;
        QSet<QString> distinct;
        {
            QSqlQuery q =
                AdsConnection1.run(QStringLiteral("SELECT contact_id FROM groupmembers WHERE group_id = ?"), {group});
            while (q.next()) {
                ++rows;
                distinct.insert(q.value(0).toString());
            }
        }
        // Contacts 5, 12, 5 make 3 rows but 2 distinct ids, so the group is rebuilt; 5, 12 makes 2
        // and 2 and is left as it is.
        if (rows == distinct.size())
            continue;
        // Rebuilt in the ascending order of the ids' decimal text, as earlier builds did.
        QStringList ids(distinct.begin(), distinct.end());
        // This is a sort of text, not of numbers, so "12" comes before "5" and is inserted first.
        ids.sort();
        Exec(QStringLiteral("DELETE FROM groupmembers WHERE group_id = ?"), {group});
        for (const QString &id : std::as_const(ids))
            AddGroupMember(id.toInt(), group);
    }
    guard.commit();
}
