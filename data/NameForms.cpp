#include "data/NameForms.h"

namespace {

// The three cases shared by the contact name and the list name: contact 1 alone, a couple
// with one last name, a couple with two last names.
QString lastNameFirst(const ContactNames &n, const QString &joiner)
{
    QString s = n.c1_lname + QStringLiteral(", ") + n.c1_fname;
    if (n.c2_lname.isEmpty())
        return s;
    if (n.c2_lname == n.c1_lname)
        return s + joiner + n.c2_fname;
    return s + joiner + n.c2_lname + QStringLiteral(", ") + n.c2_fname;
}

}  // namespace

QString ContactNameOf(const ContactNames &n) { return lastNameFirst(n, QStringLiteral(" and ")); }

QString ListNameOf(const ContactNames &n) { return lastNameFirst(n, QStringLiteral(" & ")); }

QString FullNameOf(const ContactNames &n)
{
    if (n.c2_lname.isEmpty())
        return n.c1_fname + QLatin1Char(' ') + n.c1_lname;
    if (n.c2_lname == n.c1_lname)
        return n.c1_fname + QStringLiteral(" and ") + n.c2_fname + QLatin1Char(' ') + n.c1_lname;
    return n.c1_fname + QLatin1Char(' ') + n.c1_lname + QStringLiteral(" and ") + n.c2_fname + QLatin1Char(' ')
           + n.c2_lname;
}

QString FirstNamesOf(const QString &c1_fname, const QString &c2_fname)
{
    return c2_fname.isEmpty() ? c1_fname : c1_fname + QStringLiteral(" and ") + c2_fname;
}
