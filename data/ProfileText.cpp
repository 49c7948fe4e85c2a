/*
 * Turns one person's stored profile into a flat list of HTML lines. ProfileSections wraps a column
 * reader and an output list in a Builder, then runs the section functions in number order, and
 * each of them appends its heading and its filled-in columns. GetProfileHtml supplies the reader:
 * it selects the contact, makes sure the profile rows exist, and picks the cursor and company for
 * the person wanted. No state is kept between calls, but GetProfileHtml moves the data module's
 * current contact and may write rows.
 */
#include "data/ProfileText.h"

#include "data/DataModuleUnit.h"

namespace {

using Value = std::function<QString(const QString &)>;

// Holds references only, so the reader and the list passed in must outlive the builder;
// ProfileSections keeps it on the stack beside the list it returns.
class Builder {
public:
    Builder(const Value &value, QStringList &lines) : m_value(value), m_lines(lines) {}
    // Escaping happens here, so column values reach the markup only in escaped form: "Smith &
    // Sons" becomes "Smith &amp; Sons".
    QString v(const QString &column) const { return m_value(column).toHtmlEscaped(); }
    // Appends markup as it stands, without escaping, so it is meant for literals and not for
    // stored values.
    void fixed(const char *text) { m_lines.append(QLatin1String(text)); }
    // label + value, only when the value is not empty.
    void line(const char *label, const QString &column)
    {
        const QString value = v(column);
        if (!value.isEmpty())
            m_lines.append(QLatin1String(label) + value);
    }
    // Shows the label even when the column is empty. The callers use it under a heading whose own
    // key column has already been found filled.
    void always(const char *label, const QString &column) { m_lines.append(QLatin1String(label) + v(column)); }
    // Does not escape: a caller that puts a stored value into the line must escape it first, as
    // employment and interests do.
    void text(const QString &line) { m_lines.append(line); }
    // "<br>" + n + " " + value for each numbered column that is not empty.
    // (withNumber false: "<br>" + value alone.)
    void numbered(const QString &prefix, int from, int to, bool withNumber = true)
    {
        // Both ends are included, and the number shown is the column's own, so gaps stay visible:
        // with only favorites_1 and favorites_3 filled, the lines start with 1 and 3.
        for (int n = from; n <= to; ++n) {
            const QString value = v(prefix + QString::number(n));
            if (!value.isEmpty())
                m_lines.append(QStringLiteral("<br>") + (withNumber ? QString::number(n) + QLatin1Char(' ') : QString())
                               + value);
        }
    }
    // Like numbered, but each value becomes a link whose target is the topic number as a fragment,
    // such as #482.
    void links(const QString &prefix, int from, int to, int topic, const char *title)
    {
        for (int n = from; n <= to; ++n) {
            // The value is joined on after the arg() calls, so a "%1" typed into a profile is
            // shown and not taken for a placeholder.
            const QString value = v(prefix + QString::number(n));
            if (!value.isEmpty())
                m_lines.append(QStringLiteral("<br><a href=#%1 title=\"%2\">").arg(topic).arg(QLatin1String(title))
                               + value + QStringLiteral("</a>"));
        }
    }

private:
    const Value &m_value;
    QStringList &m_lines;
};

// The heading and the closing break are added even when no column is filled, so a section asked
// for is never an empty list. The other sections do the same with their headings.
void biographical(Builder &b)
{
    b.fixed("<b><u>Biographical</u></b>");
    b.line("<br>Birthdate: ", QStringLiteral("birthdate"));
    b.line("<br>Birthplace: ", QStringLiteral("birthplace"));
    b.line("<br>Hometown: ", QStringLiteral("hometown"));
    b.line("<br>Marriage Status: ", QStringLiteral("marital_status"));
    b.line("<br>Anniversary: ", QStringLiteral("anniversary"));
    b.line("<br>Children: ", QStringLiteral("children"));
    b.line("<br>Pets: ", QStringLiteral("pets"));
    b.fixed("<br>");
}

void education(Builder &b)
{
    b.fixed("<b><u>Education</u></b>");
    b.line("<br>HighSchool: ", QStringLiteral("highschool"));
    b.line("<br>Class of: ", QStringLiteral("hs_classOf"));
    b.line("<br>Under-Graduate: ", QStringLiteral("college"));
    b.line("<br>Class of: ", QStringLiteral("college_classOf"));
    b.line("<br>Degrees: ", QStringLiteral("college_degrees"));
    b.line("<br>Honors: ", QStringLiteral("college_honors"));
    b.line("<br>Fraternity/Sorority: ", QStringLiteral("college_clubs"));
    b.fixed("<br>");
    b.line("<br>Graduate School: ", QStringLiteral("grad_college"));
    b.line("<br>Class Of: ", QStringLiteral("grad_college_classOf"));
    b.line("<br>Degrees: ", QStringLiteral("grad_college_degrees"));
    b.line("<br>Honors: ", QStringLiteral("grad_college_honors"));
    b.line("<br>Emphasis: ", QStringLiteral("grad_college_emphasis"));
    b.fixed("<br>");
}

// Takes the current company as a parameter because it is kept on the contact's row, not on the
// profile row the builder reads.
void employment(Builder &b, const QString &company)
{
    b.fixed("<b><u>Employment</u></b>");
    for (const char *n : {"1", "2"}) {
        // Builds the column names from the number: "1" gives previouswork1, previouswork1title and
        // previouswork1_yrs. Only the last has an underscore before its suffix.
        const QString work = QStringLiteral("previouswork") + QLatin1String(n);
        // The company name decides for the whole block: a title or years stored without one are
        // not shown.
        if (!b.v(work).isEmpty()) {
            b.fixed("<br><u>Previous Employment</u>");
            b.always("<br>Company: ", work);
            b.always("<br>Title: ", work + QStringLiteral("title"));
            b.always("<br>Years There: ", work + QStringLiteral("_yrs"));
        }
    }
    // Without a current company the present_work columns are left out too, even if they hold text.
    if (!company.isEmpty()) {
        b.fixed("<br><u>Current Employment</u>");
        // The company did not come through the builder's reader, so it is escaped here.
        b.text(QStringLiteral("<br>Company: ") + company.toHtmlEscaped());
        b.line("<br>Title: ", QStringLiteral("present_work_title"));
        b.line("<br>Start Date: ", QStringLiteral("present_work_startdate"));
        b.line("<br>Location: ", QStringLiteral("present_work_location"));
        b.line("<br>Responsibilities: ", QStringLiteral("present_work_responsibilities"));
    }
    // The branch decides for the block; a rank or honors alone do not bring it up.
    if (!b.v(QStringLiteral("military_branch")).isEmpty()) {
        b.fixed("<br><u>Military Service</u>");
        b.always("<br>Branch: ", QStringLiteral("military_branch"));
        b.line("<br>Discharge Rank: ", QStringLiteral("military_rank"));
        b.line("<br>Honors: ", QStringLiteral("military_honors"));
    }
    b.fixed("<br>");
}

// The three subheadings are unconditional, unlike those in employment, so they can stand with
// nothing beneath them.
void affiliations(Builder &b)
{
    b.fixed("<b><u>Affiliations</u></b>");
    b.fixed("<br><u>Religion</u>");
    b.line("<br>Religion: ", QStringLiteral("religion"));
    b.line("<br>Church: ", QStringLiteral("religion_church"));
    b.line("<br>Positions: ", QStringLiteral("religion_positions"));
    b.line("<br>Honors: ", QStringLiteral("religion_honors"));
    b.fixed("<br><u>Service</u>");
    b.line("<br>Association: ", QStringLiteral("service_association"));
    b.line("<br>Title: ", QStringLiteral("service_title"));
    b.line("<br>Since: ", QStringLiteral("service_year"));
    b.line("<br>Positions: ", QStringLiteral("service_positions"));
    b.line("<br>Honors: ", QStringLiteral("service_honors"));
    b.fixed("<br><u>Political</u>");
    b.line("<br>Party: ", QStringLiteral("political_party"));
    b.line("<br>Active: ", QStringLiteral("political_active"));
    b.line("<br>Offices/Honors: ", QStringLiteral("political_offices"));
    b.line("<br>Notes: ", QStringLiteral("political_notes"));
    b.fixed("<br>");
}

void interests(Builder &b)
{
    b.fixed("<b><u>Interests</u></b>");
    b.fixed("<br><u>Hobbies</u>: ");
    for (const char *n : {"1", "2"}) {
        const QString hobby = QStringLiteral("hobby") + QLatin1String(n);
        // A frequency is shown only beneath a named hobby.
        if (!b.v(hobby).isEmpty()) {
            b.text(QStringLiteral("<br>Hobby ") + QLatin1String(n) + QStringLiteral(": ") + b.v(hobby));
            b.line("<br>Frequency: ", hobby + QStringLiteral("_frequency"));
        }
    }
    b.fixed("<br><u>Favorites</u>: ");
    b.numbered(QStringLiteral("favorites_"), 1, 4);
    b.fixed("<br><u>Gift Ideas</u>: ");
    b.line("<br>Birthday: ", QStringLiteral("gift_idea_birthday"));
    // This is the gift idea's own text column, not the anniversary date, so it does not get the
    // date formatting of GetProfileHtml.
    b.line("<br>Anniversary: ", QStringLiteral("gift_idea_anniversary"));
    b.line("<br>Gift Idea: ", QStringLiteral("gift_idea_other1"));
    b.line("<br>Gift Idea: ", QStringLiteral("gift_idea_other2"));
    b.fixed("<br>");
}

void goals(Builder &b)
{
    b.fixed("<b><u>Goals</u></b>");
    b.fixed("<br><u>Short Range Goals</u>: ");
    b.numbered(QStringLiteral("SR_Goal_"), 1, 4);
    b.fixed("<br><u>Medium Range Goals</u>: ");
    b.numbered(QStringLiteral("MR_Goal_"), 1, 4);
    b.fixed("<br><u>Long Range Goals</u>: ");
    b.numbered(QStringLiteral("LR_Goal_"), 1, 4);
    b.fixed("<br>");
}

// The BS_ columns serve two lists: 1 to 4 are the decision style, shown as links, and 5 to 8 the
// purchase motivators, shown without numbers because these would begin at 5.
void personality(Builder &b)
{
    b.fixed("<b><u>Personality</u></b>");
    b.fixed("<br><u>Personality Descriptors</u>: ");
    b.links(QStringLiteral("PD_"), 1, 8, 482, "Click to view personality help");
    b.fixed("<br><strong>Buying Style</strong> ");
    b.fixed("<br><u>Decision Style</u>: ");
    b.links(QStringLiteral("BS_"), 1, 4, 372, "Click to view closing techniques");
    b.fixed("<br><u>Purchase Motivators</u>: ");
    b.numbered(QStringLiteral("BS_"), 5, 8, false);
}

}  // namespace

QStringList ProfileSections(const std::function<QString(const QString &)> &value, const QString &company, int section)
{
    QStringList lines;
    Builder b(value, lines);
    // The tests below are separate ifs and not a chain, so 0 passes through all seven in order
    // while 3 matches employment alone.
    const bool all = section == 0;
    if (all || section == 1)
        biographical(b);
    if (all || section == 2)
        education(b);
    if (all || section == 3)
        employment(b, company);
    if (all || section == 4)
        affiliations(b);
    if (all || section == 5)
        interests(b);
    if (all || section == 6)
        goals(b);
    if (all || section == 7)
        personality(b);
    return lines;
}

// Depends on both cursors already following the wanted contact, which is why GetProfileHtml calls
// it only after SelectContact has succeeded.
void EnsureProfileRows(Tdm &dm)
{
    for (TableCursor *x : {&dm.dmTPeopleX1, &dm.dmTPeopleX2}) {
        // At eof while browsing is taken to mean that the contact has no such row. A cursor in
        // another state, such as one being edited, is left alone.
        if (x->state() == TableCursor::Browse && x->eof()) {
            x->append();
            // Both kinds of row live in one table and draw their keys from the same people_x
            // counter, which SyncStore::nextValue also uses for its profile rows.
            x->setField(QStringLiteral("id"), dm.NextValue(QStringLiteral("people_x")));
            x->setField(QStringLiteral("isPrimary"), x == &dm.dmTPeopleX1);
            x->post();
        }
    }
}

void GetProfileHtml(Tdm &dm, int id, bool primary, QStringList &lines, int section)
{
    // Cleared before the lookup, so an unknown contact gives an empty list and not the previous
    // profile.
    lines.clear();
    if (!dm.SelectContact(id))
        return;
    // Reading a profile can therefore write to the database, the first time a contact without
    // these rows is shown.
    EnsureProfileRows(dm);
    const TableCursor &row = primary ? dm.dmTPeopleX1 : dm.dmTPeopleX2;
    const QString company =
        dm.dmTPeople.fieldText(primary ? QStringLiteral("work1_company_name") : QStringLiteral("work2_company_name"));
    // Only these two columns go through dateText; the rest are shown as the cursor gives them. The
    // names must match those used in biographical exactly, including case.
    const QStringList dates{QStringLiteral("birthdate"), QStringLiteral("anniversary")};
    lines = ProfileSections(
        [&row, &dates](const QString &column) {
            return dates.contains(column) ? dateText(row.field(column)) : row.fieldText(column);
        },
        company, section);
}
