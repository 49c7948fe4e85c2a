#pragma once
// The knowledge base's data module: its own connection to "data/mentor.add" under the
// program folder, and the few reads the topic pages need. The knowledge base is read only.
#include "data/Engine.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// One topic row. Texts are HTML fragments; a null description marks a heading-only topic.
struct MentorTopic {
    int id = 0;
    int parentId = 0;
    QString name;
    QString parentName;
    QVariant description, example, practice;
};

// (topic number, topic name)
using MentorTopicLink = QPair<int, QString>;

class Tdm_Mentor {
public:
    Tdm_Mentor() = default;
    Tdm_Mentor(const Tdm_Mentor &) = delete;
    Tdm_Mentor &operator=(const Tdm_Mentor &) = delete;

    // Connects to programFolder + "data/mentor.add". When the file does not exist, says
    // "No Database is present." and stays unconnected (false). Throws DbError when the file
    // exists but cannot be opened.
    bool Connect(const QString &programFolder);
    bool Connected() const { return AdsConnection1.isOpen(); }

    // Every read throws DbError on an engine failure, also when there is no connection.
    std::optional<MentorTopic> ReadTopic(int id) const;
    // The parent of a topic: nothing when the topic has no parent row.
    std::optional<MentorTopicLink> ReadParent(int id) const;
    // Sub-topics with a description, by display order.
    QVector<MentorTopicLink> SubTopics(int id) const;
    // "See Also" topics with a description, in the order the links were stored.
    QVector<MentorTopicLink> SeeAlso(int id) const;

    Connection AdsConnection1;

private:
    QSqlQuery run(const QString &sql, int id) const;
    QVector<MentorTopicLink> links(const QString &sql, int id) const;
};
