#include "DmImportUnit.h"
#include "GlobalsUnit.h"
#include "ImportSettings.h"
#include "ImportStaging.h"
#include "ImportUndo.h"
#include "IniFile.h"

#include <QFileInfo>

TdmImport *dmImport = nullptr;

namespace {

// The people columns an import fills, each from the staging key of the same name.
const QStringList kPeopleColumns = {
    QStringLiteral("c1_fname"),     QStringLiteral("c1_lname"),          QStringLiteral("c1_mname"),
    QStringLiteral("c2_fname"),     QStringLiteral("home_addr1"),        QStringLiteral("home_addr2"),
    QStringLiteral("home_city"),    QStringLiteral("home_state"),        QStringLiteral("home_zip"),
    QStringLiteral("home_email"),   QStringLiteral("business_name"),     QStringLiteral("work1_company_name"),
    QStringLiteral("home_phone"),   QStringLiteral("home_fax"),          QStringLiteral("home_mobile"),
    QStringLiteral("home_website"), QStringLiteral("work1_website"),     QStringLiteral("work1_phone"),
    QStringLiteral("work1_fax"),    QStringLiteral("work1_addr1"),       QStringLiteral("work1_addr2"),
    QStringLiteral("work1_city"),   QStringLiteral("work1_state"),       QStringLiteral("work1_zip"),
};

QString InsertPeopleSql()
{
    QStringList marks;
    for (int i = 0; i <= kPeopleColumns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO people (id, %1) VALUES (%2)")
        .arg(kPeopleColumns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

QString Upper(const QVariant &v)
{
    return v.toString().trimmed().toUpper();
}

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
        TransactionGuard guard(AdsConnection1);
        const QSqlQuery update = AdsConnection1.run(
            QStringLiteral("UPDATE lastvalues SET lastvalue = lastvalue + 1 WHERE tablename = ?"), {table});
        int result = 1;
        if (update.numRowsAffected() == 0) {
            AdsConnection1.run(QStringLiteral("INSERT INTO lastvalues (tablename, lastvalue) VALUES (?, 1)"), {table});
        } else {
            QSqlQuery read = AdsConnection1.run(QStringLiteral("SELECT lastvalue FROM lastvalues WHERE tablename = ?"), {table});
            if (read.next())
                result = read.value(0).toInt();
        }
        guard.commit();
        return result;
    } catch (const DbError &) {
        return 1;
    }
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
    static const QString insertPeople = InsertPeopleSql();
    const QString s = QString::number(section);
    const int id = NextIdentifier(QStringLiteral("people"));
    QVector<QVariant> values{id};
    for (const QString &column : kPeopleColumns)
        values.append(trimRight(ini.ReadString(s, column, QString())));
    AdsConnection1.run(insertPeople, values);
    for (const bool primary : {true, false})
        AdsConnection1.run(QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary) VALUES (?, ?, ?)"),
                           {NextIdentifier(QStringLiteral("people_x")), id, primary ? 1 : 0});
    AddGroupMember(id, 0);
    AddGroupMember(id, groupId);
    AdsConnection1.run(QStringLiteral("INSERT INTO importlog (group_id, contact_id, fingerprint) VALUES (?, ?, ?)"),
                       {groupId, id, ContactFingerprint(AdsConnection1, id)});
    return id;
}

int TdmImport::ImportRun(const QList<int> &sections, const TIniFile &ini, const QString &groupName,
                         const std::function<void(int, int)> &progress)
{
    TransactionGuard guard(AdsConnection1);
    const int group = CreateGroup(groupName);
    const int n = int(sections.size());
    for (int i = 0; i < n; ++i) {
        if (progress)
            progress(i + 1, n);
        if (failBeforeContact == i + 1)
            throw DbError(QStringLiteral("The import was stopped on purpose"));
        AddStagedContact(sections.at(i), ini, group);
    }
    guard.commit();
    return group;
}
