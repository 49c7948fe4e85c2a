/*
 * Turns the bytes of an exported address book into contacts, one at a time. The bytes are decoded
 * to text, the separator is guessed from the first line, and a character-by-character parser hands
 * each record to a callback. The first record decides which of three mappings applies, and each
 * later record is read through a Row that notes which cells were taken. Cells with data that no
 * mapping took are counted per column, so the result can name what an import would leave behind.
 * The mappings therefore have to look at a value with peek first whenever they may not store it.
 */
#include "import/CsvReader.h"
#include "import/TextDecode.h"

#include <QRegularExpression>
#include <QStringDecoder>

// A byte-order mark decides the encoding and is cut off before decoding; left in, it would become
// part of the first column name and that column would not be found. Without a mark the choice is
// left to DecodeText.
QString CsvText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodeText(bytes.mid(3), "utf-8");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    return DecodeText(bytes);
}

// Counts the candidates in the first line only, skipping those inside quotes. A doubled quote
// flips the state twice and so changes nothing. For the line Name;"City, State";Phone the counts
// are two semicolons and no comma, which gives the semicolon.
QChar GuessCsvSeparator(const QString &text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++comma;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolon;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tab;
    }
    // The comma wins its ties, also when nothing was counted, as in a file with a single column.
    // Between semicolon and tab a tie goes to the semicolon.
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

// Calls each once per record, in file order. The list passed to it is cleared and reused for the
// next record, so a callback that wants to keep it must copy it, not hold the reference.
void ForEachCsvRecord(const QString &text, QChar sep, const std::function<void(const QStringList &)> &each)
{
    QStringList record;
    // The field is built in one buffer that is reused; each finished field is copied out at
    // its exact size, so a large file does not keep the spare room of a growing buffer in
    // every one of its cells.
    QString field;
    // Ends the current field: its text goes into the record and the buffer is emptied for the next
    // one. An empty field is stored as a null string, which needs no memory of its own.
    auto take = [&record, &field] {
        record.append(field.isEmpty() ? QString() : QString(field.constData(), field.size()));
        field.resize(0);
    };
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    bool any = false;        // the record has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and a single one
            // closes the field: "5"" pipe" gives 5" pipe. Separators and line ends in here are
            // plain text, so one record may span several lines.
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its very start. It also marks the record as begun,
        // so a line holding just "" still counts as a record with one empty field.
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = any = true;
        } else if (c == sep) {
            take();
            wasQuoted = false;
            // A separator promises another field, even when nothing follows it: the line a, gives
            // two fields, the second empty.
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A carriage return and line feed pair is one line end; either character alone ends
            // the record too.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // A blank line has begun no record and is skipped without calling each.
            if (any || !field.isEmpty()) {
                take();
                each(record);
            }
            record.clear();
            field.resize(0);
            wasQuoted = any = false;
        } else {
            // A quote inside an unquoted field is kept as it is.
            field += c;
            any = true;
        }
    }
    // The last record may lack a line end. This also delivers a record whose quoted field was
    // still open when the text ran out.
    if (any || !field.isEmpty()) {
        take();
        each(record);
    }
}

// Keeps all records in memory at once, unlike ForEachCsvRecord. Appending makes a shared copy,
// which stays intact when the parser clears its own list.
QList<QStringList> ParseCsv(const QString &text, QChar sep)
{
    QList<QStringList> records;
    ForEachCsvRecord(text, sep, [&records](const QStringList &record) { records.append(record); });
    return records;
}

namespace {

// One record, read by column name. It notes which of its cells went into the contact, so
// that what a file holds beyond that can be named before anything is imported.
class Row {
public:
    // Holds references to the column index and the fields, so a Row must not outlive the record it
    // was made for. There is one used flag per field of this record, not per heading.
    Row(const QHash<QString, int> &index, const QStringList &fields)
        : m_index(index), m_fields(fields), m_used(fields.size(), false)
    {}
    // The value of a column, which goes into the contact.
    QString operator()(const QString &header) const
    {
        // Marks the column even when its cell turns out to be empty; that does no harm, since only
        // cells with data are counted later.
        use(header);
        return peek(header);
    }
    // The value of a column, only looked at (the caller decides whether it goes in).
    QString peek(const QString &header) const
    {
        // The index holds lower-case names, hence the conversion. A column the file lacks, or one
        // beyond the end of a short record, reads as an empty string, so the mappings can ask for
        // columns without checking first.
        const int i = m_index.value(header.toLower(), -1);
        return i >= 0 && i < m_fields.size() ? m_fields.at(i).trimmed() : QString();
    }
    void use(const QString &header) const
    {
        const int i = m_index.value(header.toLower(), -1);
        if (i >= 0 && i < m_used.size())
            m_used[i] = true;
    }
    // Takes a field position, not a name, and the position must lie within the record.
    bool used(int i) const { return m_used.at(i); }

private:
    const QHash<QString, int> &m_index;
    const QStringList &m_fields;
    // Mutable because reading a cell through a const Row also records that it was used.
    mutable QVector<bool> m_used;
};

// A column that names the contact as a whole ("Display Name", Google's "Name") adds
// nothing when each of its words is already in the first, middle or last name.
void UseNameColumnIfCovered(const Row &r, const QString &header, const ContactProperties &c)
{
    // Commas separate words as well as spaces do, so "Doe, Jane" is covered by the first name Jane
    // and the last name Doe.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts =
        (c.value(QStringLiteral("FirstName")) + QLatin1Char(' ') + c.value(QStringLiteral("MiddleName"))
         + QLatin1Char(' ') + c.value(QStringLiteral("LastName")))
            .split(separators, Qt::SkipEmptyParts);
    // One word that is not in the name parts, such as the "Dr." of "Dr. Jane Doe", leaves the
    // column unmarked, and it is then reported as data that is not imported.
    for (const QString &word : r.peek(header).split(separators, Qt::SkipEmptyParts))
        if (!parts.contains(word, Qt::CaseInsensitive))
            return;
    r.use(header);
}

QString JoinLines(std::initializer_list<QString> parts)
{
    QStringList lines;
    for (const QString &p : parts)
        if (!p.isEmpty())
            lines.append(p);
    return lines.join(QLatin1String("\r\n"));
}

// Properties are set even when their cell is empty; ReadContactsCsv drops the empty ones
// afterwards. A column not named here is left unmarked and so can show up in the list of
// unimported columns.
ContactProperties OutlookRow(const Row &r)
{
    ContactProperties c;
    c[QStringLiteral("FirstName")] = r(QStringLiteral("First Name"));
    c[QStringLiteral("MiddleName")] = r(QStringLiteral("Middle Name"));
    c[QStringLiteral("LastName")] = r(QStringLiteral("Last Name"));
    c[QStringLiteral("MailingAddressStreet")] = JoinLines(
        {r(QStringLiteral("Home Street")), r(QStringLiteral("Home Street 2")), r(QStringLiteral("Home Street 3"))});
    c[QStringLiteral("MailingAddressPostOfficeBox")] = r(QStringLiteral("Home Address PO Box"));
    c[QStringLiteral("MailingAddressCity")] = r(QStringLiteral("Home City"));
    c[QStringLiteral("MailingAddressState")] = r(QStringLiteral("Home State"));
    c[QStringLiteral("MailingAddressPostalCode")] = r(QStringLiteral("Home Postal Code"));
    c[QStringLiteral("Email1Address")] = r(QStringLiteral("E-mail Address"));
    c[QStringLiteral("CompanyName")] = r(QStringLiteral("Company"));
    c[QStringLiteral("HomeTelephoneNumber")] = r(QStringLiteral("Home Phone"));
    c[QStringLiteral("HomeFaxNumber")] = r(QStringLiteral("Home Fax"));
    c[QStringLiteral("MobileTelephoneNumber")] = r(QStringLiteral("Mobile Phone"));
    c[QStringLiteral("BusinessTelephoneNumber")] = r(QStringLiteral("Business Phone"));
    c[QStringLiteral("BusinessFaxNumber")] = r(QStringLiteral("Business Fax"));
    c[QStringLiteral("BusinessAddressStreet")] =
        JoinLines({r(QStringLiteral("Business Street")), r(QStringLiteral("Business Street 2")),
                   r(QStringLiteral("Business Street 3"))});
    c[QStringLiteral("BusinessAddressPostOfficeBox")] = r(QStringLiteral("Business Address PO Box"));
    c[QStringLiteral("BusinessAddressCity")] = r(QStringLiteral("Business City"));
    c[QStringLiteral("BusinessAddressState")] = r(QStringLiteral("Business State"));
    c[QStringLiteral("BusinessAddressPostalCode")] = r(QStringLiteral("Business Postal Code"));
    c[QStringLiteral("WebPage")] = r(QStringLiteral("Web Page"));
    // Outlook's spouse is contact 2, its title the contact's title; notes become a note of
    // the contact, the birthday and job title go into the contact's profile.
    c[QStringLiteral("Spouse")] = r(QStringLiteral("Spouse"));
    c[QStringLiteral("Title")] = r(QStringLiteral("Title"));
    c[QStringLiteral("JobTitle")] = r(QStringLiteral("Job Title"));
    c[QStringLiteral("Body")] = r(QStringLiteral("Notes"));
    // Looked at before it is taken, because "0/0/00" means that no birthday is set and must not
    // reach the contact as a date.
    const QString birthday = r.peek(QStringLiteral("Birthday"));
    if (birthday != QLatin1String("0/0/00"))
        c[QStringLiteral("Birthday")] = r(QStringLiteral("Birthday"));
    return c;
}

// Google writes several values of one kind into one cell, separated by " ::: ".
QStringList GoogleValues(const QString &cell)
{
    // Empty parts are kept, so an empty cell gives a list with one empty string; callers that loop
    // over the values skip those themselves.
    QStringList list;
    for (const QString &v : cell.split(QLatin1String(":::")))
        list.append(v.trimmed());
    return list;
}

// Picks one value for each property from numbered groups of columns. Values are first looked at
// with peek and their column is marked only once one of them is placed, so that a further address
// or number that found no property is still reported.
ContactProperties GoogleRow(const Row &r)
{
    ContactProperties c;
    // The two header names are alternatives for the same value. The second is read only when the
    // first is absent or empty, so if both hold data the second stays unmarked.
    auto either = [&r](const char *a, const char *b) {
        const QString v = r(QLatin1String(a));
        return v.isEmpty() ? r(QLatin1String(b)) : v;
    };
    QString first = either("First Name", "Given Name");
    QString middle = either("Middle Name", "Additional Name");
    QString last = either("Last Name", "Family Name");
    // With neither a first nor a last name, the full name is split at its last space: "Mary Jane
    // Doe" becomes first name "Mary Jane" and last name "Doe". A single word becomes the first
    // name.
    if (first.isEmpty() && last.isEmpty()) {
        QStringList words = r(QStringLiteral("Name")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 1)
            first = words.first();
        else if (words.size() > 1) {
            last = words.takeLast();
            first = words.join(QLatin1Char(' '));
        }
    }
    c[QStringLiteral("FirstName")] = first;
    c[QStringLiteral("MiddleName")] = middle;
    c[QStringLiteral("LastName")] = last;
    c[QStringLiteral("CompanyName")] = either("Organization Name", "Organization 1 - Name");

    // Gives the label of entry n, falling back to its type column, in lower case because the tests
    // below look for lower-case words. It reads with r, so the label column it reads counts as
    // imported even if the entry's value is not placed.
    auto label = [&r](const QString &prefix, int n) {
        const QString v = r(QStringLiteral("%1 %2 - Label").arg(prefix).arg(n));
        return (v.isEmpty() ? r(QStringLiteral("%1 %2 - Type").arg(prefix).arg(n)) : v).toLower();
    };
    // A value and the column it came from; the column counts as imported once the value
    // is placed into the contact.
    struct Pick {
        QString value, column;
        bool empty() const { return value.isEmpty(); }
    };
    auto place = [&c, &r](const char *property, const Pick &p) {
        c[QLatin1String(property)] = p.value;
        if (!p.empty())
            r.use(p.column);
    };

    // E-mail: the one marked primary ("* ..."), else the first.
    Pick email, primaryEmail;
    // Entries are numbered from 1, and up to 20 are tried. Missing columns read as empty, so gaps
    // in the numbering do no harm.
    for (int n = 1; n <= 20; ++n) {
        const QString l = label(QStringLiteral("E-mail"), n);
        const QString column = QStringLiteral("E-mail %1 - Value").arg(n);
        for (const QString &v : GoogleValues(r.peek(column))) {
            if (v.isEmpty())
                continue;
            if (email.empty())
                email = {v, column};
            // With "home" on entry 1 and "* work" on entry 2, email holds the first address and
            // primaryEmail the second. The second is placed, and the column of entry 1 stays
            // unmarked.
            if (primaryEmail.empty() && l.startsWith(QLatin1Char('*')))
                primaryEmail = {v, column};
        }
    }
    place("Email1Address", primaryEmail.empty() ? email : primaryEmail);

    Pick home, homeFax, mobile, work, workFax, other;
    for (int n = 1; n <= 20; ++n) {
        const QString l = label(QStringLiteral("Phone"), n);
        const QString column = QStringLiteral("Phone %1 - Value").arg(n);
        for (const QString &v : GoogleValues(r.peek(column))) {
            if (v.isEmpty())
                continue;
            // The order of these tests matters, since a label can contain several of the words.
            // "Home fax" must be seen as a fax before it is seen as home, and "work mobile" goes
            // to the mobile number. A fax that is not marked home goes to the business fax.
            Pick *slot = &other;
            if (l.contains(QLatin1String("fax")))
                slot = l.contains(QLatin1String("home")) ? &homeFax : &workFax;
            else if (l.contains(QLatin1String("mobile")) || l.contains(QLatin1String("cell")))
                slot = &mobile;
            else if (l.contains(QLatin1String("work")))
                slot = &work;
            else if (l.contains(QLatin1String("home")))
                slot = &home;
            // The first value of each kind wins; later ones are not stored.
            if (slot->empty())
                *slot = {v, column};
        }
    }
    // A number with no recognised label serves as the home number only when there is no home
    // number; otherwise it is not placed and its column is left to be reported.
    place("HomeTelephoneNumber", home.empty() ? other : home);
    place("HomeFaxNumber", homeFax);
    place("MobileTelephoneNumber", mobile);
    place("BusinessTelephoneNumber", work);
    place("BusinessFaxNumber", workFax);

    // These hold entry numbers, and since entries count from 1, zero means that none was found.
    int homeAddr = 0, workAddr = 0, otherAddr = 0;
    for (int n = 1; n <= 20; ++n) {
        const QString l = label(QStringLiteral("Address"), n);
        // An entry counts as an address when it has a street, a city or a formatted block. Peek
        // keeps an address that is not chosen below from being marked as imported.
        const bool has = !r.peek(QStringLiteral("Address %1 - Street").arg(n)).isEmpty()
                         || !r.peek(QStringLiteral("Address %1 - City").arg(n)).isEmpty()
                         || !r.peek(QStringLiteral("Address %1 - Formatted").arg(n)).isEmpty();
        if (!has)
            continue;
        if (l.contains(QLatin1String("work"))) {
            if (!workAddr)
                workAddr = n;
        } else if (l.contains(QLatin1String("home"))) {
            if (!homeAddr)
                homeAddr = n;
        } else if (!otherAddr) {
            otherAddr = n;
        }
    }
    // The mailing address falls back to the first address that is neither work nor home.
    if (!homeAddr)
        homeAddr = otherAddr;
    // Copies address n into the properties that start with prefix, such as MailingAddressStreet
    // and MailingAddressCity. It does nothing for n = 0, so both calls below can be made without a
    // check.
    auto address = [&](int n, const char *prefix) {
        if (!n)
            return;
        const QString a = QStringLiteral("Address %1 - ").arg(n);
        QString street = JoinLines({r(a + QLatin1String("Street")), r(a + QLatin1String("Extended Address"))});
        const QString city = r(a + QLatin1String("City"));
        // The formatted block becomes the street only if both street and city are empty. Otherwise
        // it is merely marked, since storing it too would repeat the address.
        if (street.isEmpty() && city.isEmpty())
            street = r(a + QLatin1String("Formatted"));  // only the formatted block is there
        else
            r.use(a + QLatin1String("Formatted"));  // the same address, laid out
        const QString p = QLatin1String(prefix);
        c[p + QLatin1String("Street")] = street;
        c[p + QLatin1String("PostOfficeBox")] = r(a + QLatin1String("PO Box"));
        c[p + QLatin1String("City")] = city;
        c[p + QLatin1String("State")] = r(a + QLatin1String("Region"));
        c[p + QLatin1String("PostalCode")] = r(a + QLatin1String("Postal Code"));
    };
    address(homeAddr, "MailingAddress");
    address(workAddr, "BusinessAddress");
    // One cell may hold several sites, of which the first is kept.
    c[QStringLiteral("WebPage")] = GoogleValues(r(QStringLiteral("Website 1 - Value"))).value(0);
    // Has to come after the name properties are set, because it compares the column with them.
    UseNameColumnIfCovered(r, QStringLiteral("Name"), c);
    return c;
}

// Thunderbird's address-book export. Its one "Fax Number" goes to the home fax; its two web
// pages are the work page (1) and the home page (2).
ContactProperties ThunderbirdRow(const Row &r)
{
    ContactProperties c;
    c[QStringLiteral("FirstName")] = r(QStringLiteral("First Name"));
    c[QStringLiteral("LastName")] = r(QStringLiteral("Last Name"));
    if (c.value(QStringLiteral("FirstName")).isEmpty() && c.value(QStringLiteral("LastName")).isEmpty()) {
        // A card with a display name only: its last word is taken as the last name.
        QStringList words = r(QStringLiteral("Display Name")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A single word becomes the first name, and "Mary Jane Doe" splits into "Mary Jane" and
        // "Doe", as in GoogleRow.
        if (words.size() == 1)
            c[QStringLiteral("FirstName")] = words.first();
        else if (words.size() > 1) {
            c[QStringLiteral("LastName")] = words.takeLast();
            c[QStringLiteral("FirstName")] = words.join(QLatin1Char(' '));
        }
    }
    c[QStringLiteral("Email1Address")] = r(QStringLiteral("Primary Email"));
    c[QStringLiteral("HomeTelephoneNumber")] = r(QStringLiteral("Home Phone"));
    c[QStringLiteral("BusinessTelephoneNumber")] = r(QStringLiteral("Work Phone"));
    c[QStringLiteral("HomeFaxNumber")] = r(QStringLiteral("Fax Number"));
    c[QStringLiteral("MobileTelephoneNumber")] = r(QStringLiteral("Mobile Number"));
    c[QStringLiteral("MailingAddressStreet")] = r(QStringLiteral("Home Address"));
    c[QStringLiteral("MailingAddressPostOfficeBox")] = r(QStringLiteral("Home Address 2"));
    c[QStringLiteral("MailingAddressCity")] = r(QStringLiteral("Home City"));
    c[QStringLiteral("MailingAddressState")] = r(QStringLiteral("Home State"));
    c[QStringLiteral("MailingAddressPostalCode")] = r(QStringLiteral("Home ZipCode"));
    c[QStringLiteral("BusinessAddressStreet")] = r(QStringLiteral("Work Address"));
    c[QStringLiteral("BusinessAddressPostOfficeBox")] = r(QStringLiteral("Work Address 2"));
    c[QStringLiteral("BusinessAddressCity")] = r(QStringLiteral("Work City"));
    c[QStringLiteral("BusinessAddressState")] = r(QStringLiteral("Work State"));
    c[QStringLiteral("BusinessAddressPostalCode")] = r(QStringLiteral("Work ZipCode"));
    c[QStringLiteral("CompanyName")] = r(QStringLiteral("Organization"));
    c[QStringLiteral("BusinessHomePage")] = r(QStringLiteral("Web Page 1"));
    c[QStringLiteral("WebPage")] = r(QStringLiteral("Web Page 2"));
    // Runs last because it needs the finished first and last names; a display name such as a
    // nickname is then left to be reported.
    UseNameColumnIfCovered(r, QStringLiteral("Display Name"), c);
    return c;
}

}  // namespace

namespace {

// Which export the header line belongs to; fills index with each lower-case column name's
// first position.
CsvContacts::Kind HeaderKind(const QStringList &header, QHash<QString, int> &index)
{
    // When a heading occurs twice, the first column keeps the name. The later one cannot be
    // reached by name, so data in it is counted as not imported.
    for (int i = 0; i < header.size(); ++i) {
        const QString h = header.at(i).trimmed().toLower();
        if (!index.contains(h))
            index.insert(h, i);
    }
    // Matches the numbered headings in lower case, for example "e-mail 1 - value" or "address 2 -
    // street". One such column is enough, and the test comes before the others because this export
    // may have a "First Name" column too.
    static const QRegularExpression googleColumn(
        QStringLiteral("^(e-mail|phone|address|website) \\d+ - (value|type|label|street)$"));
    for (const QString &h : index.keys())
        if (googleColumn.match(h).hasMatch() || h == QLatin1String("given name") || h == QLatin1String("family name"))
            return CsvContacts::Google;
    // Thunderbird also has "First Name" and "Last Name", so it is told apart first.
    if (index.contains(QStringLiteral("primary email")) || index.contains(QStringLiteral("home zipcode"))
        || index.contains(QStringLiteral("work zipcode")))
        return CsvContacts::Thunderbird;
    // The weakest test, reached only after the other two exports are ruled out, as "first name"
    // alone does not tell them apart.
    if (index.contains(QStringLiteral("first name")) || index.contains(QStringLiteral("last name"))
        || index.contains(QStringLiteral("e-mail address")))
        return CsvContacts::Outlook;
    return CsvContacts::Unknown;
}

// Outlook fills some columns of every row with its word for "not set"; those hold no data.
bool OutlookPlaceholder(const QString &header, const QString &value)
{
    // The heading may be in any case, but the value must match exactly and be trimmed by the
    // caller. A word in one of these columns other than its placeholder is real data and gets
    // counted.
    const QString h = header.trimmed().toLower();
    if (h == QLatin1String("birthday") || h == QLatin1String("anniversary"))
        return value == QLatin1String("0/0/00");
    if (h == QLatin1String("gender"))
        return value == QLatin1String("Unspecified");
    if (h == QLatin1String("priority") || h == QLatin1String("sensitivity"))
        return value == QLatin1String("Normal");
    if (h == QLatin1String("private"))
        return value == QLatin1String("False");
    return false;
}

}  // namespace

// Builds one line per column, such as "Nickname (1 contact)" or "Hobby (3 contacts)", followed by
// the question. It only makes the text; asking and acting on the answer are up to the caller.
QString UnimportedColumnsQuestion(const QList<CsvColumn> &columns)
{
    QStringList lines;
    for (const CsvColumn &c : columns)
        lines.append(QStringLiteral("%1 (%2 %3)")
                         .arg(c.name)
                         .arg(c.rows)
                         .arg(c.rows == 1 ? QStringLiteral("contact") : QStringLiteral("contacts")));
    return QStringLiteral("These columns of the file hold data that will not be imported:\n\n")
           + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nImport the rest anyway?");
}

// Collects what the other overload delivers one by one, for callers that want the whole list in
// the result. On an error the contacts stay empty.
CsvContacts ReadContactsCsv(const QByteArray &bytes)
{
    QList<ContactProperties> contacts;
    CsvContacts result = ReadContactsCsv(bytes, [&contacts](ContactProperties &&c) { contacts.append(std::move(c)); });
    if (result.error.isEmpty())
        result.contacts = std::move(contacts);
    return result;
}

// Hands each contact over to the callback, which may move from it. Both errors set at the end mean
// that the callback was never called, so a caller has nothing to undo. The list of contacts in the
// result is not filled here.
CsvContacts ReadContactsCsv(const QByteArray &bytes, const std::function<void(ContactProperties &&)> &each)
{
    CsvContacts result;
    const QString text = CsvText(bytes);
    // Each row becomes a contact as soon as it is read: the rows of a large file are never
    // all held at once. Cells with data that no property took are counted per column.
    bool header = true;
    QHash<QString, int> index;
    QStringList headers;
    QVector<int> leftOut;  // per column: rows whose cell holds data that was not taken
    ForEachCsvRecord(text, GuessCsvSeparator(text), [&](const QStringList &fields) {
        // The first record is the header. The flag stays true only if the text holds no record at
        // all, which is how an empty file is recognised at the end.
        if (header) {
            header = false;
            headers = fields;
            result.kind = HeaderKind(fields, index);
            return;
        }
        // The parser cannot be stopped from here, so the remaining records of an unknown file are
        // read and ignored.
        if (result.kind == CsvContacts::Unknown)
            return;
        bool empty = true;
        for (const QString &f : fields)
            if (!f.trimmed().isEmpty()) {
                empty = false;
                break;
            }
        // A line with separators but no data, such as ",,,", makes no contact.
        if (empty)
            return;
        const Row row(index, fields);
        ContactProperties contact = result.kind == CsvContacts::Google        ? GoogleRow(row)
                                    : result.kind == CsvContacts::Thunderbird ? ThunderbirdRow(row)
                                                                              : OutlookRow(row);
        // A record can be longer than the header or than earlier records, so the counters grow to
        // the widest one seen.
        if (leftOut.size() < fields.size())
            leftOut.resize(fields.size());
        // Must follow the mapping above, which sets the used flags. Each column is counted at most
        // once per record, so the total is a number of contacts.
        for (int i = 0; i < fields.size(); ++i) {
            const QString value = fields.at(i).trimmed();
            if (value.isEmpty() || row.used(i))
                continue;
            // A cell past the last heading gets an empty heading here, which matches no
            // placeholder, so its data is counted.
            if (result.kind == CsvContacts::Outlook && OutlookPlaceholder(headers.value(i), value))
                continue;
            ++leftOut[i];
        }
        // An empty property reads the same as an absent one; dropping them keeps a file of
        // many thousand rows small in memory.
        contact.removeIf([](const ContactProperties::iterator &it) { return it.value().isEmpty(); });
        contact.squeeze();
        each(std::move(contact));
    });
    for (int i = 0; i < leftOut.size(); ++i) {
        if (leftOut.at(i) == 0)
            continue;
        // A column without a heading is named by its position counted from 1: index 4 becomes
        // "Column 5 (no heading)".
        const QString name = headers.value(i).trimmed();
        result.unimported.append(
            {name.isEmpty() ? QStringLiteral("Column %1 (no heading)").arg(i + 1) : name, leftOut.at(i)});
    }
    if (header) {
        result.error = QStringLiteral("The file is empty.");
    } else if (result.kind == CsvContacts::Unknown) {
        result.error = QStringLiteral(
            "This file is not a contacts export of Outlook, Google Contacts or Thunderbird: its first line names "
            "none of the columns \"First Name\", \"Last Name\" or \"E-mail Address\".");
    }
    return result;
}
