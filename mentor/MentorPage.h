#pragma once
// The knowledge base's topic pages, built without a window: the page of a topic as a list of
// HTML lines, the placeholders that speak to the user and about the current contact, the
// history of visited topics and the meaning of a clicked link.
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

class Tdm;
class Tdm_Mentor;

// (placeholder, value) pairs, applied in this order.
using PlaceholderTable = QVector<QPair<QString, QString>>;

// "[USER]" and "[USERNAME]": the first name of contact 1; "[FIRSTNAME]", "[LASTNAME]" and
// "[TITLE]" of the current contact ("(Mr. or Mrs.)" when it has no title). Values are
// HTML-escaped, so a name shows as it was typed. With no data module every name is empty.
PlaceholderTable MentorPlaceholders(Tdm *data, int currentContactId);

// Replaces every placeholder in one left-to-right pass; inserted values are never scanned
// again, so a name that looks like a placeholder shows as typed.
QString ReplacePlaceholders(const QString &text, const PlaceholderTable &placeholders);

// The title without the trade mark entity, as the history and the caption show it.
QString WithoutTradeMark(const QString &title);

struct MentorPage {
    bool found = false;  // false: the "cannot be found" page
    int topic = 0;
    QString title;      // the topic's name, or "Sales Mentor" when it has none
    QStringList lines;  // one HTML line each
    QString html() const { return lines.join(QLatin1Char('\n')); }
};

// The page as the view shows it: the words of each link title are joined by no-break spaces
// (and a word joiner after each hyphen), so that a title is never split across two lines of
// the flowing list of related topics, where it could not be told from its neighbours.
QString KeepLinkTitlesWhole(const QString &html);

// Builds the page of topic n. Throws DbError when the knowledge base cannot be read.
MentorPage BuildTopicPage(const Tdm_Mentor &kb, int n, const PlaceholderTable &placeholders);

// The visited topics, most recent first, each topic once, at most ten.
class MentorHistory {
public:
    struct Entry {
        QString name;
        int topic = 0;
        bool operator==(const Entry &) const = default;
    };
    static constexpr int MaxEntries = 10;
    // Puts (title without the trade mark, topic) at the top.
    void Visit(const QString &title, int topic);
    const QVector<Entry> &entries() const { return m_entries; }

private:
    QVector<Entry> m_entries;
};

// What a click on a link of a page asks for.
struct MentorLink {
    enum Kind {
        Nothing,   // "#" alone
        Topic,     // "#n": show topic n
        BadTopic,  // "#" followed by something that is not a number
        WebPage,   // http, https or mailto: handed to the desktop
        Refused    // anything else (files, programs, other schemes): not opened
    };
    Kind kind = Nothing;
    int topic = 0;
    QString text;  // the link as written
};
MentorLink ParseMentorLink(const QUrl &url);
// The message shown for a BadTopic link.
QString BadTopicMessage(const MentorLink &link);
