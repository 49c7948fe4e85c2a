#pragma once
// The import's staging file and the rules for its rows: the key lists of existing contacts,
// the status of a row, the texts shown for a row, and the writing of each source's contacts
// into numbered sections. No windows here.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class TIniFile;
class TOutlookConnect;
class TWinAddressBook;
class TGoldMine;

// A sorted list of (key, contact id) that accepts duplicate keys; lookups ignore case and
// find the first entry of a key in list order.
class TKeyList {
public:
    void clear()
    {
        m_entries.clear();
        m_sorted = true;
    }
    void add(const QString &key, int id);
    bool contains(const QString &key) const { return find(key) >= 0; }
    int idOf(const QString &key) const;  // the first entry's id; -1 when absent
    int count() const { return int(m_entries.size()); }
    const QPair<QString, int> &at(int i) const;

private:
    int find(const QString &key) const;
    void sort() const;
    mutable QList<QPair<QString, int>> m_entries;
    mutable bool m_sorted = true;
};

enum TImportStatus { isMissing = 0, isDuplicate = 1, isReady = 2 };
enum TImportSource { srcWAB = 1, srcOutlook = 2, srcGoldMine = 3 };

// The status of a row from its first name, last name and e-mail as they stand in the grid.
TImportStatus ImportStatus(const QString &first, const QString &last, const QString &email, const TKeyList &emailKeys,
                           const TKeyList &lastNameKeys);
// Whether a last name starts as a name should: with a capital letter of any script (Lee,
// Élodie, Петров) or with a letter of a script that has no capitals (王, 山田, علي, 김). A
// lower-case letter, a digit or a sign does not.
bool StartsWithCapital(const QString &last);
// A last name corrected the way the grid corrects a typed one: a lower-case first letter is
// made a capital.
QString CorrectLastName(const QString &last);

// The lines of "Information to Import" for a staging section.
QStringList ImportInfoLines(const TIniFile &ini, int section);
// The comment lines for a row of that status.
QStringList ImportComments(TImportStatus status, const TIniFile &ini, int section);
// The existing contact a possible duplicate is shown against: the first e-mail key equal
// to the section's trimmed e-mail, else the first last-name key equal to its last name;
// -1 when there is none.
int DuplicateContactId(const TIniFile &ini, int section, const TKeyList &emailKeys, const TKeyList &lastNameKeys);

// The staged contacts of a run that repeat an earlier one of the same run: with the same
// e-mail (letter case aside), the same phone number (its digits; home, cell or work) or the
// same first and last name. Kept up to date one section at a time as rows are edited, so an
// edit in a run of 100,000 rows does not read them all again.
class TRepeatIndex {
public:
    void build(const TIniFile &ini, int count);  // sections 1 to count
    // Reads the section's keys again after an edit; returns the sections whose earlier row
    // may have changed (the section itself among them).
    QList<int> update(const TIniFile &ini, int section);
    // The first earlier section the section repeats; 0 when it repeats none.
    int earlierOf(int section) const;

private:
    QHash<QString, QList<int>> m_sections;  // key -> the sections that have it, in order
    QHash<int, QStringList> m_keys;         // section -> its keys
    void add(int section, const QStringList &keys);
    void remove(int section);
};
// The comment lines for a row that repeats the row of section `earlier` of the same file.
QStringList RepeatedComments(int earlier);

// Why a staged row was not imported: its status, and whether it was ticked.
QString NotImportedReason(TImportStatus status, const TIniFile &ini, int section, bool repeated);

// The phone the grid shows for a staged contact: the first it has, labelled
// ("555-0101 (Cell)"), and the staging key it comes from (home_phone when none).
struct StagedPhone {
    QString shown;
    QString key;
};
StagedPhone ShownPhone(const TIniFile &ini, int section);
// A phone typed into the grid written back to the key it was shown from; the label, if still
// there, is dropped.
void WriteShownPhone(TIniFile &ini, int section, const QString &typed);

// A text of several lines as one staging value (line breaks and backslashes escaped), and
// back.
QString StagedLines(const QString &text);
QString UnstagedLines(const QString &value);
// A birthday as the staging keeps it ("yyyy-MM-dd"), from the forms exports write
// (M/d/yyyy, yyyy-MM-dd, d.M.yyyy); empty when it is none of them.
QString StagedDate(const QString &text);

// The number of staged contacts: sections 1, 2, ... up to the first without a source.
int StagedCount(const TIniFile &ini);

// Called after each contact with its section number.
using StagingProgress = std::function<void(int section)>;

// Write every contact of a source into the sections from row onwards (row then names the
// next free section). Each sets BatchMode for the run and saves the file once at the end.
// The Outlook run throws std::runtime_error when an item cannot be read; sections written
// before stay.
void RetrieveOutlook(TOutlookConnect &outlook, TIniFile &ini, int &row, const StagingProgress &progress);
void RetrieveWab(TWinAddressBook &wab, TIniFile &ini, int &row, const StagingProgress &progress);

struct GoldMineLogin {
    QString sysDir, baseDir, commonDir, user, password;
};
void RetrieveGoldMine(TGoldMine &gm, const GoldMineLogin &login, TIniFile &ini, int &row,
                      const StagingProgress &progress);
