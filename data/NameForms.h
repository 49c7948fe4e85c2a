#pragma once
#include <QString>

// The ways a contact's name is written. Parts are the stored values (trailing blanks
// already removed); "equal" means exactly equal, letter case included.
struct ContactNames {
    QString c1_fname, c1_lname, c2_fname, c2_lname;
};

QString ContactNameOf(const ContactNames &n);                            // "Smith, John and Mary"
QString ListNameOf(const ContactNames &n);                               // "Smith, John & Mary"
QString FullNameOf(const ContactNames &n);                               // "John and Mary Smith"
QString FirstNamesOf(const QString &c1_fname, const QString &c2_fname);  // "John and Mary"
