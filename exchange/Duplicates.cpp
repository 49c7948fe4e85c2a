/*
 * Finds pairs of contacts that share an e-mail, phone or name key, and words what sets the two
 * apart. One pass over people, in id order, files each contact's id under its keys, with one hash
 * per kind of key; the hashes are then turned into pairs, and the kinds a pair shares are gathered
 * as bits. The best pairs up to the limit are sorted and given names, reasons and details. The id
 * order of the query carries through to the pairs: keep is the lower id.
 */
#include "exchange/Duplicates.h"
#include "data/ContactPhone.h"
#include "data/Engine.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

QString FoldKey(const QString &text)
{
    // Decomposition splits an accented letter into its base and a combining mark; the mark is
    // neither letter nor number, so the filter below drops it: "Zoë" becomes "zoe".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.isLetterOrNumber())
            out += c.toCaseFolded();
    return out;
}

QString PhoneKey(const QString &phone)
{
    QString digits;
    for (const QChar c : phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // "555-0101" gives "5550101", but "555-010" has six digits and gives no key.
    return digits.size() >= 7 ? digits : QString();
}

namespace {

// The values index groups, kWeight and kReasonText and serve as bit positions in reasons, so all
// of these must change together.
enum Reason { Email = 0, Phone = 1, Name = 2 };
const int kWeight[] = {4, 2, 1};
const char *const kReasonText[] = {"Same e-mail", "Same phone", "Same name"};

}  // namespace

QVector<DuplicatePair> FindDuplicates(const Connection &conn, int maxPairs, qint64 *found)
{
    // key -> contacts, for each kind of key
    QHash<QString, QVector<int>> groups[3];
    QHash<int, QString> names;
    QHash<int, DuplicateDetails> details;
    // The grouped subquery yields at most one import row per contact, so one imported into several
    // groups is not read twice. add and the pair keys rely on ORDER BY p.id.
    QSqlQuery q = conn.run(QStringLiteral(
        "SELECT p.id, p.c1_fname, p.c1_lname, p.c2_fname, p.c2_lname, p.home_email, p.work1_email, p.work2_email, "
        "p.home_phone, p.home_mobile, p.work1_phone, p.work1_mobile, p.work2_phone, p.work2_mobile, p.home_city, "
        "g.name FROM people p "
        "LEFT JOIN (SELECT contact_id, MIN(group_id) AS group_id FROM importlog GROUP BY contact_id) i "
        "ON i.contact_id = p.id LEFT JOIN groups g ON g.id = i.group_id ORDER BY p.id"));
    auto add = [&groups](int kind, const QString &key, int id) {
        if (key.isEmpty())
            return;
        QVector<int> &ids = groups[kind][key];
        if (ids.isEmpty() || ids.last() != id)  // ids arrive in order: one entry per contact
            ids.append(id);
    };
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString first = trimRight(q.value(1).toString()), last = trimRight(q.value(2).toString());
        names.insert(id, first.isEmpty() ? last : last + QStringLiteral(", ") + first);
        DuplicateDetails d;
        for (int c = 5; c <= 7 && d.email.isEmpty(); ++c)
            d.email = q.value(c).toString().trimmed();
        const LabelledPhone phone = FirstPhone(q.value(8).toString(), q.value(9).toString(), q.value(10).toString());
        if (!phone.number.isEmpty())
            d.phone = phone.number + QStringLiteral(" (") + phone.label + QLatin1Char(')');
        d.city = q.value(14).toString().trimmed();
        if (!q.value(15).isNull())
            d.added = QStringLiteral("import \"%1\"").arg(trimRight(q.value(15).toString()));
        details.insert(id, d);
        for (int c = 5; c <= 7; ++c)
            add(Email, q.value(c).toString().trimmed().toCaseFolded(), id);
        for (int c = 8; c <= 13; ++c)
            add(Phone, PhoneKey(q.value(c).toString()), id);
        // A first or last name alone makes no key here. FoldKey drops punctuation, so "|" occurs
        // only as the separator and "ann|alee" stays apart from "anna|lee".
        const QString f1 = FoldKey(first), l1 = FoldKey(last);
        if (!f1.isEmpty() && !l1.isEmpty())
            add(Name, f1 + QLatin1Char('|') + l1, id);
        const QString f2 = FoldKey(q.value(3).toString());
        if (!f2.isEmpty()) {
            // The second person borrows the first one's last name when none of its own is given.
            const QString l2 = FoldKey(q.value(4).toString());
            add(Name, f2 + QLatin1Char('|') + (l2.isEmpty() ? l1 : l2), id);
        }
    }

    // The pairs, compact: two ids and the kinds of key they share.
    struct Found {
        int keep, other;
        int reasons;  // bit per kind
        int score() const
        {
            // E-mail and name shared: reasons is 101 in binary, the score 4 + 1 = 5.
            int s = 0;
            for (int kind : {Email, Phone, Name})
                if (reasons & (1 << kind))
                    s += kWeight[kind];
            return s;
        }
    };
    QHash<quint64, qsizetype> index;  // (keep, other) -> position in pairs
    QVector<Found> pairs;
    for (int kind : {Email, Phone, Name}) {
        for (auto it = groups[kind].cbegin(); it != groups[kind].cend(); ++it) {
            const QVector<int> &ids = it.value();
            // A key with 25 contacts makes 25 * 24 / 2 = 300 pairs; one with 26 makes none.
            if (ids.size() < 2 || ids.size() > kMaxSharedKey)
                continue;
            for (int i = 0; i < ids.size(); ++i)
                for (int j = i + 1; j < ids.size(); ++j) {
                    // The ids ascend, so the lower one lands in the upper half and a pair has one
                    // key whichever kind of match finds it.
                    const quint64 key = (quint64(quint32(ids[i])) << 32) | quint32(ids[j]);
                    auto at = index.constFind(key);
                    if (at == index.cend()) {
                        index.insert(key, pairs.size());
                        pairs.append({ids[i], ids[j], 1 << kind});
                    } else {
                        pairs[at.value()].reasons |= 1 << kind;  // two shared phones count once
                    }
                }
        }
        groups[kind].clear();
    }
    index.clear();
    if (found)
        *found = pairs.size();
    const auto order = [](const Found &a, const Found &b) {
        if (a.score() != b.score())
            return a.score() > b.score();
        return a.keep != b.keep ? a.keep < b.keep : a.other < b.other;
    };
    const qsizetype shown = qMin<qsizetype>(pairs.size(), qMax(0, maxPairs));
    // Only the first shown positions get sorted; the rest stay in no set order and are not read.
    std::partial_sort(pairs.begin(), pairs.begin() + shown, pairs.end(), order);

    QVector<DuplicatePair> result;
    result.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i) {
        const Found &f = pairs.at(i);
        DuplicatePair p;
        p.keep = f.keep;
        p.other = f.other;
        p.keepName = names.value(f.keep);
        p.otherName = names.value(f.other);
        p.score = f.score();
        p.keepDetails = details.value(f.keep);
        p.otherDetails = details.value(f.other);
        for (int kind : {Email, Phone, Name})
            if (f.reasons & (1 << kind))
                p.reasons.append(QLatin1String(kReasonText[kind]));
        result.append(p);
    }
    return result;
}

QString DuplicateDifferences(const DuplicatePair &pair)
{
    const DuplicateDetails &a = pair.keepDetails, &b = pair.otherDetails;
    const struct {
        const char *label;
        const QString &keep, &other;
    } parts[] = {{"E-mail", a.email, b.email},
                 {"Phone", a.phone, b.phone},
                 {"City", a.city, b.city},
                 {"Added by", a.added, b.added}};
    QStringList out;
    for (const auto &p : parts) {
        // Two empty values compare equal, so a detail missing on both sides is left out.
        if (p.keep.compare(p.other, Qt::CaseInsensitive) == 0)
            continue;
        const auto shown = [&p](const QString &v) {
            return v.isEmpty() ? (QLatin1String(p.label) == QLatin1String("Added by") ? QStringLiteral("typed in")
                                                                                      : QStringLiteral("none"))
                               : v;
        };
        out.append(QLatin1String(p.label) + QStringLiteral(": ") + shown(p.keep) + QStringLiteral(" | ")
                   + shown(p.other));
    }
    return out.join(QStringLiteral("; "));
}
