#include "import/ImportStaging.h"
#include "import/GoldMine.h"
#include "app/IniFile.h"
#include "import/OutLookTools.h"
#include "import/TextDecode.h"
#include "import/WindowsAddressBook.h"
#include "data/ContactPhone.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Sorting and searching must use this same order, or the binary search in find() misses keys. The
// id takes no part, so keys that differ only in case count as equal.
bool KeyLess(const QPair<QString, int> &a, const QPair<QString, int> &b)
{
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
}

QString Section(int s) { return QString::number(s); }

}  // namespace

void TKeyList::add(const QString &key, int id)
{
    m_entries.append({key, id});
    // Sorting waits until the next lookup, so adding many keys costs one sort and not one for each
    // key. Positions obtained from find() before an add() may no longer be right afterwards.
    m_sorted = false;
}

void TKeyList::sort() const
{
    if (!m_sorted) {
        // The stable sort keeps equal keys in the order they were added, and lower_bound() in
        // find() lands on the first of them. After adding "smith" with 7, "Adams" with 3 and
        // "SMITH" with 9, find("Smith") gives 1 and idOf("Smith") gives 7.
        std::stable_sort(m_entries.begin(), m_entries.end(), KeyLess);
        m_sorted = true;
    }
}

int TKeyList::find(const QString &key) const
{
    sort();
    const auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), QPair<QString, int>(key, 0), KeyLess);
    // lower_bound() gives the first entry not less than the key, which may be a different key or
    // the end, so both are ruled out before a position is returned.
    if (it != m_entries.cend() && it->first.compare(key, Qt::CaseInsensitive) == 0)
        return int(it - m_entries.cbegin());
    return -1;
}

int TKeyList::idOf(const QString &key) const
{
    const int i = find(key);
    return i < 0 ? -1 : m_entries.at(i).second;
}

// The index counts in sorted order, not in the order of adding, and so matches what find()
// returns.
const QPair<QString, int> &TKeyList::at(int i) const
{
    sort();
    return m_entries.at(i);
}

bool StartsWithCapital(const QString &last)
{
    if (last.isEmpty())
        return false;
    // The first character, a pair of surrogates taken as one.
    char32_t c = last.at(0).unicode();
    if (QChar::isHighSurrogate(c) && last.size() > 1 && last.at(1).isLowSurrogate())
        c = QChar::surrogateToUcs4(last.at(0), last.at(1));
    if (QChar::isUpper(c) || QChar::isTitleCase(c))
        return true;
    // A letter of a script without capitals (Han, Kana, Hangul, Arabic, Hebrew, ...).
    return QChar::isLetter(c) && !QChar::isLower(c) && QChar::toUpper(c) == c && QChar::toLower(c) == c;
}

QString CorrectLastName(const QString &last)
{
    if (last.isEmpty() || StartsWithCapital(last))
        return last;
    // "de Vries" becomes "De Vries". A name starting with a digit comes back unchanged and still
    // fails StartsWithCapital().
    return last.left(1).toUpper() + last.mid(1);
}

TImportStatus ImportStatus(const QString &first, const QString &last, const QString &email, const TKeyList &emailKeys,
                           const TKeyList &lastNameKeys)
{
    TImportStatus status = isReady;
    if ((!email.isEmpty() && emailKeys.contains(email.toUpper())) || lastNameKeys.contains(last.toUpper()))
        status = isDuplicate;
    if (first.isEmpty() || last.isEmpty())
        status = isMissing;
    if (status != isMissing && !StartsWithCapital(last))
        status = isMissing;
    return status;
}

QStringList ImportInfoLines(const TIniFile &ini, int section)
{
    const QString s = Section(section);
    auto v = [&](const char *key, const QString &def = QString()) {
        return ini.ReadString(s, QLatin1String(key), def);
    };
    QStringList lines;
    lines.append(v("c1_fname", QStringLiteral("NO FIRSTNAME")) + QLatin1Char(' ') + v("c1_mname") + QLatin1Char(' ')
                 + v("c1_lname", QStringLiteral("NO LASTNAME")));
    for (const char *key : {"business_name", "home_addr1", "home_addr2"})
        if (!v(key).isEmpty())
            lines.append(v(key));
    if (!v("home_city").isEmpty())
        lines.append(v("home_city") + QLatin1Char(' ') + v("home_state") + QLatin1Char(' ') + v("home_zip"));
    if (!v("home_email").isEmpty())
        lines.append(v("home_email"));
    return lines;
}

QStringList ImportComments(TImportStatus status, const TIniFile &ini, int section)
{
    switch (status) {
    case isMissing: {
        QStringList c = {QStringLiteral("Contact must have first and last name to import"),
                         QStringLiteral("You may edit these fields by typing in the appropriate column")};
        if (!StartsWithCapital(
                ini.ReadString(Section(section), QStringLiteral("c1_lname"), QStringLiteral("NO LASTNAME"))))
            c << QStringLiteral("Last Name must start with a letter") << QStringLiteral("written as a capital");
        return c;
    }
    case isDuplicate:
        return {QStringLiteral("This contact appears to already exist"), QStringLiteral("in Vantorel"),
                QStringLiteral("If they are not the same contact"),
                QStringLiteral("select the checkbox in the import column")};
    case isReady: break;
    }
    return {QStringLiteral("This contact is ready to import")};
}

int DuplicateContactId(const TIniFile &ini, int section, const TKeyList &emailKeys, const TKeyList &lastNameKeys)
{
    const QString email = ini.ReadString(Section(section), QStringLiteral("home_email"), QString()).trimmed();
    // The email is tried first and wins over the last name, so if the two belong to different
    // contacts the email's id is returned. The last name is the fallback, and -1 means that
    // neither is known.
    if (!email.isEmpty()) {
        const int id = emailKeys.idOf(email);
        if (id >= 0)
            return id;
    }
    return lastNameKeys.idOf(ini.ReadString(Section(section), QStringLiteral("c1_lname"), QString()));
}

namespace {

// The keys a staged contact is told by: its e-mail, each phone number, its full name.
QStringList RepeatKeys(const TIniFile &ini, int section)
{
    const QString s = Section(section);
    auto v = [&](const char *key) { return ini.ReadString(s, QLatin1String(key), QString()).trimmed(); };
    QStringList keys;
    const QString email = v("home_email");
    if (!email.isEmpty())
        keys << QStringLiteral("e:") + email.toCaseFolded();
    for (const char *phoneKey : {"home_phone", "home_mobile", "work1_phone"}) {
        QString digits;
        for (const QChar c : v(phoneKey))
            if (c.isDigit())
                digits += c;
        if (digits.size() >= 6)  // shorter is no number to tell a contact by
            keys << QStringLiteral("p:") + digits;
    }
    const QString first = v("c1_fname"), last = v("c1_lname");
    if (!first.isEmpty() && !last.isEmpty())
        keys << QStringLiteral("n:") + first.toCaseFolded() + QLatin1Char('\n') + last.toCaseFolded();
    keys.removeDuplicates();
    return keys;
}

}  // namespace

void TRepeatIndex::build(const TIniFile &ini, int count)
{
    m_sections.clear();
    m_keys.clear();
    for (int section = 1; section <= count; ++section)
        add(section, RepeatKeys(ini, section));  // in order: each list stays sorted
}

void TRepeatIndex::add(int section, const QStringList &keys)
{
    m_keys.insert(section, keys);
    for (const QString &k : keys) {
        QList<int> &list = m_sections[k];
        list.insert(std::lower_bound(list.begin(), list.end(), section), section);
    }
}

void TRepeatIndex::remove(int section)
{
    for (const QString &k : m_keys.take(section)) {
        QList<int> &list = m_sections[k];
        list.removeOne(section);
        if (list.isEmpty())
            m_sections.remove(k);
    }
}

QList<int> TRepeatIndex::update(const TIniFile &ini, int section)
{
    QList<int> touched{section};
    auto sharing = [&](const QStringList &keys) {
        for (const QString &k : keys)
            touched += m_sections.value(k);
    };
    sharing(m_keys.value(section));
    remove(section);
    const QStringList keys = RepeatKeys(ini, section);
    add(section, keys);
    sharing(keys);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

int TRepeatIndex::earlierOf(int section) const
{
    int earlier = 0;
    for (const QString &k : m_keys.value(section)) {
        const QList<int> &list = *m_sections.constFind(k);
        if (list.first() < section && (earlier == 0 || list.first() < earlier))
            earlier = list.first();
    }
    return earlier;
}

QStringList RepeatedComments(int earlier)
{
    return {QStringLiteral("This contact appears more than once"),
            QStringLiteral("in the file (first as row %1)").arg(earlier),
            QStringLiteral("If they are not the same contact"),
            QStringLiteral("select the checkbox in the import column")};
}

QString NotImportedReason(TImportStatus status, const TIniFile &ini, int section, bool repeated)
{
    const QString s = Section(section);
    switch (status) {
    case isMissing:
        if (ini.ReadString(s, QStringLiteral("c1_fname"), QString()).isEmpty()
            || ini.ReadString(s, QStringLiteral("c1_lname"), QString()).isEmpty())
            return QStringLiteral("no first or last name");
        return QStringLiteral("the last name does not start with a capital letter");
    case isDuplicate:
        return repeated ? QStringLiteral("appears more than once in the file, not selected")
                        : QStringLiteral("may already be in Vantorel, not selected");
    case isReady: break;
    }
    return QStringLiteral("not selected");
}

namespace {
const char *const kPhoneKeys[] = {"home_phone", "home_mobile", "work1_phone"};
}

StagedPhone ShownPhone(const TIniFile &ini, int section)
{
    const QString s = Section(section);
    auto v = [&](const char *key) { return ini.ReadString(s, QLatin1String(key), QString()); };
    const LabelledPhone p = FirstPhone(v(kPhoneKeys[0]), v(kPhoneKeys[1]), v(kPhoneKeys[2]));
    if (p.number.isEmpty())
        return {QString(), QString::fromLatin1(kPhoneKeys[0])};
    const int i = p.label == QLatin1String("Home") ? 0 : p.label == QLatin1String("Cell") ? 1 : 2;
    return {p.number + QStringLiteral(" (") + p.label + QLatin1Char(')'), QString::fromLatin1(kPhoneKeys[i])};
}

void WriteShownPhone(TIniFile &ini, int section, const QString &typed)
{
    static const QRegularExpression label(QStringLiteral("\\s*\\((Home|Cell|Work)\\)\\s*$"));
    QString number = typed;
    number.remove(label);
    ini.WriteString(Section(section), ShownPhone(ini, section).key, number.trimmed());
}

QString StagedLines(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return out;
}

QString UnstagedLines(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out += next == QLatin1Char('n') ? QStringLiteral("\r\n") : QString(next);
        } else {
            out += c;
        }
    }
    return out;
}

QString StagedDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *form : {"M/d/yyyy", "yyyy-MM-dd", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString();
}

int StagedCount(const TIniFile &ini)
{
    int s = 1;
    // Counting stops at the first section without a source, so sections 1, 2 and 4 would count as
    // 2. This is why the Retrieve functions write a source for each row and leave no gaps.
    while (ini.ReadString(Section(s), QStringLiteral("source"), QStringLiteral("ERROR")) != QLatin1String("ERROR"))
        ++s;
    return s - 1;
}

void RetrieveOutlook(TOutlookConnect &outlook, TIniFile &ini, int &row, const StagingProgress &progress)
{
    const int n = outlook.contactCount();
    ini.BatchMode = true;
    struct Restore {
        TIniFile &ini;
        ~Restore()
        {
            ini.BatchMode = false;
            ini.UpdateFile();
        }
    } restore{ini};
    static const QList<QPair<const char *, const char *>> map = {
        {"FirstName", "c1_fname"},
        {"MiddleName", "c1_mname"},
        {"LastName", "c1_lname"},
        {"MailingAddressStreet", "home_addr1"},
        {"MailingAddressPostOfficeBox", "home_addr2"},
        {"MailingAddressCity", "home_city"},
        {"MailingAddressState", "home_state"},
        {"MailingAddressPostalCode", "home_zip"},
        {"Email1Address", "home_email"},
        {"CompanyName", "business_name"},
        {"CompanyName", "work1_company_name"},
        {"HomeTelephoneNumber", "home_phone"},
        {"HomeFaxNumber", "home_fax"},
        {"MobileTelephoneNumber", "home_mobile"},
        {"BusinessTelephoneNumber", "work1_phone"},
        {"BusinessFaxNumber", "work1_fax"},
        {"BusinessAddressStreet", "work1_addr1"},
        {"BusinessAddressPostOfficeBox", "work1_addr2"},
        {"BusinessAddressCity", "work1_city"},
        {"BusinessAddressState", "work1_state"},
        {"BusinessAddressPostalCode", "work1_zip"},
        {"WebPage", "home_website"},
        {"BusinessHomePage", "work1_website"},  // only Thunderbird's export has a work page
        {"Spouse", "c2_fname"},
        {"Title", "c1_title"},
        {"JobTitle", "work_title"},
    };
    static const QStringList folded = {QStringLiteral("home_addr1"), QStringLiteral("home_addr2"),
                                       QStringLiteral("work1_addr1"), QStringLiteral("work1_addr2")};
    for (int i = 1; i <= n; ++i) {
        const ContactProperties &item = outlook.contactItem(i);
        const QString s = Section(row);
        ini.WriteString(s, QStringLiteral("source"), QStringLiteral("OUTLOOK"));
        for (const auto &[prop, key] : map) {
            QString value = item.value(QLatin1String(prop));
            if (folded.contains(QLatin1String(key)))
                value = FoldLineBreaks(value);
            ini.WriteString(s, QLatin1String(key), value);
        }
        // A birthday in a form not understood is kept in the note rather than lost.
        QString note = item.value(QStringLiteral("Body"));
        const QString birthday = item.value(QStringLiteral("Birthday"));
        const QString date = StagedDate(birthday);
        if (!birthday.isEmpty() && date.isEmpty())
            note += (note.isEmpty() ? QString() : QStringLiteral("\r\n")) + QStringLiteral("Birthday: ") + birthday;
        ini.WriteString(s, QStringLiteral("birthdate"), date);
        ini.WriteString(s, QStringLiteral("note"), StagedLines(note));
        if (progress)
            progress(row);
        ++row;
    }
}

void RetrieveWab(TWinAddressBook &wab, TIniFile &ini, int &row, const StagingProgress &progress)
{
    ini.BatchMode = true;
    static const QList<QPair<const char *, const char *>> map = {
        {"GIVEN_NAME", "c1_fname"},
        {"MIDDLE_NAME", "c1_mname"},
        {"SURNAME", "c1_lname"},
        {"SPOUSE_NAME", "c2_fname"},
        {"HOME_ADDRESS_STREET", "home_addr1"},
        {"HOME_ADDRESS_CITY", "home_city"},
        {"HOME_ADDRESS_STATE_OR_PROVINCE", "home_state"},
        {"HOME_ADDRESS_POSTAL_CODE", "home_zip"},
        {"EMAIL_ADDRESS", "home_email"},
        {"COMPANY_NAME", "business_name"},
        {"COMPANY_NAME", "work1_company_name"},
        {"HOME_TELEPHONE_NUMBER", "home_phone"},
        {"HOME_FAX_NUMBER", "home_fax"},
        {"MOBILE_TELEPHONE_NUMBER", "home_mobile"},
        {"PERSONAL_HOME_PAGE", "home_website"},
        {"BUSINESS_HOME_PAGE", "work1_website"},
        {"BUSINESS_TELEPHONE_NUMBER", "work1_phone"},
        {"BUSINESS_FAX_NUMBER", "work1_fax"},
        {"STREET_ADDRESS", "work1_addr1"},
        {"LOCALITY", "work1_city"},
        {"STATE_OR_PROVINCE", "work1_state"},
        {"POSTAL_CODE", "work1_zip"},
        {"DISPLAY_NAME_PREFIX", "c1_title"},
        {"TITLE", "work_title"},
        {"BIRTHDAY", "birthdate"},
        {"WEDDING_ANNIVERSARY", "anniversary"},
        {"BUSINESS_EMAIL_ADDRESS", "work1_email"},
        {"BUSINESS_MOBILE_TELEPHONE_NUMBER", "work1_mobile"},
        // Contact 2 of a couple this program wrote as two cards.
        {"C2_MIDDLE_NAME", "c2_mname"},
        {"C2_SURNAME", "c2_lname"},
        {"C2_DISPLAY_NAME_PREFIX", "c2_title"},
        {"C2_TITLE", "c2_work_title"},
        {"C2_BIRTHDAY", "c2_birthdate"},
        {"C2_WEDDING_ANNIVERSARY", "c2_anniversary"},
        {"C2_COMPANY_NAME", "work2_company_name"},
        {"C2_STREET_ADDRESS", "work2_addr1"},
        {"C2_LOCALITY", "work2_city"},
        {"C2_STATE_OR_PROVINCE", "work2_state"},
        {"C2_POSTAL_CODE", "work2_zip"},
        {"C2_BUSINESS_TELEPHONE_NUMBER", "work2_phone"},
        {"C2_BUSINESS_FAX_NUMBER", "work2_fax"},
        {"C2_BUSINESS_MOBILE_TELEPHONE_NUMBER", "work2_mobile"},
        {"C2_BUSINESS_EMAIL_ADDRESS", "work2_email"},
    };
    for (int i = 0; i < wab.contacts.size(); ++i) {
        wab.getPropertiesOf(i);
        const QString s = Section(row);
        ini.WriteString(s, QStringLiteral("source"), QStringLiteral("WAB"));
        for (const auto &[prop, key] : map) {
            QString value = LineValue(wab.properties, QLatin1String(prop));
            if (qstrcmp(key, "home_addr1") == 0 || qstrcmp(key, "work1_addr1") == 0 || qstrcmp(key, "work2_addr1") == 0)
                value = FoldLineBreaks(value);
            ini.WriteString(s, QLatin1String(key), value);
        }
        if (progress)
            progress(row);
        ++row;
    }
    ini.BatchMode = false;
    ini.UpdateFile();
}

void RetrieveGoldMine(TGoldMine &gm, const GoldMineLogin &login, TIniFile &ini, int &row,
                      const StagingProgress &progress)
{
    ini.BatchMode = true;
    QStringList ids;
    if (gm.Open(login.sysDir, login.baseDir, login.commonDir, login.user, login.password)) {
        if (gm.ListRecordIds(ids)) {
            for (const QString &id : ids) {
                QStringList lines;
                // A record that cannot be read still gets its row, with empty names, so
                // the grid shows it for correction.
                gm.ReadContact(id, lines);
                const QString s = Section(row);
                auto v = [&lines](const char *key) { return LineValue(lines, QLatin1String(key)); };
                ini.WriteString(s, QStringLiteral("source"), QStringLiteral("GM5"));
                for (const char *key : {"c1_fname", "c1_mname", "c1_lname"})
                    ini.WriteString(s, QLatin1String(key), v(key));
                ini.WriteString(s, QStringLiteral("home_addr1"), FoldLineBreaks(v("home_addr1")));
                for (const char *key :
                     {"home_addr2", "home_city", "home_state", "home_zip", "home_email", "business_name"})
                    ini.WriteString(s, QLatin1String(key), v(key));
                ini.WriteString(s, QStringLiteral("work1_company_name"), v("business_name"));
                for (const char *key : {"home_phone", "home_fax", "home_mobile", "home_website"})
                    ini.WriteString(s, QLatin1String(key), v(key));
                if (progress)
                    progress(row);
                ++row;
            }
        }
        gm.Close();
    }
    ini.BatchMode = false;
    ini.UpdateFile();
}
