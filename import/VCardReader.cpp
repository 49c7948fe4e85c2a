/*
 * Turns the bytes of a vCard file into cards, and a card into the "NAME=value" lines of a contact.
 * ParseVCards has the bytes joined into logical lines, cuts each into name, parameters and raw
 * value, and collects these between BEGIN and END. Values stay raw until text() or components()
 * decodes them, because the decoding depends on the parameters. VCardToProperties then picks one
 * value for each contact field, and VCardLeftOut names what found no place, so the two have to
 * follow the same selection rules. Two cards written for a couple can be recognised and merged
 * into one list of lines.
 */
#include "import/VCardReader.h"
#include "import/TextDecode.h"

#include <QDate>

#include <cctype>

namespace {

// A running total over all parses; nothing here resets it, so the cost of one parse is the
// difference between two readings.
qint64 g_headerBytesScanned = 0;

// Splits at LF, CR LF, CR CR LF (some exporters double the CR) and lone CR.
QList<QByteArray> PhysicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = data.at(i);
        if (c == '\n' || c == '\r') {
            lines.append(data.mid(start, i - start));
            if (c == '\r') {
                // Looks ahead so that a multi-byte line end counts once. In "A\r\r\nB" the first
                // CR is at 1, i moves to 3 and then to 4, which gives "A" and "B"; "A\r\rB" gives
                // an empty line between them.
                if (i + 1 < n && data.at(i + 1) == '\n')
                    ++i;
                else if (i + 2 < n && data.at(i + 1) == '\r' && data.at(i + 2) == '\n')
                    i += 2;
            }
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Keeps a last line that has no line end; data that ends with a line break adds no empty line.
    if (start < n)
        lines.append(data.mid(start));
    return lines;
}

// The position of the colon that ends a line's name and parameters: the first one outside
// double quotes; -1 when there is none.
qsizetype ValueColon(const QByteArray &line)
{
    // A quoted parameter may hold a colon: in ADR;LABEL="a:b":;;x the value starts after the
    // second colon.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    // An unbalanced quote: fall back to the first colon.
    return line.indexOf(':');
}

// Whether a line starts like a property: a name (with an optional group) and a semicolon,
// as a property whose parameters were folded before its colon does.
bool LooksLikePropertyStart(const QByteArray &line)
{
    // The cast matters, because isalnum is undefined for the negative values that bytes from 0x80
    // up have where char is signed.
    qsizetype i = 0;
    while (i < line.size()) {
        const char c = line.at(i);
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'))
            break;
        ++i;
    }
    // "TEL;TYPE=" passes; "more text; and" does not, because the scan stops at the blank instead
    // of a semicolon.
    return i > 0 && i < line.size() && line.at(i) == ';';
}

// Joins folded lines, quoted-printable soft line breaks and lines broken without a fold
// into logical lines; drops empty lines and comment lines. What is known about the line
// being built is kept beside it, so a long value (a photo of many lines) is never scanned
// again for each of its lines.
QList<QByteArray> LogicalLines(const QByteArray &data)
{
    QList<QByteArray> out;
    bool headerDone = false;  // the colon after the name and parameters has been seen
    bool qp = false;          // the line's value is quoted-printable
    bool beginEnd = false;    // the line is BEGIN:... or END:...
    // Where the search for that colon stands (as ValueColon would find it), so that each
    // byte of a header folded over many lines is looked at once.
    qsizetype scanned = 0;    // bytes of the line looked at
    bool inQuotes = false;    // an odd number of quotes so far
    qsizetype anyColon = -1;  // the first colon, quoted or not
    // Carries the colon search on from where the last call stopped. It has to run after each piece
    // added to a line whose header is still open, since qp is decided here.
    auto examine = [&] {
        if (headerDone)
            return;
        // Fetched anew on each call, because the last line changes whenever a new one is started.
        const QByteArray &l = out.last();
        qsizetype colon = -1;
        const qsizetype from = scanned;
        for (; scanned < l.size() && colon < 0; ++scanned) {
            const char c = l.at(scanned);
            if (c == '"')
                inQuotes = !inQuotes;
            else if (c == ':' && !inQuotes)
                colon = scanned;
            if (c == ':' && anyColon < 0)
                anyColon = scanned;
        }
        g_headerBytesScanned += scanned - from;
        // The same fallback as in ValueColon: when no colon stands outside quotes, the first one
        // inside them counts.
        if (colon < 0)
            colon = anyColon;
        // Past 64 KB without a colon the search is given up, and the line counts as not
        // quoted-printable.
        if (colon >= 0 || l.size() > 65536) {
            headerDone = true;
            // Looks only left of the colon, so a value that merely mentions the encoding does not
            // switch soft breaks on.
            qp = colon >= 0 && l.left(colon).toUpper().contains("QUOTED-PRINTABLE");
        }
    };
    auto start = [&](const QByteArray &line) {
        out.append(line);
        // All of this state describes out.last(), so it starts afresh with each new line.
        headerDone = qp = inQuotes = false;
        scanned = 0;
        anyColon = -1;
        const QByteArray head = line.left(6).toUpper();
        // Nothing is joined to a BEGIN or END line. An indented property after BEGIN:VCARD
        // therefore becomes a line of its own instead of spoiling the BEGIN value.
        beginEnd = head.startsWith("BEGIN:") || head.startsWith("END:");
        examine();
    };
    bool softBreak = false;
    for (const QByteArray &line : PhysicalLines(data)) {
        // Comes before the other tests, because after a soft break the next line belongs to the
        // value whatever it looks like, even when it is empty or starts with a blank or "#". A
        // value "ab=" followed by "cd" becomes "abcd". No examine() is needed, since qp is only
        // set once the header is complete.
        if (softBreak && !out.isEmpty()) {
            out.last().chop(1);
            out.last() += line;
            softBreak = qp && out.last().endsWith('=');
            continue;
        }
        // An empty line does not close the line being built; a fold after it is still joined.
        if (line.isEmpty())
            continue;
        const char first = line.at(0);
        // A fold may carry nothing but blanks, which belong to the value.
        if ((first == ' ' || first == '\t') && !out.isEmpty() && !beginEnd) {
            // Only the one blank that marks the fold is dropped; further blanks are part of the
            // value.
            out.last() += line.mid(1);
            examine();
        } else if (first == '#' || line.trimmed().isEmpty()) {
            continue;
        } else if (ValueColon(line) < 0 && !LooksLikePropertyStart(line) && !out.isEmpty() && !beginEnd) {
            // A continuation whose fold lost its blank: part of the previous value.
            out.last() += line;
            examine();
        } else {
            start(line);
        }
        // Tested after each join too, because a folded piece may itself end in a soft break.
        softBreak = qp && out.last().endsWith('=');
    }
    return out;
}

}  // namespace

qint64 VCardHeaderBytesScanned() { return g_headerBytesScanned; }

namespace {

// Leaves the quotes in the parts for Unquote to remove: X;A="b;c" gives X and A="b;c". There is at
// least one part even for empty text, which ParseLine relies on when it takes the first.
QList<QByteArray> SplitOutsideQuotes(const QByteArray &text, char sep)
{
    QList<QByteArray> parts;
    QByteArray cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.append(cur);
    return parts;
}

QByteArray Unquote(QByteArray v)
{
    v = v.trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from being cut.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Cuts a logical line into group, name, parameters and raw value. When it returns false, p may be
// partly filled and must not be used.
bool ParseLine(const QByteArray &line, VCardProperty &p)
{
    const qsizetype colon = ValueColon(line);
    // Covers both a line without a colon (-1) and one with nothing before it (0).
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = SplitOutsideQuotes(line.left(colon), ';');
    QByteArray name = head.first().trimmed().toUpper();
    // The name follows the last dot: "item1.TEL" gives group "ITEM1" and name "TEL". Both are in
    // upper case, which the lookups by name count on.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        p.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    if (name.isEmpty())
        return false;
    p.name = name;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray part = head.at(i).trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0) {
            // vCard 2.1 allows bare parameters: TEL;HOME;VOICE yields two TYPE entries, while a
            // bare encoding word becomes an ENCODING entry, so that later code finds both under
            // the usual keys.
            const QByteArray u = part.toUpper();
            if (u == "QUOTED-PRINTABLE" || u == "BASE64" || u == "8BIT" || u == "7BIT" || u == "B")
                p.params.append({"ENCODING", u});
            else
                p.params.append({"TYPE", Unquote(part)});
        } else {
            // Only the key is put in upper case. The value keeps its case, so whoever compares it
            // has to fold it first.
            p.params.append({part.left(eq).trimmed().toUpper(), Unquote(part.mid(eq + 1))});
        }
    }
    // Kept as bytes, since transfer encoding and character set can only be undone with the
    // parameters at hand.
    p.rawValue = line.mid(colon + 1);
    return true;
}

// Accepts both cases and returns -1 for anything else, which lets the caller leave a malformed
// escape alone.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray DecodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // "=C3=A9" becomes the two bytes C3 A9. When the two characters after "=" are not both hex
        // digits, as in "=ZZ", the text is copied unchanged.
        if (c == '=' && i + 2 < in.size()) {
            const int hi = HexDigit(in.at(i + 1));
            const int lo = HexDigit(in.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == in.size() - 1)
            break;  // a soft break at the very end
        out += c;
    }
    return out;
}

// Resolves \n, \N, \, \; \: and \\; another backslash stays as it is.
QString Unescape(const QString &s)
{
    if (!s.contains(QLatin1Char('\\')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Takes a backslash and the next character as one pair, so an escaped backslash followed
        // by "n" gives a backslash and an "n", not a line break. A backslash at the very end is
        // copied.
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar d = s.at(i + 1);
            if (d == QLatin1Char('n') || d == QLatin1Char('N')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (d == QLatin1Char(',') || d == QLatin1Char(';') || d == QLatin1Char(':') || d == QLatin1Char('\\')
                || d == QLatin1Char('"')) {
                out += d;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Undoes the transfer encoding first and the character set second, because quoted-printable yields
// bytes, not characters: "=E9" with CHARSET=ISO-8859-1 becomes the byte E9 and then "é". Backslash
// escapes are still in the result.
QString DecodedValue(const VCardProperty &p)
{
    // Base64 data has no text form here, so photos and the like read as empty.
    if (p.isBinary())
        return {};
    QByteArray bytes = p.rawValue;
    if (p.param("ENCODING").toUpper() == "QUOTED-PRINTABLE")
        bytes = DecodeQuotedPrintable(bytes);
    return DecodeText(bytes, p.param("CHARSET"));
}

}  // namespace

// The first entry with this key wins, and the key must be given in upper case. A missing parameter
// and an empty one look the same to the caller.
QByteArray VCardProperty::param(const QByteArray &key) const
{
    for (const auto &kv : params)
        if (kv.first == key)
            return kv.second;
    return {};
}

// Brings the different spellings together: TYPE=home,voice and the bare HOME;VOICE both give HOME
// and VOICE.
QSet<QByteArray> VCardProperty::types() const
{
    QSet<QByteArray> set;
    for (const auto &kv : params)
        if (kv.first == "TYPE")
            for (const QByteArray &t : kv.second.split(','))
                if (!t.trimmed().isEmpty())
                    set.insert(t.trimmed().toUpper());
    return set;
}

bool VCardProperty::isBinary() const
{
    const QByteArray e = param("ENCODING").toUpper();
    return e == "BASE64" || e == "B";
}

QString VCardProperty::text() const { return Unescape(DecodedValue(*this)); }

// Splits at semicolons before resolving escapes; the other way round, an escaped semicolon would
// split its component. "a\;b;c" gives "a;b" and "c". The list has at least one entry, an empty one
// for a binary value.
QStringList VCardProperty::components() const
{
    const QString v = DecodedValue(*this);
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        // Copies the pair untouched, so its second character is not taken as a separator and
        // Unescape still sees the backslash.
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            cur += c;
            cur += v.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts.append(Unescape(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.append(Unescape(cur));
    return parts;
}

// The pointers lead into card.properties, so they hold only while the card lives and that list is
// not changed. The order is that of the file.
QList<const VCardProperty *> VCard::all(const QByteArray &name) const
{
    QList<const VCardProperty *> list;
    for (const VCardProperty &p : properties)
        if (p.name == name)
            list.append(&p);
    return list;
}

// Walks the logical lines with two pieces of state: whether a card is open, and how deep embedded
// cards are nested in it. Damaged input does not stop the reading; what was skipped or odd inside
// a card is noted in problems.
VCardFile ParseVCards(const QByteArray &data)
{
    VCardFile file;
    QByteArray bytes = data;
    // A byte order mark would otherwise become part of the first name, and that BEGIN would not be
    // recognised.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    VCard card;
    bool inCard = false;
    int nested = 0;  // an embedded card (2.1 AGENT) is skipped whole
    for (const QByteArray &line : LogicalLines(bytes)) {
        VCardProperty p;
        if (!ParseLine(line, p)) {
            // The open card is not in the list yet, so its number is the size plus one. Such lines
            // outside a card are dropped without a note.
            if (inCard)
                file.problems.append(
                    QStringLiteral("Card %1: a line without a value was skipped").arg(file.cards.size() + 1));
            continue;
        }
        const QByteArray value = p.rawValue.trimmed().toUpper();
        if (p.name == "BEGIN" && value == "VCARD") {
            // BEGIN inside an open card only raises the depth, so that the matching END does not
            // close the outer card.
            if (inCard) {
                ++nested;
                continue;
            }
            card = VCard();
            inCard = true;
            continue;
        }
        if (p.name == "END" && value == "VCARD") {
            if (nested > 0) {
                --nested;
                continue;
            }
            // An END with no card open is ignored.
            if (inCard)
                file.cards.append(card);
            inCard = false;
            continue;
        }
        if (!inCard || nested > 0)
            continue;
        // Goes into the card's own field and not into its properties. An unknown version is kept
        // as written, and reading goes on in the same way.
        if (p.name == "VERSION") {
            card.version = QString::fromLatin1(p.rawValue.trimmed());
            if (card.version != QLatin1String("2.1") && card.version != QLatin1String("3.0")
                && card.version != QLatin1String("4.0"))
                file.problems.append(QStringLiteral("Card %1: unknown version \"%2\", read as 3.0")
                                         .arg(file.cards.size() + 1)
                                         .arg(card.version.left(20)));
            continue;
        }
        card.properties.append(p);
    }
    // A file cut off in its last card still delivers the properties read up to there.
    if (inCard) {
        file.problems.append(QStringLiteral("Card %1 has no END:VCARD").arg(file.cards.size() + 1));
        file.cards.append(card);
    }
    return file;
}

namespace {

// Cards often leave out trailing components, so an index past the end reads as empty.
QString Component(const QStringList &c, int i) { return i < c.size() ? c.at(i).trimmed() : QString(); }

// A street block from an address: the extended address and the street (some exporters put
// the first line in the one and the second in the other, or everything in either), then
// the post-office box.
QString Street(const QStringList &c)
{
    QStringList lines;
    // The components "PO 5", "Flat 2" and "1 High St" give the lines "Flat 2", "1 High St" and "PO
    // 5"; empty ones leave no blank line.
    for (int i : {1, 2, 0}) {
        const QString v = Component(c, i);
        if (!v.isEmpty())
            lines.append(v);
    }
    return lines.join(QLatin1Char('\n'));
}

// vCard 4 may write a number as a URI: "tel:+1-555-0100" becomes "+1-555-0100".
QString PhoneValue(const VCardProperty &p)
{
    QString v = p.text().trimmed();
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

// The first entry marked as preferred wins, either by TYPE=PREF or by a PREF parameter of any
// value; without a mark it is the first entry. Null for an empty list, so callers test the result.
const VCardProperty *Preferred(const QList<const VCardProperty *> &list)
{
    for (const VCardProperty *p : list)
        if (p->types().contains("PREF") || !p->param("PREF").isEmpty())
            return p;
    return list.isEmpty() ? nullptr : list.first();
}

// A date as the staging keeps it ("yyyy-MM-dd") from the forms of vCard 3 and 4
// ("1970-05-14", "19700514", with or without a time after it); empty for a date without a
// year or another form.
QString CardDate(const QString &text)
{
    const QString t = text.trimmed();
    // For "19700514T080000" the first ten characters do not fit the dashed form; the first eight
    // fit the second, and the "T" after them is accepted. The size is compared first so that
    // t.at(length) is not read at the end of the text.
    for (const auto &[form, length] : {std::pair{"yyyy-MM-dd", 10}, std::pair{"yyyyMMdd", 8}}) {
        const QDate d = QDate::fromString(t.left(length), QLatin1String(form));
        if (d.isValid() && (t.size() == length || t.at(length) == QLatin1Char('T')))
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString();
}

}  // namespace

// Tries the formatted name, given name plus surname, company and e-mail in that order. Blank
// values are passed over, so an empty FN does not hide a usable N. Empty when none of them holds
// text.
QString VCardDisplayName(const VCard &card)
{
    for (const VCardProperty *p : card.all("FN")) {
        const QString v = p->text().trimmed();
        if (!v.isEmpty())
            return v;
    }
    for (const VCardProperty *p : card.all("N")) {
        const QStringList c = p->components();
        const QString v = (Component(c, 1) + QLatin1Char(' ') + Component(c, 0)).trimmed();
        if (!v.isEmpty())
            return v;
    }
    for (const VCardProperty *p : card.all("ORG")) {
        const QString v = Component(p->components(), 0);
        if (!v.isEmpty())
            return v;
    }
    for (const VCardProperty *p : card.all("EMAIL")) {
        const QString v = p->text().trimmed();
        if (!v.isEmpty())
            return v;
    }
    return {};
}

// Gathers every field into a local first and writes the lines at the end, since some fields depend
// on what others turned out to hold. When several values compete for one field, one is taken;
// VCardLeftOut reports the rest.
QStringList VCardToProperties(const VCard &card)
{
    QString given, middle, surname, prefix, spouse, company, email, workEmail, homePage, workPage;
    QString jobTitle, birthday, anniversary, workMobile;
    QString homeStreet, homeCity, homeState, homeZip;
    QString workStreet, workCity, workState, workZip;
    QString homePhone, homeFax, mobile, workPhone, workFax, otherPhone;

    // value(0, nullptr) gives the first N, or null when the card has none; the same idiom serves
    // below.
    if (const VCardProperty *n = card.all("N").value(0, nullptr)) {
        const QStringList c = n->components();
        surname = Component(c, 0);
        given = Component(c, 1);
        // Several additional names may stand as a comma list.
        middle = Component(c, 2).split(QLatin1Char(','), Qt::SkipEmptyParts).join(QLatin1Char(' ')).trimmed();
        // "Ann, Mary" is split and joined as "Ann  Mary"; this removes the doubled blank.
        middle = middle.simplified();
        prefix = Component(c, 3);
    }
    // The formatted name is split only when N gives neither name, since guessing is worse than
    // what N states.
    if (given.isEmpty() && surname.isEmpty()) {
        QString fn;
        if (const VCardProperty *p = card.all("FN").value(0, nullptr))
            fn = p->text().simplified();
        QString org;
        if (const VCardProperty *p = card.all("ORG").value(0, nullptr))
            org = Component(p->components(), 0);
        // A formatted name that is only the company, an e-mail address or a phone number of
        // the card does not name a person.
        bool onlyContactData = false;
        // The text is compared in simplified form on both sides, as fn already is.
        for (const char *name : {"EMAIL", "TEL"})
            for (const VCardProperty *p : card.all(name))
                onlyContactData = onlyContactData || p->text().simplified() == fn;
        if (!fn.isEmpty() && fn.compare(org, Qt::CaseInsensitive) != 0 && !onlyContactData) {
            QStringList words = fn.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The last word is taken as the surname: "Mary Ann Smith" gives "Mary Ann" and
            // "Smith". A single word counts as the given name.
            if (words.size() == 1) {
                given = words.first();
            } else {
                surname = words.takeLast();
                given = words.join(QLatin1Char(' '));
            }
        }
    }

    // The first of these names with a non-empty value wins.
    for (const char *spouseName : {"X-SPOUSE", "X-MS-SPOUSE", "X-EVOLUTION-SPOUSE", "X-KADDRESSBOOK-X-SPOUSENAME"})
        if (spouse.isEmpty())
            if (const VCardProperty *p = card.all(spouseName).value(0, nullptr))
                spouse = p->text().trimmed();

    if (const VCardProperty *p = card.all("ORG").value(0, nullptr))
        company = Component(p->components(), 0);

    {
        // A work address is the work e-mail, whatever else the card holds.
        QList<const VCardProperty *> mails, workMails;
        // Blank addresses are sorted out before Preferred sees the lists; otherwise an empty entry
        // marked as preferred would hide a real one.
        for (const VCardProperty *p : card.all("EMAIL"))
            if (!p->text().trimmed().isEmpty())
                (p->types().contains("WORK") ? workMails : mails).append(p);
        if (const VCardProperty *p = Preferred(mails))
            email = p->text().trimmed();
        if (const VCardProperty *p = Preferred(workMails))
            workEmail = p->text().trimmed();
    }
    if (const VCardProperty *p = card.all("TITLE").value(0, nullptr))
        jobTitle = p->text().trimmed();
    // A date that CardDate cannot read leaves the field empty, so no BIRTHDAY line is written;
    // VCardLeftOut reports it.
    if (const VCardProperty *p = card.all("BDAY").value(0, nullptr))
        birthday = CardDate(p->text());
    for (const char *name : {"ANNIVERSARY", "X-ANNIVERSARY", "X-MS-ANNIVERSARY", "X-EVOLUTION-ANNIVERSARY"})
        if (anniversary.isEmpty())
            if (const VCardProperty *p = card.all(name).value(0, nullptr))
                anniversary = CardDate(p->text());

    // The first page of each kind is kept, and one without a WORK type counts as the home page.
    for (const VCardProperty *p : card.all("URL")) {
        const QString v = p->text().trimmed();
        if (v.isEmpty())
            continue;
        if (p->types().contains("WORK")) {
            if (workPage.isEmpty())
                workPage = v;
        } else if (homePage.isEmpty()) {
            homePage = v;
        }
    }

    {
        const VCardProperty *home = nullptr, *work = nullptr, *other = nullptr;
        for (const VCardProperty *p : card.all("ADR")) {
            // Street, city and postal code decide; an address with only a state or country counts
            // as empty and cannot take the place of a fuller one.
            if (Street(p->components()).isEmpty() && Component(p->components(), 3).isEmpty()
                && Component(p->components(), 5).isEmpty())
                continue;  // an address with nothing in it
            const QSet<QByteArray> t = p->types();
            if (t.contains("HOME")) {
                if (!home)
                    home = p;
            } else if (t.contains("WORK")) {
                if (!work)
                    work = p;
            } else if (!other) {
                other = p;
            }
        }
        // An address typed neither HOME nor WORK serves as the home address, but only when no
        // address is typed HOME.
        if (!home)
            home = other;
        if (home) {
            const QStringList c = home->components();
            homeStreet = Street(c);
            homeCity = Component(c, 3);
            homeState = Component(c, 4);
            homeZip = Component(c, 5);
        }
        if (work) {
            const QStringList c = work->components();
            workStreet = Street(c);
            workCity = Component(c, 3);
            workState = Component(c, 4);
            workZip = Component(c, 5);
        }
    }

    for (const VCardProperty *p : card.all("TEL")) {
        const QString v = PhoneValue(*p);
        if (v.isEmpty())
            continue;
        const QSet<QByteArray> t = p->types();
        // The order of the tests matters, as a number often has several types. FAX comes first so
        // that TYPE=WORK,FAX does not become the work phone, and the cell types come before WORK
        // so that a work cell gets its own field. A fax without HOME goes to the work fax.
        QString *slot;
        if (t.contains("FAX"))
            slot = t.contains("HOME") ? &homeFax : &workFax;
        else if (t.contains("CELL") || t.contains("MOBILE") || t.contains("IPHONE"))
            slot = t.contains("WORK") ? &workMobile : &mobile;
        else if (t.contains("WORK"))
            slot = &workPhone;
        else if (t.contains("HOME"))
            slot = &homePhone;
        else if (t.isEmpty() || t.contains("VOICE") || t.contains("PREF") || t.contains("MAIN"))
            slot = &otherPhone;
        else
            continue;  // pagers, video, car phones and the like have no place here
        // The first number in the file keeps the slot.
        if (slot->isEmpty())
            *slot = v;
    }
    // Done after the loop, so that a number typed HOME wins even when an untyped one stands before
    // it.
    if (homePhone.isEmpty())
        homePhone = otherPhone;

    QStringList lines;
    // An empty field gives no line at all. A street may hold line feeds, so one entry of the list
    // can span several lines of text.
    auto add = [&lines](const char *name, const QString &value) {
        if (!value.isEmpty())
            lines.append(QLatin1String(name) + QLatin1Char('=') + value);
    };
    add("DISPLAY_NAME", VCardDisplayName(card));
    add("GIVEN_NAME", given);
    add("MIDDLE_NAME", middle);
    add("SURNAME", surname);
    add("SPOUSE_NAME", spouse);
    add("HOME_ADDRESS_STREET", homeStreet);
    add("HOME_ADDRESS_CITY", homeCity);
    add("HOME_ADDRESS_STATE_OR_PROVINCE", homeState);
    add("HOME_ADDRESS_POSTAL_CODE", homeZip);
    add("EMAIL_ADDRESS", email);
    add("COMPANY_NAME", company);
    add("HOME_TELEPHONE_NUMBER", homePhone);
    add("HOME_FAX_NUMBER", homeFax);
    add("MOBILE_TELEPHONE_NUMBER", mobile);
    add("PERSONAL_HOME_PAGE", homePage);
    add("BUSINESS_HOME_PAGE", workPage);
    add("BUSINESS_TELEPHONE_NUMBER", workPhone);
    add("BUSINESS_FAX_NUMBER", workFax);
    add("STREET_ADDRESS", workStreet);
    add("LOCALITY", workCity);
    add("STATE_OR_PROVINCE", workState);
    add("POSTAL_CODE", workZip);
    add("DISPLAY_NAME_PREFIX", prefix);
    add("TITLE", jobTitle);
    add("BIRTHDAY", birthday);
    add("WEDDING_ANNIVERSARY", anniversary);
    add("BUSINESS_EMAIL_ADDRESS", workEmail);
    add("BUSINESS_MOBILE_TELEPHONE_NUMBER", workMobile);
    return lines;
}

namespace {

// An exact, case-sensitive match of the first PRODID; a card without one does not pass.
bool OfOurMaking(const VCard &card)
{
    const VCardProperty *p = card.all("PRODID").value(0, nullptr);
    return p && p->text().trimmed() == QLatin1String("-//Vantorel//Vantorel//EN");
}

QString FirstText(const VCard &card, const QByteArray &name)
{
    const VCardProperty *p = card.all(name).value(0, nullptr);
    return p ? p->text().trimmed() : QString();
}

}  // namespace

// The link is by name: the first card's X-SPOUSE must equal the given name in the second card's N,
// including case. With X-SPOUSE:Mary on the first, N:Smith;Mary on the second matches. The order
// of the arguments matters, because the second card must carry no X-SPOUSE itself.
bool IsSecondOfCouple(const VCard &first, const VCard &second)
{
    if (!OfOurMaking(first) || !OfOurMaking(second) || !second.all("X-SPOUSE").isEmpty())
        return false;
    const QString spouse = FirstText(first, "X-SPOUSE");
    const VCardProperty *n = second.all("N").value(0, nullptr);
    return !spouse.isEmpty() && n && Component(n->components(), 1) == spouse;
}

QStringList CoupleProperties(const QStringList &first, const QStringList &second)
{
    // What the second card holds of contact 2's own; its home address and numbers are the
    // couple's, already on the first card.
    static const QStringList own = {QStringLiteral("MIDDLE_NAME"),
                                    QStringLiteral("SURNAME"),
                                    QStringLiteral("DISPLAY_NAME_PREFIX"),
                                    QStringLiteral("TITLE"),
                                    QStringLiteral("BIRTHDAY"),
                                    QStringLiteral("WEDDING_ANNIVERSARY"),
                                    QStringLiteral("COMPANY_NAME"),
                                    QStringLiteral("STREET_ADDRESS"),
                                    QStringLiteral("LOCALITY"),
                                    QStringLiteral("STATE_OR_PROVINCE"),
                                    QStringLiteral("POSTAL_CODE"),
                                    QStringLiteral("BUSINESS_TELEPHONE_NUMBER"),
                                    QStringLiteral("BUSINESS_FAX_NUMBER"),
                                    QStringLiteral("BUSINESS_MOBILE_TELEPHONE_NUMBER"),
                                    QStringLiteral("BUSINESS_EMAIL_ADDRESS")};
    // Appends to the first card's lines the listed ones of the second with a "C2_" prefix, so
    // "TITLE=Dr" becomes "C2_TITLE=Dr". The given name is not in the list: for a pair that
    // IsSecondOfCouple accepts, it is already the SPOUSE_NAME of the first.
    QStringList lines = first;
    for (const QString &line : second) {
        // Cuts at the first "=" only, so a value that contains one does not disturb the name.
        const QString name = line.section(QLatin1Char('='), 0, 0);
        if (own.contains(name))
            lines.append(QStringLiteral("C2_") + line);
    }
    return lines;
}

// Lists, once each, the kinds of data on the card that VCardToProperties has no field for. It
// repeats that method's choices instead of sharing them, so a new field there needs a change here
// as well, in the taken set or in the counts below.
QStringList VCardLeftOut(const VCard &card)
{
    // Properties that carry nothing for a contact, or that the reader takes whole.
    static const QSet<QByteArray> taken = {"BEGIN",
                                           "END",
                                           "VERSION",
                                           "PRODID",
                                           "UID",
                                           "REV",
                                           "KIND",
                                           "FN",
                                           "N",
                                           "SOURCE",
                                           "NAME",
                                           "PROFILE",
                                           "CLASS",
                                           "SORT-STRING",
                                           "X-ABUID",
                                           "X-ABLABEL",
                                           "X-ABSHOWAS",
                                           "X-ABADR",
                                           "ORG",
                                           "TITLE",
                                           "BDAY",
                                           "ANNIVERSARY",
                                           "X-ANNIVERSARY",
                                           "X-MS-ANNIVERSARY",
                                           "X-EVOLUTION-ANNIVERSARY",
                                           "X-SPOUSE",
                                           "X-MS-SPOUSE",
                                           "X-EVOLUTION-SPOUSE",
                                           "X-KADDRESSBOOK-X-SPOUSENAME",
                                           "EMAIL",
                                           "TEL",
                                           "ADR",
                                           "URL"};
    QStringList out;
    // Several values of one kind give one entry, in the order they are first met.
    auto leave = [&out](const QString &what) {
        if (!out.contains(what))
            out.append(what);
    };
    if (const VCardProperty *n = card.all("N").value(0, nullptr); n && !Component(n->components(), 4).isEmpty())
        leave(QStringLiteral("Name suffix (N)"));
    // The first component is the company name; any further one with text is reported.
    if (const VCardProperty *o = card.all("ORG").value(0, nullptr); o && o->components().size() > 1) {
        const QStringList c = o->components();
        for (int i = 1; i < c.size(); ++i)
            if (!c.at(i).trimmed().isEmpty())
                leave(QStringLiteral("Department (ORG)"));
    }
    // Covers a date such as "--05-14", which CardDate returns as empty.
    for (const VCardProperty *p : card.all("BDAY"))
        if (!p->text().trimmed().isEmpty() && CardDate(p->text()).isEmpty())
            leave(QStringLiteral("Birthday without a year (BDAY)"));
    // There is one field for each kind: one home and one work address both fit, while two of the
    // same kind are reported.
    int homeMails = 0, workMails = 0;
    for (const VCardProperty *p : card.all("EMAIL"))
        if (!p->text().trimmed().isEmpty())
            ++(p->types().contains("WORK") ? workMails : homeMails);
    if (homeMails > 1 || workMails > 1)
        leave(QStringLiteral("More e-mail addresses (EMAIL)"));
    // The phone slots as the reader fills them: one number each.
    QHash<QString, int> phoneSlots;
    // Numbers typed HOME and untyped ones share the "home" slot, because the reader uses an
    // untyped number only when the home phone is empty. One of each therefore counts as 2 and is
    // reported.
    for (const VCardProperty *p : card.all("TEL")) {
        if (PhoneValue(*p).isEmpty())
            continue;
        const QSet<QByteArray> t = p->types();
        QString slot;
        if (t.contains("FAX"))
            slot = t.contains("HOME") ? QStringLiteral("home fax") : QStringLiteral("work fax");
        else if (t.contains("CELL") || t.contains("MOBILE") || t.contains("IPHONE"))
            slot = t.contains("WORK") ? QStringLiteral("work cell") : QStringLiteral("cell");
        else if (t.contains("WORK"))
            slot = QStringLiteral("work");
        else if (t.contains("HOME") || t.isEmpty() || t.contains("VOICE") || t.contains("PREF") || t.contains("MAIN"))
            slot = QStringLiteral("home");
        // An empty slot means a type the reader skips, such as a pager, so even a single one is
        // reported. A slot's count starts at 0 when first used.
        if (slot.isEmpty() || ++phoneSlots[slot] > 1)
            leave(QStringLiteral("More phone numbers (TEL)"));
    }
    int homeAddresses = 0, workAddresses = 0;
    // Passes over the same empty addresses as the reader, so they do not raise the count.
    for (const VCardProperty *p : card.all("ADR")) {
        if (Street(p->components()).isEmpty() && Component(p->components(), 3).isEmpty()
            && Component(p->components(), 5).isEmpty())
            continue;
        ++(p->types().contains("WORK") ? workAddresses : homeAddresses);
        if (!Component(p->components(), 6).isEmpty())
            leave(QStringLiteral("Country (ADR)"));
    }
    if (homeAddresses > 1 || workAddresses > 1)
        leave(QStringLiteral("More addresses (ADR)"));
    int homePages = 0, workPages = 0;
    for (const VCardProperty *p : card.all("URL"))
        if (!p->text().trimmed().isEmpty())
            ++(p->types().contains("WORK") ? workPages : homePages);
    if (homePages > 1 || workPages > 1)
        leave(QStringLiteral("More web pages (URL)"));
    // What remains is reported under its own property name. The raw value is tested, not text(),
    // because text() is empty for base64 data and an embedded photo would go unmentioned.
    for (const VCardProperty &p : card.properties)
        if (!taken.contains(p.name) && !p.rawValue.trimmed().isEmpty())
            leave(QString::fromLatin1(p.name));
    return out;
}
