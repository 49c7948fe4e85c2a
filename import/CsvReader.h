#pragma once
// Reader of contacts exported as comma-separated values: Outlook's contacts export, Google
// Contacts' export (both its older and its current header set) and Thunderbird's address-book
// export. The reader finds
// the character set (byte-order mark, UTF-8, else Windows-1252), the separator (comma,
// semicolon or tab, from the header line), quoted fields with line breaks and doubled
// quotes, and rows shorter or longer than the header. It recognises which header set a
// file has and gives every row as the Outlook contact properties (FirstName, LastName,
// Email1Address, MailingAddressStreet, ...).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Plain CSV: the records of a text, each a list of fields.
QList<QStringList> ParseCsv(const QString &text, QChar separator);
// The same, handing each record to each as soon as it is complete.
void ForEachCsvRecord(const QString &text, QChar separator, const std::function<void(const QStringList &)> &each);
// The separator the header line uses most: ',', ';' or '\t'.
QChar GuessCsvSeparator(const QString &text);
// The text of a CSV file's bytes (byte-order marks of UTF-8 and UTF-16 honoured).
QString CsvText(const QByteArray &bytes);

using ContactProperties = QHash<QString, QString>;  // Outlook property name -> value

// A column of the file and the number of rows whose cell in it holds data.
struct CsvColumn {
    QString name;
    int rows = 0;
};

struct CsvContacts {
    enum Kind { Unknown, Outlook, Google, Thunderbird };
    Kind kind = Unknown;
    QList<ContactProperties> contacts;
    // The columns, in file order, holding data that no contact property takes: what an
    // import of this file would leave behind. Cells past the heading count too.
    QList<CsvColumn> unimported;
    QString error;  // set when the file is not a contacts export; contacts is then empty
};

CsvContacts ReadContactsCsv(const QByteArray &bytes);
// The same, handing each contact to each as soon as its row is read: contacts stays empty,
// so a large file's contacts need not all be held as property tables at once.
CsvContacts ReadContactsCsv(const QByteArray &bytes, const std::function<void(ContactProperties &&)> &each);

// The question asked before such a file is imported: which columns, in how many rows, and
// whether to import the rest anyway.
QString UnimportedColumnsQuestion(const QList<CsvColumn> &columns);
