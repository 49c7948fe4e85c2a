/*
 * Turns a topic number into an HTML page without touching a widget, and holds the helpers around
 * that page. BuildTopicPage reads the topic, climbs its parents for the trail, fills in the texts
 * through ReplacePlaceholders and adds sub-topics and related topics as links of the form #n.
 * ParseMentorLink reads that form back on a click, and KeepLinkTitlesWhole matches the anchors by
 * their markup, so a change to what link writes must be checked against both.
 */
#include "mentor/MentorPage.h"

#include "data/DataModuleUnit.h"
#include "mentor/DmMentorUnit.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString kTrade = QStringLiteral("&trade;");

QString font(int size, const QString &inner)
{
    return QStringLiteral("<font size=\"%1\">").arg(size) + inner + QStringLiteral("</font>");
}

// The name goes in as HTML, so a trade mark entity stored in it shows as the sign.
QString link(int size, const MentorTopicLink &t)
{
    return font(size, QStringLiteral("<a href=#%1>").arg(t.first) + t.second + QStringLiteral("</a>"));
}

}  // namespace

PlaceholderTable MentorPlaceholders(Tdm *data, int currentContactId)
{
    QString user, first, last, title;
    if (data) {
        user = data->GetFirstName(1);
        first = data->GetFirstName(currentContactId);
        last = data->GetLastName(currentContactId);
        title = data->GetTitle(currentContactId);
    }
    if (title.isEmpty())
        title = QStringLiteral("(Mr. or Mrs.)");
    user = user.toHtmlEscaped();
    // The closing bracket is part of each key, so [USER] does not match the beginning of
    // [USERNAME] and the order of the two does not matter.
    return {{QStringLiteral("[USER]"), user},
            {QStringLiteral("[USERNAME]"), user},
            {QStringLiteral("[FIRSTNAME]"), first.toHtmlEscaped()},
            {QStringLiteral("[LASTNAME]"), last.toHtmlEscaped()},
            {QStringLiteral("[TITLE]"), title.toHtmlEscaped()}};
}

// With [USER] standing for Ann, "Hi [USER], [ok]" becomes "Hi Ann, [ok]": the text before a
// bracket is copied, a known key is swapped, and an unknown bracket stays as an ordinary
// character.
QString ReplacePlaceholders(const QString &text, const PlaceholderTable &placeholders)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0)
            break;
        out += QStringView(text).mid(i, open - i);
        i = open;
        bool replaced = false;
        for (const auto &p : placeholders) {
            if (QStringView(text).mid(open).startsWith(p.first)) {
                out += p.second;
                i = open + p.first.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += QLatin1Char('[');
            // Without this step indexOf would find the same bracket again and the loop would not
            // end.
            ++i;
        }
    }
    out += QStringView(text).mid(i);
    return out;
}

QString WithoutTradeMark(const QString &title) { return QString(title).remove(kTrade); }

MentorPage BuildTopicPage(const Tdm_Mentor &kb, int n, const PlaceholderTable &placeholders)
{
    MentorPage page;
    page.topic = n;
    const std::optional<MentorTopic> topic = kb.ReadTopic(n);
    // Topic 1 is the root and gets a page even without a row, titled "Sales Mentor" and made of
    // its links. Another number without a row ends here with found still false.
    if (!topic && n != 1) {
        page.lines = {
            QStringLiteral("<html><body>"),
            QStringLiteral("<b><font size=\"4\">The topic you have selected cannot be found.</font></b><br>"),
            QStringLiteral("We are sorry for this inconvenience. <br><br>You may need to check for an updated "
                           "database by going to the main screen of Vantorel&trade; and selecting Help -> "
                           "Check for Updates."),
            QStringLiteral("</body></html>")};
        return page;
    }
    page.found = true;
    page.title = topic && !topic->name.isEmpty() ? topic->name : QStringLiteral("Sales Mentor");

    // The trail: the parents up to (not including) the root, topmost first. A parent chain
    // that loops back on itself ends where it would repeat.
    QVector<MentorTopicLink> trail{{n, page.title}};
    QSet<int> seen{n};
    // With topic 9 under 4 and 4 under 1, the climb puts 4 before 9 and stops at 1, so the trail
    // reads 4 : 9. If 4 named 9 as its parent, seen would already hold 9 and the climb would end
    // there.
    for (int current = n; current != 1;) {
        const std::optional<MentorTopicLink> parent = kb.ReadParent(current);
        if (!parent || seen.contains(parent->first))
            break;
        current = parent->first;
        seen.insert(current);
        if (current != 1)
            trail.prepend(*parent);
    }
    QStringList trailLinks;
    for (const MentorTopicLink &t : trail)
        trailLinks.append(link(3, t));

    QStringList &lines = page.lines;
    lines.append(QStringLiteral("<html><body>"));
    lines.append(trailLinks.join(QStringLiteral(" : ")) + QStringLiteral("<hr>"));
    if (topic) {
        // The topic texts are HTML and the values from MentorPlaceholders are already escaped, so
        // nothing is escaped here; doing so would show the tags as text.
        const auto text = [&](const QVariant &v) {
            return font(3, ReplacePlaceholders(v.toString(), placeholders)) + QStringLiteral("<br>");
        };
        if (!topic->description.isNull())
            lines.append(text(topic->description));
        if (!topic->example.isNull()) {
            lines.append(QStringLiteral("<p><font size=\"3\"><b>Example</b></font><br>"));
            lines.append(text(topic->example));
        }
        if (!topic->practice.isNull()) {
            lines.append(QStringLiteral("<font size=\"3\"><b>Practice</b></font><br>"));
            lines.append(text(topic->practice));
        }
    }
    const QVector<MentorTopicLink> subTopics = kb.SubTopics(n);
    // On the root page the sub-topics follow without a heading.
    if (!subTopics.isEmpty() && n != 1)
        lines.append(QStringLiteral("<p><font size=\"3\"><b>Related Topics</b></font><br>"));
    for (const MentorTopicLink &t : subTopics)
        lines.append(link(4, t) + QStringLiteral("&nbsp;&nbsp;"));
    const QVector<MentorTopicLink> seeAlso = kb.SeeAlso(n);
    if (!seeAlso.isEmpty())
        lines.append(QStringLiteral("<p><font size=\"3\"><br><b>See Also</b></font><br>"));
    for (const MentorTopicLink &t : seeAlso)
        lines.append(link(3, t) + QStringLiteral("&nbsp;&nbsp;"));
    lines.append(QStringLiteral("</body></html>"));
    return page;
}

// The new entry comes first, then the old ones in their order, without the same topic and up to
// MaxEntries. Visiting 5 with 7, 5, 3 stored gives 5, 7, 3; with ten other topics stored, the
// oldest drops out.
void MentorHistory::Visit(const QString &title, int topic)
{
    QVector<Entry> rebuilt{{WithoutTradeMark(title), topic}};
    for (const Entry &e : m_entries)
        if (e.topic != topic && rebuilt.size() < MaxEntries)
            rebuilt.append(e);
    m_entries = rebuilt;
}

QString KeepLinkTitlesWhole(const QString &html)
{
    // The title group stops at the first tag, so a link with further markup inside its title does
    // not match and passes through unchanged.
    static const QRegularExpression anchor(QStringLiteral("(<a [^>]*>)([^<]*)(</a>)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size() + html.size() / 8);
    qsizetype last = 0;
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        QString title = m.captured(2);
        // Just the title is altered: the space inside the opening tag separates its name from href
        // and must stay.
        title.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        title.replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
        out += m.captured(1) + title + m.captured(3);
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

// "#12" gives Topic with 12, "#" alone stays Nothing, and "#abc" or a number too large for an int
// gives BadTopic with topic 0.
MentorLink ParseMentorLink(const QUrl &url)
{
    MentorLink l;
    l.text = url.toString();
    if (l.text.startsWith(QLatin1Char('#'))) {
        const QString number = l.text.mid(1);
        if (number.isEmpty())
            return l;
        bool ok = false;
        l.topic = number.toInt(&ok);
        l.kind = ok ? MentorLink::Topic : MentorLink::BadTopic;
        return l;
    }
    const QString scheme = url.scheme().toLower();
    // A link without a scheme, such as a bare file name, fails all three comparisons and is
    // refused.
    const bool web =
        scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
    l.kind = web && url.isValid() ? MentorLink::WebPage : MentorLink::Refused;
    return l;
}

// Drops the leading "#", so "#abc" is reported as 'abc'.
QString BadTopicMessage(const MentorLink &link)
{
    return QStringLiteral("'%1' is not a valid topic number.").arg(link.text.mid(1));
}
