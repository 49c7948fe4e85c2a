/*
 * Turns a vCard file, or a folder of them, into a list of contacts to import. loadFile() fills
 * contacts and, at the same index, m_cards; getPropertiesOf() then copies one entry of m_cards
 * into properties, so it yields nothing before a load. Kinds of data without a place in a contact
 * are tallied in unimported, in the form UnimportedFieldsQuestion() takes.
 */
#include "import/WindowsAddressBook.h"
#include "app/Prefs.h"
#include "app/GlobalsUnit.h"
#include "import/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

void TWinAddressBook::setToDefaultAddressBook()
{
    fileName.clear();
    if (Prefs)
        fileName = Prefs->Get(QStringLiteral("ImportAddressBook"));
}

// Earlier results are dropped before the checks, so after an exception the old contacts are gone
// too. A file that cannot be opened becomes a line in problems and the rest are still read; a
// folder without a matching file ends in the last exception.
void TWinAddressBook::loadFile()
{
    contacts.clear();
    properties.clear();
    problems.clear();
    unimported.clear();
    m_cards.clear();
    const QFileInfo info(fileName);
    QStringList files;
    if (fileName.isEmpty() || !info.exists())
        throw std::runtime_error("The address book file does not exist");
    if (info.isDir()) {
        QDir dir(fileName);
        for (const QString &f :
             dir.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF"), QStringLiteral("*.vcard")},
                           QDir::Files | QDir::Readable, QDir::Name))
            files.append(dir.filePath(f));
        files.removeDuplicates();
    } else {
        files.append(fileName);
    }
    bool readAny = false;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            problems.append(QStringLiteral("%1: cannot be read").arg(QFileInfo(path).fileName()));
            continue;
        }
        readAny = true;
        const VCardFile parsed = ParseVCards(f.readAll());
        for (const QString &p : parsed.problems)
            problems.append(QFileInfo(path).fileName() + QLatin1String(": ") + p);
        // Points into parsed.cards, so it must not outlive this pass: a couple is matched within
        // one file only.
        const VCard *previous = nullptr;  // the person card listed last
        for (const VCard &card : parsed.cards) {
            // Group cards (KIND:group, or a card listing members) are lists, not persons.
            bool isGroup = false;
            for (const VCardProperty *p : card.all("KIND"))
                if (p->text().trimmed().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
                    isGroup = true;
            if (!card.all("MEMBER").isEmpty() || !card.all("X-ADDRESSBOOKSERVER-MEMBER").isEmpty())
                isGroup = true;
            if (isGroup)
                continue;
            // A couple written by this program comes back as the one contact it was.
            if (previous && IsSecondOfCouple(*previous, card)) {
                // contacts gets no entry here and keeps the first card's name, so both lists stay
                // equally long.
                m_cards.last() = CoupleProperties(m_cards.last(), VCardToProperties(card));
                // Keeps a third card from being merged into the same contact.
                previous = nullptr;
                continue;
            }
            contacts.append(VCardDisplayName(card));
            m_cards.append(VCardToProperties(card));
            previous = &card;
            for (const QString &what : VCardLeftOut(card)) {
                // Searching the list keeps the kinds in the order first met; three cards with NOTE
                // give one entry with rows 3.
                auto it = std::find_if(unimported.begin(), unimported.end(),
                                       [&what](const CsvColumn &c) { return c.name == what; });
                if (it == unimported.end())
                    unimported.append({what, 1});
                else
                    ++it->rows;
            }
        }
    }
    if (!readAny)
        throw std::runtime_error("The address book cannot be read");
}

void TWinAddressBook::getPropertiesOf(int index)
{
    properties.clear();
    if (index < 0 || index >= m_cards.size())
        return;
    properties = m_cards.at(index);
}

QString UnimportedFieldsQuestion(const QList<CsvColumn> &fields)
{
    // An entry NOTE with rows 1 reads "NOTE (1 contact)", with rows 3 "NOTE (3 contacts)".
    QStringList lines;
    for (const CsvColumn &c : fields)
        lines.append(QStringLiteral("%1 (%2 %3)")
                         .arg(c.name)
                         .arg(c.rows)
                         .arg(c.rows == 1 ? QStringLiteral("contact") : QStringLiteral("contacts")));
    return QStringLiteral("These fields of the address book hold data that will not be imported:\n\n")
           + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nImport the rest anyway?");
}
