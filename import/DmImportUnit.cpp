#include "import/DmImportUnit.h"

#include "data/DerivedTables.h"
#include "data/FieldLimits.h"
#include "data/FieldOrder.h"
#include "app/GlobalsUnit.h"
#include "import/ImportSettings.h"
#include "import/ImportStaging.h"
#include "import/ImportUndo.h"
#include "app/IniFile.h"
#include "app/Clock.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <optional>

TdmImport *dmImport = nullptr;

namespace {

// The people columns an import fills, each from the staging key of the same name.
const QStringList kPeopleColumns = {
    QStringLiteral("c1_fname"),     QStringLiteral("c1_lname"),           QStringLiteral("c1_mname"),
    QStringLiteral("c2_fname"),     QStringLiteral("home_addr1"),         QStringLiteral("home_addr2"),
    QStringLiteral("home_city"),    QStringLiteral("home_state"),         QStringLiteral("home_zip"),
    QStringLiteral("home_email"),   QStringLiteral("business_name"),      QStringLiteral("work1_company_name"),
    QStringLiteral("home_phone"),   QStringLiteral("home_fax"),           QStringLiteral("home_mobile"),
    QStringLiteral("home_website"), QStringLiteral("work1_website"),      QStringLiteral("work1_phone"),
    QStringLiteral("work1_fax"),    QStringLiteral("work1_addr1"),        QStringLiteral("work1_addr2"),
    QStringLiteral("work1_city"),   QStringLiteral("work1_state"),        QStringLiteral("work1_zip"),
    QStringLiteral("work1_email"),  QStringLiteral("work1_mobile"),       QStringLiteral("c2_mname"),
    QStringLiteral("c2_lname"),     QStringLiteral("work2_company_name"), QStringLiteral("work2_addr1"),
    QStringLiteral("work2_city"),   QStringLiteral("work2_state"),        QStringLiteral("work2_zip"),
    QStringLiteral("work2_phone"),  QStringLiteral("work2_fax"),          QStringLiteral("work2_mobile"),
    QStringLiteral("work2_email"),
};

// What the user calls each of those columns, for messages.
const QHash<QString, QString> kColumnLabels = {
    {QStringLiteral("c1_fname"), QStringLiteral("First Name")},
    {QStringLiteral("c1_lname"), QStringLiteral("Last Name")},
    {QStringLiteral("c1_mname"), QStringLiteral("Middle Name")},
    {QStringLiteral("c2_fname"), QStringLiteral("Spouse First Name")},
    {QStringLiteral("home_addr1"), QStringLiteral("Address")},
    {QStringLiteral("home_addr2"), QStringLiteral("Address 2")},
    {QStringLiteral("home_city"), QStringLiteral("City")},
    {QStringLiteral("home_state"), QStringLiteral("State")},
    {QStringLiteral("home_zip"), QStringLiteral("Zip")},
    {QStringLiteral("home_email"), QStringLiteral("E-mail")},
    {QStringLiteral("business_name"), QStringLiteral("Home Business")},
    {QStringLiteral("work1_company_name"), QStringLiteral("Company")},
    {QStringLiteral("home_phone"), QStringLiteral("Home Phone")},
    {QStringLiteral("home_fax"), QStringLiteral("Home Fax")},
    {QStringLiteral("home_mobile"), QStringLiteral("Mobile")},
    {QStringLiteral("home_website"), QStringLiteral("Web Site")},
    {QStringLiteral("work1_website"), QStringLiteral("Work Web Site")},
    {QStringLiteral("work1_phone"), QStringLiteral("Work Phone")},
    {QStringLiteral("work1_fax"), QStringLiteral("Work Fax")},
    {QStringLiteral("work1_addr1"), QStringLiteral("Work Address")},
    {QStringLiteral("work1_addr2"), QStringLiteral("Work Address 2")},
    {QStringLiteral("work1_city"), QStringLiteral("Work City")},
    {QStringLiteral("work1_state"), QStringLiteral("Work State")},
    {QStringLiteral("work1_zip"), QStringLiteral("Work Zip")},
};

// "First Last" for a message, shortened when long.
QString ContactLabel(const QHash<QString, QString> &staged)
{
    QString name =
        (staged.value(QStringLiteral("c1_fname")) + QLatin1Char(' ') + staged.value(QStringLiteral("c1_lname")))
            .simplified();
    if (name.size() > 60)
        name = name.left(59) + QChar(0x2026);
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

QString InsertPeopleSql()
{
    QStringList marks;
    for (int i = 0; i <= kPeopleColumns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO people (id, %1) VALUES (%2)")
        .arg(kPeopleColumns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

// One statement prepared once and run for every row of a run: preparing the same text again
// for each of many thousand contacts costs more than running it.
class Statement {
public:
    Statement(const Connection &conn, const QString &sql) : m_sql(sql), m_query(conn.db())
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            fail();
    }
    void run(const QVector<QVariant> &params)
    {
        for (int i = 0; i < params.size(); ++i)
            m_query.bindValue(i, params.at(i));
        if (!m_query.exec())
            fail();
    }

private:
    [[noreturn]] void fail() const
    {
        const QSqlError e = m_query.lastError();
        throw DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), m_sql);
    }
    QString m_sql;
    QSqlQuery m_query;
};

QString Upper(const QVariant &v) { return v.toString().trimmed().toUpper(); }

// Writes the staged contacts of one run: the statements are prepared once, the keys of
// every contact are taken from the counters in one step, and the import log is written at
// the end from one pass over the new rows.
class ContactWriter {
public:
    ContactWriter(TdmImport &store, int groupId, int count)
        : m_conn(store.AdsConnection1), m_group(groupId),
          m_firstPeople(store.ReserveIdentifiers(QStringLiteral("people"), count)), m_nextPeople(m_firstPeople),
          m_nextProfile(store.ReserveIdentifiers(QStringLiteral("people_x"), 2 * count)),
          m_people(m_conn, InsertPeopleSql()),
          m_profile(m_conn, QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary, birthdate, anniversary, "
                                           "present_work_title) VALUES (?, ?, ?, ?, ?, ?)")),
          m_member(m_conn, QStringLiteral("INSERT INTO groupmembers (contact_id, group_id) VALUES (?, ?)")),
          m_title(m_conn, QStringLiteral("UPDATE people SET title_id1 = ? WHERE id = ?")),
          m_title2(m_conn, QStringLiteral("UPDATE people SET title_id2 = ? WHERE id = ?")),
          m_note(m_conn, QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, "
                                        "date, donedate, note) VALUES (?, ?, 8, 1, 0, ?, ?, ?)")),
          m_store(store), m_today(Clock::today().toString(QStringLiteral("yyyy-MM-dd")))
    {
        // The titles by name, letter case and a closing full stop aside ("mr" is "Mr.").
        QSqlQuery q = m_conn.run(QStringLiteral("SELECT id, name FROM title_type"));
        while (q.next())
            m_titles.insert(titleKey(q.value(1).toString()), q.value(0).toInt());
    }

    int add(int section, const TIniFile &ini)
    {
        const int id = m_nextPeople++;
        // The section is read once (a key at a time would scan it once per column); the
        // values are those ReadString gives: the first line of a key, trimmed.
        QStringList lines;
        ini.ReadSectionValues(QString::number(section), lines);
        QHash<QString, QString> staged;
        for (const QString &line : std::as_const(lines)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq).toLower();
            if (!staged.contains(key))
                staged.insert(key, line.mid(eq + 1).trimmed());
        }
        // A longer value than a field holds is cut there (a backup could not carry it).
        QStringList cut;
        for (const QString &column : kPeopleColumns) {
            auto it = staged.find(column);
            if (it != staged.end() && it->size() > FieldLimits::kMaxTextChars) {
                it->truncate(FieldLimits::kMaxTextChars);
                cut << column;
            }
        }
        for (const QString &column : std::as_const(cut))
            notes << QStringLiteral("Contact \"%1\": the %2 was longer than %3 characters and was cut there.")
                         .arg(ContactLabel(staged), kColumnLabels.value(column, column),
                              QLocale(QLocale::English).toString(FieldLimits::kMaxTextChars));
        QVector<QVariant> values{id};
        values.reserve(kPeopleColumns.size() + 1);
        // A text column the source had nothing for is empty, never NULL, as the schema's
        // default would make it.
        static const QString empty = QStringLiteral("");
        for (const QString &column : kPeopleColumns)
            values.append(staged.value(column, empty));
        m_people.run(values);
        // A date, or none (NULL).
        auto date = [&staged](const char *key) {
            const QString d = staged.value(QLatin1String(key));
            return d.isEmpty() ? QVariant() : QVariant(d);
        };
        m_profile.run({m_nextProfile++, id, 1, date("birthdate"), date("anniversary"),
                       staged.value(QStringLiteral("work_title"), empty)});
        m_profile.run({m_nextProfile++, id, 0, date("c2_birthdate"), date("c2_anniversary"),
                       staged.value(QStringLiteral("c2_work_title"), empty)});
        m_member.run({id, 0});
        m_member.run({id, m_group});
        // A title the program knows is the contact's title; another one is kept in the note.
        QString note = UnstagedLines(staged.value(QStringLiteral("note")));
        const QString title = staged.value(QStringLiteral("c1_title"));
        if (!title.isEmpty()) {
            const int titleId = m_titles.value(titleKey(title), 0);
            if (titleId > 0)
                m_title.run({titleId, id});
            else
                note = QStringLiteral("Title: ") + title + (note.isEmpty() ? QString() : QStringLiteral("\r\n") + note);
        }
        const QString title2 = staged.value(QStringLiteral("c2_title"));
        if (const int titleId = m_titles.value(titleKey(title2), 0); !title2.isEmpty() && titleId > 0)
            m_title2.run({titleId, id});
        if (!note.isEmpty())
            m_note.run({m_store.ReserveIdentifiers(QStringLiteral("tickle"), 1), id, m_today, m_today, note});
        return id;
    }

    // Records each contact written, as it stands now, in the import log of the group.
    void log()
    {
        if (m_nextPeople == m_firstPeople)
            return;
        Statement insert(m_conn,
                         QStringLiteral("INSERT INTO importlog (group_id, contact_id, fingerprint) VALUES (?, ?, ?)"));
        for (const auto &[id, fingerprint] : ContactFingerprints(m_conn, m_firstPeople, m_nextPeople - 1))
            insert.run({m_group, id, fingerprint});
    }

private:
    Connection &m_conn;
    const int m_group;
    const int m_firstPeople;
    int m_nextPeople;
    int m_nextProfile;
    static QString titleKey(QString name)
    {
        name = name.trimmed().toCaseFolded();
        if (name.endsWith(QLatin1Char('.')))
            name.chop(1);
        return name;
    }

    Statement m_people, m_profile, m_member, m_title, m_title2, m_note;
    TdmImport &m_store;
    const QString m_today;
    QHash<QString, int> m_titles;

public:
    QStringList notes;  // the values cut, one sentence each
};

}  // namespace

TdmImport::TdmImport(const QString &path)
{
    QString file = path;
    if (file.isEmpty()) {
        file = AppFolder + QStringLiteral("data/five.add");
        if (!QFileInfo::exists(file)) {
            const QString fallback = ImportSettings::load().fallbackDatabase;
            if (!fallback.isEmpty())
                file = fallback;
        }
    }
    AdsConnection1.open(file);
}

void TdmImport::LoadEmailKeys(TKeyList &list)
{
    QSqlQuery q = AdsConnection1.run(QStringLiteral("select id,home_email,work1_email,work2_email from people"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        for (int c = 1; c <= 3; ++c) {
            const QString key = Upper(q.value(c));
            if (!key.isEmpty())
                list.add(key, id);
        }
    }
}

void TdmImport::LoadLastNameKeys(TKeyList &list)
{
    QSqlQuery q = AdsConnection1.run(QStringLiteral("select id,c1_lname from people"));
    while (q.next())
        list.add(Upper(q.value(1)), q.value(0).toInt());
}

void TdmImport::DescribeContact(int id, QStringList &lines)
{
    QSqlQuery q = AdsConnection1.run(QStringLiteral("SELECT * FROM people WHERE id = ?"), {id});
    if (!q.next())
        return;
    auto v = [&q](const char *column) { return q.value(QLatin1String(column)); };
    auto t = [&v](const char *column) { return trimRight(v(column).toString()); };
    auto has = [&v](const char *column) { return !v(column).isNull(); };
    lines.append(t("c1_fname") + QLatin1Char(' ') + t("c1_mname") + QLatin1Char(' ') + t("c1_lname"));
    if (has("c2_fname") && !t("c2_fname").isEmpty())
        lines.append(t("c2_fname") + QLatin1Char(' ') + t("c2_mname") + QLatin1Char(' ') + t("c2_lname"));
    for (const char *c : {"business_name", "home_addr1", "home_addr2"})
        if (has(c) && !t(c).isEmpty())
            lines.append(t(c));
    if (has("home_city") && !t("home_city").isEmpty())
        lines.append(t("home_city") + QLatin1Char(' ') + t("home_state") + QLatin1Char(' ') + t("home_zip"));
    for (const char *c : {"home_phone", "home_email", "work1_email", "work2_email"})
        if (has(c) && !t(c).isEmpty())
            lines.append(t(c));
}

int TdmImport::NextIdentifier(const QString &table)
{
    try {
        return ReserveIdentifiers(table, 1);
    } catch (const DbError &) {
        return 1;
    }
}

int TdmImport::ReserveIdentifiers(const QString &table, int count)
{
    // The counter moves by the whole block at once; the keys handed out are those that
    // `count` single steps of the counter would have given.
    TransactionGuard guard(AdsConnection1);
    const QSqlQuery update = AdsConnection1.run(
        QStringLiteral("UPDATE lastvalues SET lastvalue = lastvalue + ? WHERE tablename = ?"), {count, table});
    int last = count;
    if (update.numRowsAffected() == 0) {
        AdsConnection1.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, ?)"),
                           {table, count});
    } else {
        QSqlQuery read =
            AdsConnection1.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {table});
        if (read.next())
            last = read.value(0).toInt();
    }
    guard.commit();
    return last - count + 1;
}

int TdmImport::CreateGroup(const QString &name)
{
    const int id = NextIdentifier(QStringLiteral("groups"));
    AdsConnection1.run(QStringLiteral("INSERT INTO groups (id, name) VALUES (?, ?)"), {id, name});
    return id;
}

void TdmImport::AddGroupMember(int contactId, int groupId)
{
    AdsConnection1.run(QStringLiteral("INSERT INTO groupmembers (contact_id, group_id) VALUES (?, ?)"),
                       {contactId, groupId});
}

int TdmImport::AddStagedContact(int section, const TIniFile &ini, int groupId)
{
    TransactionGuard guard(AdsConnection1);
    ContactWriter writer(*this, groupId, 1);
    Notes.clear();
    const int id = writer.add(section, ini);
    writer.log();
    guard.commit();
    Notes = writer.notes;
    return id;
}

int TdmImport::ImportRun(const QList<int> &sections, const TIniFile &ini, const QString &groupName,
                         const std::function<void(int, int)> &progress)
{
    Notes.clear();
    QStringList notes;
    TransactionGuard guard(AdsConnection1);
    const int group = CreateGroup(groupName);
    const int n = int(sections.size());
    if (n > 0) {
        // A large run counts the tickler's birthdays, anniversaries and orphans once at the
        // end instead of keeping them row by row, and makes the search's field order keys of
        // its contacts pending in one statement (what the triggers would leave, without
        // forgetting the keys of every other contact); the run's transaction holds the write
        // lock, so no other writer comes between, and a rollback brings the triggers back.
        std::optional<DerivedTablesSuspended> counts, keys;
        if (n >= countsAsideFrom) {
            counts.emplace(AdsConnection1,
                           QStringList{QStringLiteral("occasioncounts"), QStringLiteral("orphancounts")});
            keys.emplace(AdsConnection1, QStringList{QStringLiteral("orderkeys")});
        }
        ContactWriter writer(*this, group, n);
        for (int i = 0; i < n; ++i) {
            if (progress)
                progress(i + 1, n);
            if (failBeforeContact == i + 1)
                throw DbError(QStringLiteral("The import was stopped on purpose"));
            writer.add(sections.at(i), ini);
        }
        writer.log();
        notes = writer.notes;
        if (counts)
            counts->finish();
        if (keys) {
            AdsConnection1.run(
                FieldOrderPendingFor(QStringLiteral("SELECT contact_id FROM importlog WHERE group_id = ?")), {group});
            keys->putBack();
        }
    }
    guard.commit();
    Notes = notes;
    return group;
}
