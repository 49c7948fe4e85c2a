#pragma once
// The personal profile of one person of a contact as HTML lines, in seven sections.
#include <QString>
#include <QStringList>
#include <functional>

class Tdm;

// Section numbers: 0 all seven, 1 Biographical, 2 Education, 3 Employment, 4 Affiliations,
// 5 Interests, 6 Goals, 7 Personality; any other number gives nothing.
//
// value(column) is the profile row's column read as text (dates as "MM/dd/yyyy"); company
// is the person's current work company. Stored values are HTML-escaped, so they show as
// typed; the markup is ours.
QStringList ProfileSections(const std::function<QString(const QString &)> &value, const QString &company, int section);

// Puts the current-contact cursor on contact id, creates its primary and secondary profile
// rows when missing (keys from NextValue), and fills lines with the profile of contact 1
// (primary) or contact 2 for the section. Throws DbError when a missing row cannot be made.
void GetProfileHtml(Tdm &dm, int id, bool primary, QStringList &lines, int section);

// Appends the contact's missing profile rows on dmTPeopleX1 and dmTPeopleX2 (the cursor
// must be on the contact). They are written at once, as the contact's other rows are.
void EnsureProfileRows(Tdm &dm);
