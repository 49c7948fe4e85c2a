#pragma once
// The address-book source: vCard files (one .vcf file, or a folder of them as an address
// book exports them one card per file). Each person card is one contact, listed under its
// display name; its properties are given as lines "NAME=value" with the address book's
// property names (GIVEN_NAME, SURNAME, EMAIL_ADDRESS, ...).
#include "import/CsvReader.h"

#include <QString>
#include <QStringList>

class TWinAddressBook {
public:
    QString fileName;        // a .vcf file or a folder of .vcf files
    QStringList contacts;    // display names, in file order
    QStringList properties;  // the properties of the contact last asked for
    QStringList problems;    // what the reader skipped or guessed, per file
    // What the cards hold that no contact field takes: each kind with the number of contacts
    // that have it, in the order first met.
    QList<CsvColumn> unimported;

    // fileName := the address book chosen last time (the preference "ImportAddressBook").
    void setToDefaultAddressBook();
    // Reads fileName and lists its cards. Throws std::runtime_error when nothing can be read.
    void loadFile();
    // Whether the reader can work at all (always, as it needs no outside library).
    bool connect() const { return true; }
    // Fills properties with those of contact number index of contacts (from 0); an index
    // outside the list leaves properties empty.
    void getPropertiesOf(int index);

private:
    QList<QStringList> m_cards;  // the properties of each listed contact
};

// The question asked before such cards are imported: what would be left behind, in how many
// contacts, and whether to import the rest anyway.
QString UnimportedFieldsQuestion(const QList<CsvColumn> &fields);
