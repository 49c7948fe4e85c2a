/*
 * Reads the rows of the salesmentor table over a connection of its own. Connect has to succeed
 * first; each read then goes through run, which binds the topic id as the single parameter and
 * turns a closed connection into a DbError. ReadTopic and ReadParent give one row or nothing,
 * while SubTopics and SeeAlso share links to collect (id, name) pairs.
 */
#include "mentor/DmMentorUnit.h"

#include "app/Trace.h"
#include "app/UserInteraction.h"

#include <QFileInfo>

bool Tdm_Mentor::Connect(const QString &programFolder)
{
    TraceDetail(QStringLiteral("about to connect Mentor add"));
    const QString path = programFolder + QStringLiteral("data/mentor.add");
    // isFile also turns down a folder of that name, so open is reached only for an existing file.
    if (!QFileInfo(path).isFile()) {
        Ui().message(QStringLiteral("No Database is present."));
        return false;
    }
    AdsConnection1.open(path);
    return true;
}

QSqlQuery Tdm_Mentor::run(const QString &sql, int id) const
{
    if (!AdsConnection1.isOpen())
        throw DbError(QStringLiteral("The Sales Mentor database is not connected."));
    return AdsConnection1.run(sql, {id});
}

std::optional<MentorTopic> Tdm_Mentor::ReadTopic(int id) const
{
    // The left join keeps a topic whose parent row is absent: its parentName is then empty, and a
    // null parent_id reads as 0.
    QSqlQuery q = run(QStringLiteral("SELECT t.id, t.parent_id, t.name, p.name, t.description, t.example, t.practice "
                                     "FROM salesmentor t LEFT JOIN salesmentor p ON p.id = t.parent_id "
                                     "WHERE t.id = ?"),
                      id);
    if (!q.next())
        return std::nullopt;
    MentorTopic t;
    t.id = q.value(0).toInt();
    t.parentId = q.value(1).toInt();
    t.name = q.value(2).toString();
    t.parentName = q.value(3).toString();
    // The texts stay variants so that null can be told from empty; BuildTopicPage leaves out a
    // section whose text is null.
    t.description = q.value(4);
    t.example = q.value(5);
    t.practice = q.value(6);
    return t;
}

std::optional<MentorTopicLink> Tdm_Mentor::ReadParent(int id) const
{
    // The inner join gives no row for a topic without a parent row, and that ends the climb in
    // BuildTopicPage.
    QSqlQuery q = run(QStringLiteral("SELECT p.id, p.name FROM salesmentor t JOIN salesmentor p ON p.id = t.parent_id "
                                     "WHERE t.id = ?"),
                      id);
    if (!q.next())
        return std::nullopt;
    return MentorTopicLink(q.value(0).toInt(), q.value(1).toString());
}

QVector<MentorTopicLink> Tdm_Mentor::links(const QString &sql, int id) const
{
    QVector<MentorTopicLink> out;
    QSqlQuery q = run(sql, id);
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QVector<MentorTopicLink> Tdm_Mentor::SubTopics(int id) const
{
    return links(QStringLiteral("SELECT id, name FROM salesmentor WHERE parent_id = ? AND description IS NOT NULL "
                                "ORDER BY displayorder, id"),
                 id);
}

QVector<MentorTopicLink> Tdm_Mentor::SeeAlso(int id) const
{
    return links(QStringLiteral("SELECT t.id, t.name FROM salesmentorsa s JOIN salesmentor t ON t.id = s.see_also_id "
                                "WHERE s.salesmentor_id = ? AND t.description IS NOT NULL ORDER BY s.rowid"),
                 id);
}
