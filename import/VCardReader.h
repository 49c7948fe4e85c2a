#pragma once
// Reader of vCard files (versions 2.1, 3.0 and 4.0, and what real exports make of them):
// folded lines (also folds that split a value or a parameter), quoted-printable values with
// soft line breaks, base64 values, declared and undeclared character sets, grouped
// properties ("item1.TEL"), comment lines, any mix of line ends, several cards and several
// versions in one file. The reader never fails: what it cannot understand it skips, and a
// card keeps whatever it could read.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

struct VCardProperty {
    QByteArray group;                             // "ITEM1" of "item1.TEL", upper-cased; usually empty
    QByteArray name;                              // upper-cased
    QList<QPair<QByteArray, QByteArray>> params;  // (upper-cased name, value without quotes)
    QByteArray rawValue;                          // as it stands in the file, unfolded

    // A parameter's value; bare 2.1 parameters ("TEL;HOME") count as TYPE, ENCODING or
    // CHARSET by their value.
    QByteArray param(const QByteArray &name) const;
    // Every TYPE value, upper-cased, comma lists split ("TYPE=home,voice", "type=CELL;type=pref").
    QSet<QByteArray> types() const;
    bool isBinary() const;  // base64 (ENCODING=BASE64 or b)
    // The value as text: quoted-printable decoded, character set applied, backslash escapes
    // resolved. Empty for binary values.
    QString text() const;
    // A structured value (N, ADR, ORG) split at the semicolons that are not escaped, each
    // component with its escapes resolved.
    QStringList components() const;
};

struct VCard {
    QString version;  // as written; empty when the card has none
    QList<VCardProperty> properties;
    // The properties of that name, in file order.
    QList<const VCardProperty *> all(const QByteArray &name) const;
};

struct VCardFile {
    QList<VCard> cards;
    QStringList problems;  // what the reader had to guess or skip, one line each
};

VCardFile ParseVCards(const QByteArray &data);

// The bytes the reader has looked at, since the program started, to find where the names
// and parameters of its lines end: a measure of its work, which stays in proportion to
// the input however the lines are folded.
qint64 VCardHeaderBytesScanned();

// The address-book properties of a card: lines "NAME=value" using the property names of
// the address book (GIVEN_NAME, SURNAME, EMAIL_ADDRESS, HOME_ADDRESS_STREET, ...), one per
// property that has a value. A card without a structured name takes its names from its
// formatted name: the last word as the surname, the words before it as the given name.
QStringList VCardToProperties(const VCard &card);
// The name a card is listed under: its formatted name, else given and family name, else its
// organisation, else its first e-mail address.
QString VCardDisplayName(const VCard &card);

// Whether second is the card this program writes for contact 2 of a couple, right after the
// card of contact 1: both of its making, the first naming as spouse the given name of the
// second.
bool IsSecondOfCouple(const VCard &first, const VCard &second);
// The properties of such a couple's two cards as one contact: those of the first card, and
// contact 2's own of the second (names, title, job title, dates, work) with "C2_" before
// their names.
QStringList CoupleProperties(const QStringList &first, const QStringList &second);

// What a card holds that the import has no place for, one entry per kind ("NOTE",
// "More phone numbers (TEL)", "Name suffix (N)"); empty for a card this program wrote.
QStringList VCardLeftOut(const VCard &card);
