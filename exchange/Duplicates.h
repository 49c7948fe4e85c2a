#pragma once
// Finding contacts that are likely the same person: the same e-mail address (case and
// blanks ignored), the same phone number (digits only, at least seven), or the same name
// once case, blanks and diacritics are folded. Each contact's keys are computed once and
// grouped in a hash, so the work grows with the number of contacts, not with the number of
// pairs. No windows here.
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// What tells the two records of a pair apart.
struct DuplicateDetails {
    QString email;  // the first of home, work and second work e-mail
    QString phone;  // the first of home, cell and work phone, labelled ("555-0101 (Cell)")
    QString city;   // the home city
    QString added;  // "import \"<group>\"" for a contact an import made; empty otherwise
};

struct DuplicatePair {
    int keep = 0;                 // the older contact (the lower id; the owner is always kept)
    int other = 0;                // the contact that would be merged into it
    QString keepName, otherName;  // "Last, First"
    QStringList reasons;          // "Same e-mail", "Same phone", "Same name", most telling first
    int score = 0;                // e-mail 4, phone 2, name 1, added up
    DuplicateDetails keepDetails, otherDetails;
};

// The details in which the two records differ, as "E-mail: a | b; City: Oslo | Bergen"
// (kept record first); empty when they agree in all.
QString DuplicateDifferences(const DuplicatePair &pair);

// A name or other text folded for comparison: diacritics removed, case folded, blanks and
// punctuation dropped ("  Zoë-Ann " and "zoeann" fold alike).
QString FoldKey(const QString &text);
// A phone number's digits; empty when it has fewer than seven.
QString PhoneKey(const QString &phone);

// Keys shared by more contacts than this (a placeholder address, an office switchboard)
// make no pairs: they say nothing about two contacts being one.
constexpr int kMaxSharedKey = 25;

// The pairs of contacts sharing a key, most likely first (by score, then by ids): the first
// maxPairs of them; found (when given) receives the number of all pairs.
QVector<DuplicatePair> FindDuplicates(const Connection &conn, int maxPairs = 5000, qint64 *found = nullptr);
