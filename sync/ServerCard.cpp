/*
 * Converts a vCard to and from a flat map of named fields, driven by the kPlaces table. parse()
 * unfolds the text into properties that keep their original line; fields() finds each table row by
 * property and slot and decodes it; setFields() writes a map back into the same properties, and
 * text() folds the result. A property with a raw line is written from that line, so properties
 * this code does not know are carried through. Code that changes a value must therefore clear raw.
 * Values stay escaped inside the card.
 */
#include "sync/ServerCard.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Where a field lives on a card: a property (of a kind, for the typed ones) and, for the
// structured ones, the index of its component (-1: the whole value is the field).
struct FieldPlace {
    // The key in FieldMap, and the name SyncFieldNames() lists.
    const char *field;
    const char *property;
    const char *slot;  // "" for properties that occur once
    // Counted from 0: in N:Lee;Ann;Marie component 1 is "Ann".
    int component;
    // The value is converted to and from the field's yyyy-MM-dd instead of being escaped and
    // unescaped.
    bool date = false;
};

// ADR follows the standard's order: post box, extended address, street, city, region, postal code,
// country. That is why addr1 sits at 2 and addr2 at 1. Components without a row, such as the
// country at 6, are kept by setFields(). The order of the rows is also the order of
// SyncFieldNames().
const FieldPlace kPlaces[] = {
    {"c1_lname", "N", "", 0},
    {"c1_fname", "N", "", 1},
    {"c1_mname", "N", "", 2},
    // The second person of a couple: kept whole in a property of our own that other clients
    // carry along untouched; X-SPOUSE (written from it) is what a phone shows and edits.
    {"c2_lname", "X-VANTOREL-PARTNER", "", 0},
    {"c2_fname", "X-VANTOREL-PARTNER", "", 1},
    {"c2_mname", "X-VANTOREL-PARTNER", "", 2},
    {"business_name", "X-VANTOREL-BUSINESS", "", -1},
    {"work1_company_name", "ORG", "", 0},
    {"home_addr1", "ADR", "home", 2},
    {"home_addr2", "ADR", "home", 1},
    {"home_city", "ADR", "home", 3},
    {"home_state", "ADR", "home", 4},
    {"home_zip", "ADR", "home", 5},
    {"work1_addr1", "ADR", "work", 2},
    {"work1_addr2", "ADR", "work", 1},
    {"work1_city", "ADR", "work", 3},
    {"work1_state", "ADR", "work", 4},
    {"work1_zip", "ADR", "work", 5},
    {"home_phone", "TEL", "home", -1},
    {"home_fax", "TEL", "homefax", -1},
    {"home_mobile", "TEL", "cell", -1},
    {"work1_phone", "TEL", "work", -1},
    {"work1_fax", "TEL", "workfax", -1},
    {"work1_mobile", "TEL", "workcell", -1},
    {"home_email", "EMAIL", "home", -1},
    {"work1_email", "EMAIL", "work", -1},
    {"home_website", "URL", "home", -1},
    {"work1_website", "URL", "work", -1},
    {"x1_birthdate", "BDAY", "", -1, true},
    {"x1_anniversary", "ANNIVERSARY", "", -1, true},
    {"x1_present_work_title", "TITLE", "", -1},
    {"x2_birthdate", "X-VANTOREL-PARTNER-BDAY", "", -1, true},
    {"x2_anniversary", "X-VANTOREL-PARTNER-ANNIVERSARY", "", -1, true},
    {"x2_present_work_title", "X-VANTOREL-PARTNER-TITLE", "", -1},
};

// The number of components a structured property is written with.
int componentCount(const QString &property)
{
    // Each count must exceed the highest component kPlaces uses for the property, because
    // setFields() indexes the padded list directly: ADR goes up to 5 and gets 7. ORG falls through
    // to 1; further units on a card are kept, as the list is only ever lengthened.
    if (property == QLatin1String("N"))
        return 5;
    if (property == QLatin1String("ADR"))
        return 7;
    if (property == QLatin1String("X-VANTOREL-PARTNER"))
        return 3;
    return 1;
}

bool structured(const QString &property)
{
    // Must hold for each property that has a component of 0 or more in kPlaces, or setFields()
    // would index an empty list.
    return property == QLatin1String("N") || property == QLatin1String("ADR") || property == QLatin1String("ORG")
           || property == QLatin1String("X-VANTOREL-PARTNER");
}

// The same name under both versions: 3.0 has no ANNIVERSARY of its own.
QString canonicalName(const QString &name)
{
    return name == QLatin1String("X-ANNIVERSARY") ? QStringLiteral("ANNIVERSARY") : name;
}

// The slot a property fills among those of its name; "-" when it fills none of ours (a
// pager, a phone with a label of the user's own ...).
QString slotOf(const CardProperty &p, const QSet<QString> &labelledGroups)
{
    const QString name = canonicalName(p.name);
    // Only these four are told apart by slot; for the rest the empty string matches the "" in
    // kPlaces.
    if (name != QLatin1String("TEL") && name != QLatin1String("ADR") && name != QLatin1String("EMAIL")
        && name != QLatin1String("URL"))
        return QString();
    if (!p.group.isEmpty() && labelledGroups.contains(p.group.toLower()))
        return QStringLiteral("-");
    const QStringList t = p.types();
    const bool work = t.contains(QLatin1String("work"));
    const bool home = t.contains(QLatin1String("home"));
    if (name == QLatin1String("TEL")) {
        const bool fax = t.contains(QLatin1String("fax"));
        const bool cell = t.contains(QLatin1String("cell")) || t.contains(QLatin1String("mobile"))
                          || t.contains(QLatin1String("iphone"));
        // Work is tested before home, and fax before cell: work,cell,fax gives workfax, and
        // home,work gives work.
        if (work)
            return fax ? QStringLiteral("workfax") : cell ? QStringLiteral("workcell") : QStringLiteral("work");
        if (fax)
            return QStringLiteral("homefax");
        if (cell)
            return QStringLiteral("cell");
        // Home is the fallback only when no type says something else: voice,pref or no type at all
        // is home, while home,pager gives "-".
        for (const QString &x : t)
            if (x != QLatin1String("home") && x != QLatin1String("voice") && x != QLatin1String("pref"))
                return QStringLiteral("-");
        return QStringLiteral("home");
    }
    if (work)
        return QStringLiteral("work");
    // Unlike with phones, an unknown type does not rule out an entry also marked home: home,dom
    // stays home, and dom alone gives "-".
    for (const QString &x : t)
        if (x != QLatin1String("home") && x != QLatin1String("internet") && x != QLatin1String("pref")
            && x != QLatin1String("x400") && x != QLatin1String("postal") && x != QLatin1String("parcel"))
            return home ? QStringLiteral("home") : QStringLiteral("-");
    return QStringLiteral("home");
}

// A label is tied to its property by the group prefix: item1.X-ABLABEL labels item1.TEL. Groups
// are compared in lower case; the property name needs no such care, since parse() puts it in upper
// case.
QSet<QString> labelledGroups(const QVector<CardProperty> &props)
{
    QSet<QString> groups;
    for (const CardProperty &p : props)
        if (!p.group.isEmpty() && p.name == QLatin1String("X-ABLABEL"))
            groups.insert(p.group.toLower());
    return groups;
}

// The index of the first property of that name and slot, -1 when none.
int findProperty(const QVector<CardProperty> &props, const QString &name, const QString &slot,
                 const QSet<QString> &labelled)
{
    // The first match wins: of two home numbers the second is neither read nor edited while the
    // first stands. A returned index is stale once an earlier entry is removed.
    for (int i = 0; i < props.size(); ++i)
        if (canonicalName(props[i].name) == name && slotOf(props[i], labelled) == slot)
            return i;
    return -1;
}

QString dateFromCard(const QString &raw)
{
    QString s = raw.trimmed();
    // A time of day is cut off: 19800412T103000Z is read as 1980-04-12.
    const int t = s.indexOf(QLatin1Char('T'));
    if (t >= 0)
        s.truncate(t);
    for (const char *form : {"yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(form));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString();
}

QString dateToCard(const QString &field, bool v4)
{
    const QDate d = QDate::fromString(field, QStringLiteral("yyyy-MM-dd"));
    // 1980-04-12 goes out as 19800412 in version 4 and unchanged otherwise, the two forms
    // dateFromCard() reads.
    return d.isValid() ? d.toString(v4 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd")) : QString();
}

QString joinComponents(const QStringList &parts)
{
    QStringList escaped;
    // Each part is escaped before joining, so the only bare semicolons in the result are the
    // separators.
    for (const QString &p : parts)
        escaped.append(EscapeVCardText(p));
    return escaped.join(QLatin1Char(';'));
}

QByteArray fold(const QByteArray &line)
{
    QByteArray out;
    int width = 0;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A break never falls inside a UTF-8 sequence.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        // Width counts bytes, not characters. After 74 of them the break goes before the next byte
        // that starts a character, so one begun at the edge is finished first. The space that
        // opens the new line counts as its first byte.
        if (width >= 74 && !continuation) {
            out += "\r\n ";
            width = 1;
        }
        out += c;
        ++width;
    }
    return out + "\r\n";
}

QString spouseText(const FieldMap &f)
{
    // fields() compares X-SPOUSE with this text and setFields() writes it, so both must use the
    // same form: "Ann" and "Lee" give "Ann Lee". The middle name takes no part.
    QStringList parts;
    for (const char *k : {"c2_fname", "c2_lname"})
        if (!f.value(QLatin1String(k)).isEmpty())
            parts.append(f.value(QLatin1String(k)));
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// Gives the types in lower case, as slotOf() expects: TYPE=home;TYPE="voice,pref" yields home,
// voice, pref, and the old form HOME;VOICE yields home, voice. Other parameters that have a value
// are skipped.
QStringList CardProperty::types() const
{
    QStringList out;
    // Parameters split at unquoted semicolons; TYPE values at commas.
    QStringList parts;
    QString cur;
    bool quoted = false;
    for (QChar c : params) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted) {
            parts.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        parts.append(cur);
    for (const QString &p : parts) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq < 0) {
            out.append(p.trimmed().toLower());  // a bare type of the old form
            continue;
        }
        if (p.left(eq).trimmed().compare(QLatin1String("TYPE"), Qt::CaseInsensitive) != 0)
            continue;
        QString v = p.mid(eq + 1);
        // The quotes go before the split at commas, so a quoted list counts as several types and
        // not as one.
        v.remove(QLatin1Char('"'));
        for (const QString &t : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out.append(t.trimmed().toLower());
    }
    return out;
}

const QStringList &SyncFieldNames()
{
    // Built once, on first use, from kPlaces: a new row there reaches this list, fields() and
    // setFields() together.
    static const QStringList names = [] {
        QStringList n;
        for (const FieldPlace &p : kPlaces)
            n.append(QLatin1String(p.field));
        return n;
    }();
    return names;
}

QString EscapeVCardText(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char(';'))
            out += QLatin1String("\\;");
        else if (c == QLatin1Char(','))
            out += QLatin1String("\\,");
        else if (c == QLatin1Char('\r')) {
            // CR LF counts as one break, so the LF after it is skipped; otherwise one line end
            // would become two. Unescaping gives back a plain LF.
            out += QLatin1String("\\n");
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString UnescapeVCardText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash yields the character after it, except that n and N mean a line break. One at
        // the very end has nothing to escape and is kept.
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

QStringList SplitVCardComponents(const QString &raw)
{
    QStringList parts;
    QString cur;
    for (int i = 0; i < raw.size(); ++i) {
        // Escape pairs are copied whole, so an escaped semicolon does not split, and a part is
        // unescaped only once complete: Lee\;Jr;Ann gives "Lee;Jr" and "Ann". An empty value still
        // gives one empty part.
        if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
            cur += raw[i];
            cur += raw[++i];
        } else if (raw[i] == QLatin1Char(';')) {
            parts.append(UnescapeVCardText(cur));
            cur.clear();
        } else {
            cur += raw[i];
        }
    }
    parts.append(UnescapeVCardText(cur));
    return parts;
}

// Reads the first card in the text and skips what stands before its BEGIN and after its END. The
// object's former content is dropped at once, so a failed parse leaves it empty. error may be
// null.
bool ServerCard::parse(const QByteArray &text, QString *error)
{
    m_props.clear();
    // Unfold: a line break followed by a space or tab continues the line.
    QList<QByteArray> lines;
    QByteArray cur;
    const QList<QByteArray> physical = text.split('\n');
    for (QByteArray l : physical) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty() && (l[0] == ' ' || l[0] == '\t')) {
            // Lines are joined as bytes and decoded only later, because another writer may have
            // folded inside a UTF-8 sequence.
            cur += l.mid(1);
            continue;
        }
        if (!cur.isEmpty())
            lines.append(cur);
        cur = l;
    }
    if (!cur.isEmpty())
        lines.append(cur);
    bool begun = false, ended = false;
    for (const QByteArray &line : lines) {
        const QString s = QString::fromUtf8(line);
        if (!begun) {
            if (s.trimmed().compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) == 0)
                begun = true;
            continue;
        }
        if (s.trimmed().compare(QLatin1String("END:VCARD"), Qt::CaseInsensitive) == 0) {
            ended = true;
            break;
        }
        // The name part ends at the first colon outside quotes.
        int colon = -1;
        // A quoted parameter may hold a colon itself: in TEL;X="a:b":123 the value is 123.
        bool quoted = false;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('"'))
                quoted = !quoted;
            else if (s[i] == QLatin1Char(':') && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon <= 0)
            continue;  // not a property line: dropped, as any reader would
        CardProperty p;
        const QString head = s.left(colon);
        // Stays escaped: whether its semicolons separate parts depends on the property, and that
        // is decided when a field is read.
        p.value = s.mid(colon + 1);
        const int semi = head.indexOf(QLatin1Char(';'));
        QString name = semi < 0 ? head : head.left(semi);
        p.params = semi < 0 ? QString() : head.mid(semi + 1);
        // item1.tel;type=cell:123 gives the group item1, the name TEL and the parameters
        // type=cell.
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            p.group = name.left(dot);
            name = name.mid(dot + 1);
        }
        p.name = name.toUpper();
        // The unfolded line as received, for text() to send again while the value is unchanged.
        p.raw = line;
        m_props.append(p);
    }
    // A card without its END may have been cut short, so the properties read so far are discarded
    // too and half a card is not taken for a whole one.
    if (!begun || !ended) {
        m_props.clear();
        if (error)
            *error = QStringLiteral("the text holds no complete vCard");
        return false;
    }
    return true;
}

ServerCard ServerCard::create(const QString &version, const QString &uid)
{
    ServerCard c;
    CardProperty v;
    v.name = QStringLiteral("VERSION");
    v.value = version;
    // VERSION goes first because 4.0 wants it directly after BEGIN. Properties made here have no
    // raw line, so text() builds theirs from name and value.
    c.m_props.append(v);
    CardProperty prodid;
    prodid.name = QStringLiteral("PRODID");
    prodid.value = QStringLiteral("-//Vantorel//Vantorel//EN");
    c.m_props.append(prodid);
    CardProperty u;
    u.name = QStringLiteral("UID");
    u.value = uid;
    c.m_props.append(u);
    return c;
}

QByteArray ServerCard::text() const
{
    QByteArray out("BEGIN:VCARD\r\n");
    for (const CardProperty &p : m_props) {
        if (!p.raw.isEmpty()) {
            // Apart from the folding, the line goes out byte for byte, with its parameters, letter
            // case and spelling.
            out += fold(p.raw);
            continue;
        }
        QString head = p.group.isEmpty() ? p.name : p.group + QLatin1Char('.') + p.name;
        if (!p.params.isEmpty())
            head += QLatin1Char(';') + p.params;
        out += fold((head + QLatin1Char(':') + p.value).toUtf8());
    }
    return out + "END:VCARD\r\n";
}

QString ServerCard::uid() const
{
    for (const CardProperty &p : m_props)
        if (p.name == QLatin1String("UID"))
            return p.value.trimmed();
    return QString();
}

QString ServerCard::version() const
{
    for (const CardProperty &p : m_props)
        if (p.name == QLatin1String("VERSION"))
            return p.value.trimmed();
    // setFields() picks the date form and the anniversary's property name by the version, so a
    // card without one is written as 3.0.
    return QStringLiteral("3.0");
}

FieldMap ServerCard::fields() const
{
    FieldMap out;
    const QSet<QString> labelled = labelledGroups(m_props);
    for (const FieldPlace &place : kPlaces) {
        const int i = findProperty(m_props, QLatin1String(place.property), QLatin1String(place.slot), labelled);
        QString v;
        if (i >= 0) {
            const QString &raw = m_props[i].value;
            // value() gives an empty string when the card has fewer components, as for the middle
            // name in N:Lee;Ann.
            if (place.component >= 0)
                v = SplitVCardComponents(raw).value(place.component);
            else if (place.date)
                v = dateFromCard(raw);
            else
                v = UnescapeVCardText(raw);
        }
        // Each name in kPlaces gets an entry, empty when the card has nothing for it.
        out.insert(QLatin1String(place.field), v);
    }
    // A card without N names its person in FN alone.
    if (out.value(QStringLiteral("c1_fname")).isEmpty() && out.value(QStringLiteral("c1_lname")).isEmpty()
        && findProperty(m_props, QStringLiteral("N"), QString(), labelled) < 0) {
        const int fn = findProperty(m_props, QStringLiteral("FN"), QString(), labelled);
        // The name is not split: FN "Ann Lee" lands whole in c1_fname.
        if (fn >= 0)
            out.insert(QStringLiteral("c1_fname"), UnescapeVCardText(m_props[fn].value));
    }
    // The partner edited on a phone: X-SPOUSE no longer says what the partner property says.
    const int spouse = findProperty(m_props, QStringLiteral("X-SPOUSE"), QString(), labelled);
    if (spouse >= 0) {
        const QString shown = UnescapeVCardText(m_props[spouse].value).trimmed();
        if (shown != spouseText(out)) {
            const int space = shown.indexOf(QLatin1Char(' '));
            const bool hadLast = !out.value(QStringLiteral("c2_lname")).isEmpty();
            // With "Ann Lee" stored and "Ann Smith" shown, the text splits at its first space into
            // Ann and Smith. When the partner property exists but has no last name, the text stays
            // whole, so a first name such as "Mary Ann" is not cut in two.
            if (space > 0
                && (hadLast || findProperty(m_props, QStringLiteral("X-VANTOREL-PARTNER"), QString(), labelled) < 0)) {
                out.insert(QStringLiteral("c2_fname"), shown.left(space));
                out.insert(QStringLiteral("c2_lname"), shown.mid(space + 1));
            } else {
                out.insert(QStringLiteral("c2_fname"), shown);
            }
        }
    }
    return out;
}

// Expects the full set of fields: one missing from the map counts as empty and clears its place on
// the card. Places that share a property are handled together, so that an address is rebuilt once
// from all its fields.
void ServerCard::setFields(const FieldMap &fields)
{
    const bool v4 = version().startsWith(QLatin1String("4"));
    const QSet<QString> labelled = labelledGroups(m_props);
    // The places grouped by the property (and slot) they share.
    QVector<QPair<QString, QString>> groups;
    for (const FieldPlace &place : kPlaces) {
        const QPair<QString, QString> key(QLatin1String(place.property), QLatin1String(place.slot));
        if (!groups.contains(key))
            groups.append(key);
    }
    for (const auto &[property, slot] : groups) {
        // Looked up anew for each group, since an earlier round may have removed an entry and
        // moved the rest.
        const int i = findProperty(m_props, property, slot, labelled);
        const bool isStructured = structured(property);
        // The card's own components are the starting point, so those without a field, such as a
        // name's prefix or an address's country, are carried over.
        QStringList comps = i >= 0 && isStructured ? SplitVCardComponents(m_props[i].value) : QStringList();
        while (isStructured && comps.size() < componentCount(property))
            comps.append(QString());
        QString whole;
        bool anyValue = false;
        for (const FieldPlace &place : kPlaces) {
            if (property != QLatin1String(place.property) || slot != QLatin1String(place.slot))
                continue;
            const QString v = fields.value(QLatin1String(place.field));
            anyValue = anyValue || !v.isEmpty();
            if (place.component >= 0)
                comps[place.component] = v;
            else
                whole = place.date ? dateToCard(v, v4) : EscapeVCardText(v);
        }
        const QString value = isStructured ? joinComponents(comps) : whole;
        bool otherParts = false;
        // comps already holds the new values here. Anything left in it keeps the property alive
        // even when our fields are all empty, as with an address that has only a country.
        for (const QString &c : comps)
            otherParts = otherParts || !c.isEmpty();
        if (i >= 0) {
            if (!otherParts && !anyValue) {
                m_props.remove(i);
            } else if (m_props[i].value != value
                       && (isStructured ? SplitVCardComponents(m_props[i].value) != comps
                                        : m_props[i].value != value)) {
                // A structured value gets here only if its parts differ: an address with a bare
                // comma splits into the same parts as one with the comma escaped, and keeps its
                // line. Clearing raw makes text() use the new value.
                m_props[i].value = value;
                m_props[i].raw.clear();
            }
            continue;
        }
        if (!anyValue)
            continue;
        CardProperty p;
        // canonicalName() undoes this on reading, so findProperty() finds the property under
        // either name.
        p.name = (property == QLatin1String("ANNIVERSARY") && !v4) ? QStringLiteral("X-ANNIVERSARY") : property;
        p.value = value;
        // slotOf() must read each of these back as the same slot: TYPE=work,cell gives workcell
        // again. Otherwise the next call would not find the property and would append a second
        // one.
        if (slot == QLatin1String("home"))
            p.params =
                property == QLatin1String("TEL") ? QStringLiteral("TYPE=home,voice") : QStringLiteral("TYPE=home");
        else if (slot == QLatin1String("homefax"))
            p.params = QStringLiteral("TYPE=home,fax");
        else if (slot == QLatin1String("cell"))
            p.params = QStringLiteral("TYPE=cell");
        else if (slot == QLatin1String("work"))
            p.params =
                property == QLatin1String("TEL") ? QStringLiteral("TYPE=work,voice") : QStringLiteral("TYPE=work");
        else if (slot == QLatin1String("workfax"))
            p.params = QStringLiteral("TYPE=work,fax");
        else if (slot == QLatin1String("workcell"))
            p.params = QStringLiteral("TYPE=work,cell");
        m_props.append(p);
    }

    // FN from the names (a card must have one), X-SPOUSE from the partner, REV now.
    auto setSingle = [this](const QString &name, const QString &value) {
        // Only a property without a group is matched. An empty value removes it, and an unchanged
        // one keeps its raw line.
        for (int i = 0; i < m_props.size(); ++i)
            if (m_props[i].name == name && m_props[i].group.isEmpty()) {
                if (value.isEmpty()) {
                    m_props.remove(i);
                } else if (m_props[i].value != value) {
                    m_props[i].value = value;
                    m_props[i].raw.clear();
                }
                return;
            }
        if (value.isEmpty())
            return;
        CardProperty p;
        p.name = name;
        p.value = value;
        m_props.append(p);
    };
    QStringList names;
    // "Ann", "Marie" and "Lee" give "Ann Marie Lee". Without a person the company's name stands
    // in, and after that business_name.
    for (const char *k : {"c1_fname", "c1_mname", "c1_lname"})
        if (!fields.value(QLatin1String(k)).isEmpty())
            names.append(fields.value(QLatin1String(k)));
    QString fn = names.join(QLatin1Char(' '));
    if (fn.isEmpty())
        fn = fields.value(QStringLiteral("work1_company_name"));
    if (fn.isEmpty())
        fn = fields.value(QStringLiteral("business_name"));
    setSingle(QStringLiteral("FN"), EscapeVCardText(fn));
    // The loop above drops or omits an N with nothing in it, as for a company. The empty one added
    // here also stops fields() from taking the company's name in FN for a first name.
    if (findProperty(m_props, QStringLiteral("N"), QString(), labelled) < 0) {
        CardProperty n;  // N is required by 3.0
        n.name = QStringLiteral("N");
        n.value = QStringLiteral(";;;;");
        m_props.append(n);
    }
    // Must follow the partner's fields on each write: fields() would take an outdated X-SPOUSE for
    // an edit made on a phone and put it over the new names.
    setSingle(QStringLiteral("X-SPOUSE"), EscapeVCardText(spouseText(fields)));
    // Set even when no field changed, so text() may differ after a call that altered nothing else.
    setSingle(QStringLiteral("REV"), QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
}
