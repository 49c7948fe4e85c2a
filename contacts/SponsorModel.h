#pragma once
// The contact editor's sponsor list: every contact as "last, first" (Qt::UserRole holds its
// id) in the order of the name index, after one empty entry (id 0, no sponsor). The list is
// read a page at a time as the drop-down scrolls, so opening the editor costs the same with
// a hundred contacts as with a hundred thousand. A contact that is asked for before its page
// is read (the current sponsor, a choice by id, a name typed into the box) is read on its
// own and placed where it belongs in the order; the page that later holds it skips it.
#include <QAbstractListModel>
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

class Connection;

class SponsorModel : public QAbstractListModel {
public:
    explicit SponsorModel(QObject *parent = nullptr, int pageSize = 100);

    // Starts over on the contacts as they are now: the empty entry and the first page.
    // Throws DbError.
    void open(Connection &connection);
    // The row of the contact with that id, read now when it is not there yet; 0 for id 0,
    // -1 when there is no such contact (or it cannot be read).
    int include(int id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // By id (Qt::UserRole, as findData asks) any contact is found; by the start of its text
    // (Qt::MatchStartsWith on the display text, as typing into the box or its list asks) the
    // next contact in the order whose entry starts so, read from the database. Other
    // searches look at the rows read so far.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    struct Row {
        int id = 0;
        QString text;
        // The sort key as the name index orders it: last and first name compared without
        // regard to ASCII case (NULL first), then the id.
        bool lastNull = true, firstNull = true;
        QByteArray last, first;
    };
    static bool less(const Row &a, const Row &b);
    int lowerBound(const Row &row) const;
    // Reads rows from a statement that selects id, c1_lname, c1_fname and the entry text.
    QVector<Row> read(const QString &sql, const QVector<QVariant> &params) const;
    void readPage();  // the next page of the order; throws DbError
    void insertSorted(const QVector<Row> &rows);
    void includeNext(const Row &row);  // throws DbError
    int rowOf(int id) const;
    int findByText(const QString &prefix, const Row *from);

    Connection *m_connection = nullptr;
    int m_pageSize;
    int m_read = 0;       // rows of the name order read by pages so far
    bool m_atEnd = true;  // every page read
    QVector<Row> m_rows;
    QSet<int> m_ids;
};
