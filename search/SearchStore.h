#pragma once
// The searches of the search window: contacts by the text of one field, by their order
// totals, by an item bought lately, and contacts due to buy an item again. Each statement is
// made of fixed pieces; what the user typed is always a bound value.
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class EngineRows;

struct SearchField {
    int id = 0;
    QString displayName;
    QString column;  // "people"."c1_lname": checked against the schema, safe to place in SQL
};

struct SearchResult {
    QStringList headers;
    QVector<QStringList> rows;  // column 0 holds the contact id
    QVector<int> ids;           // the contact of each row
};

// The searchable rows of fieldmap in table order, keeping only those that name a column of
// people or people_x that exists (the rows come with the database and a restore may change them).
QVector<SearchField> LoadSearchFields();

// A LIKE pattern that finds text anywhere, with %, _ and \ taken literally (ESCAPE '\').
QString ContainsPattern(const QString &text);

// Members of the group with a primary profile row whose field contains text (any case);
// an empty text finds every non-null value. Ordered by orderColumn. False when it fails.
bool SearchContacts(int groupId, const SearchField &field, const QString &text, const SearchField &orderBy,
                    bool descending, SearchResult &result);

enum class AmountKind { Total, Average, Count };
// Members of the group with orders whose total, average or count is strictly greater (or
// less) than the number; the ninth column holds the amount. False when it fails (also when
// number is empty or not a number).
bool SearchTotals(int groupId, AmountKind kind, bool greater, const QString &number, SearchResult &result);
// Members of the group who bought the item on an order dated after today minus days.
bool SearchItemBuyers(int groupId, int itemId, int days, SearchResult &result);
// Members of the group whose last purchase of an item (itemId, or 0 for every item with a
// turn rate) plus the item's turn rate falls before the day: item, last purchase date and
// days overdue as of that day, most overdue first.
bool SearchDueToRepurchase(int groupId, int itemId, const QDate &before, SearchResult &result);

// How a value of a search's result is shown: as text without trailing blanks, as money ("$"
// and two decimals, DollarText), as a date ("MM/dd/yyyy" of a stored date, dateText) or as
// the first phone number of the home, cell and work numbers in this column and the two after
// it, labelled ("555-0102 (Cell)").
enum class CellForm { Text, Money, Date, Phone };

// A search as one statement: its text and values, the headings of its result and the one
// column (if any) not shown as text. The first column is the contact id.
struct SearchStatement {
    QString sql;
    QVector<QVariant> params;
    QStringList headers;
    struct ShownColumn {
        int column = -1;
        CellForm form = CellForm::Text;
    } shownColumn;
    // When not negative: a last column holding the membership the row came from (not shown).
    // The rows then come from the group's memberships in name order, where a contact that is
    // listed twice in the group comes twice in a row; only its first membership is kept.
    int membershipColumn = -1;

    // Paged (pageRows > 0): the statement is run once per page of rows of the table its order
    // comes from (pageRows in the first page, a few times more in later ones), so that no step of it scans more than a page, however
    // few rows match. sql then holds "{range}" where a condition on `key` (a row value in the
    // statement's order, descending when keyDescending) goes; its values are inserted into
    // params at rangeParam. pageEndSql, with "{range}" for the same condition on its own
    // pageEndKey and "{offset}", gives the key of a page's last row after pageEndParams.
    int pageRows = 0;
    QString key;
    bool keyDescending = false;
    // A key of two columns, "(a, b)", read in descending order of a but ascending order of b
    // (with keyDescending); also for the rest's afterKey.
    bool keyTieAscending = false;
    int rangeParam = 0;
    QString pageEndSql;
    QString pageEndKey;
    QVector<QVariant> pageEndParams;

    // When not negative: the rows come in another order and are gathered, then sorted by the
    // bytes of this column (descending with sortDescending), the contact and the membership
    // once the last page is read. The column is not shown.
    int sortColumn = -1;
    bool sortDescending = false;
    // When not negative: a column (not shown) whose ascending order places rows of equal
    // sort keys, in either direction, where it is the gathered rows' only tie-break.
    int tieColumn = -1;
    // When not negative: the rows are gathered and sorted as with sortColumn, by a key made
    // as each row is read, NameSortKey of the last name in this column and the first name in
    // firstNameColumn: the key each membership stores, without reading the membership's own
    // row for it. The statement then holds no condition that its rows lie after afterKey:
    // the cursor drops the rows up to it (afterKey is then (sort key, contact id)).
    int lastNameColumn = -1;
    int firstNameColumn = -1;
    // A statement that reads the rows after the pages read so far more cheaply than this one
    // does page by page (read(), unless wholePages, turns to it between pages; see
    // SearchCursor::setStreamRows). Its sql
    // holds "{after}" for the condition that afterKey lies after the end of the last page;
    // those values go into its params at afterParam.
    std::shared_ptr<SearchStatement> rest;
    QString afterKey;
    int afterParam = 0;
};

// The statements of the searches above (false when one cannot be made: an unknown field, a
// number that is not one). Making the contact search's statement may compute pending name
// keys of the group, or the pending keys of the field it is ordered by (FieldOrder.h): a write.
bool ContactSearchStatement(int groupId, const SearchField &field, const QString &text, const SearchField &orderBy,
                            bool descending, SearchStatement &statement);
bool TotalsSearchStatement(int groupId, AmountKind kind, bool greater, const QString &number,
                           SearchStatement &statement);
SearchStatement ItemBuyersStatement(int groupId, int itemId, int days);
SearchStatement DueToRepurchaseStatement(int groupId, int itemId, const QDate &before);

// Reads a search's rows a batch at a time, in the statement's order, so that a window can show
// the first rows at once and read the rest while it stays responsive. An open cursor holds a
// read statement on the main connection: finish or cancel it before writing.
class SearchCursor {
public:
    SearchCursor();
    SearchCursor(const SearchCursor &) = delete;
    SearchCursor &operator=(const SearchCursor &) = delete;
    ~SearchCursor();
    // Runs the statement up to its first row; result gets the headings and no rows. False
    // when it fails.
    bool start(const SearchStatement &statement, SearchResult &result);
    // Appends up to maxRows more rows to result (a negative number: no limit), stopping
    // sooner once budgetNs nanoseconds have passed (0: no time limit). With wholePages a
    // paged statement stops only at the end of a page: it reads at least maxRows rows unless
    // the time is up, and a result within one page is read whole. False when reading fails
    // (the cursor is then at its end).
    bool read(SearchResult &result, int maxRows, qint64 budgetNs = 0, bool wholePages = false);
    // Reads every row that is left.
    bool readAll(SearchResult &result) { return read(result, -1); }
    // A statement with a rest turns to it only once this many rows were read in order (the
    // first screen), so those come as they are found. 0 after start().
    void setStreamRows(int rows) { m_streamRows = rows; }
    bool atEnd() const { return !m_open; }
    // Lets the statement go; the rows read so far stay in the result.
    void cancel();

private:
    // Opens the next page of a paged statement (the only one of any other); throws DbError.
    void openPage();
    void finalize();

    // The open statement, read through the engine's own interface: the rows' cells go
    // straight from its bytes to the texts shown, with no value objects between.
    std::unique_ptr<EngineRows> m_rows;
    SearchStatement m_statement;
    bool m_pageOpen = false;
    bool m_lastPage = false;
    int m_pages = 0;  // pages opened
    int m_streamRows = 0;
    int m_read = 0;             // rows put into the result
    QVector<QVariant> m_after;  // the key the next page starts after (none: the first page)
    QVector<QVariant> m_end;    // the key of the open page's last row (none: to the end)
    int m_columns = 0;
    bool m_open = false;
    // Whether the rows are gathered to be sorted once all are read.
    bool gathering() const { return m_statement.sortColumn >= 0 || m_statement.lastNameColumn >= 0; }
    // The end of the pages read before the rest (sort key, contact): the rest's rows up to it
    // were read already (with lastNameColumn).
    bool m_dropping = false;
    QByteArray m_dropKey;
    qint64 m_dropContact = 0;
    // A contact's second membership, right after its first: not listed again.
    bool repeatedContact(int id, qint64 membership);
    // Turns to the statement's rest after the last page read.
    void turnToRest();
    // Sorts the gathered rows and puts them into result.
    void emitGathered(SearchResult &result);

    int m_lastContact = -1;
    qint64 m_lastMembership = 0;
    struct Gathered {
        QByteArray key;
        int id;
        qint64 membership;
        qint64 tie;
        QStringList row;
    };
    QVector<Gathered> m_gathered;
};

// Amounts of the totals search as shown: "$" and two decimals (an amount that is not a
// number: "$0.00").
QString DollarText(const QString &amount);
QString DollarText(double amount);
