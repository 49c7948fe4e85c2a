#pragma once
// The contacts of the main window's current group, in name order, read a few at a time
// from the stored order (NameOrder.h) instead of held in a list: loading a group reads its
// letter counts, a step reads the neighbour, a letter reads the first contact of the
// letter. Also readable as a list ((list name, id) by position, and iteration), read in
// pages, for code that walks the whole group.
#include "data/DataModuleUnit.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <array>
#include <iterator>
#include <optional>

class ContactBrowser {
public:
    // A contact's place in the order.
    struct Place {
        QByteArray key;
        int id = 0;
    };
    using Entry = QPair<QString, int>;  // (list name, id)

    // Reads the group's letter counts (computing pending sort keys first), as the schema
    // keeps them: 27 rows, however many contacts the group holds. Returns false, and holds
    // nothing, when the group has no contacts. Read errors count as empty.
    bool load(Tdm &db, int groupId);
    void clear();
    int groupId() const { return m_group; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The contacts of each letter: [0] those whose name begins with no letter A-Z, [1] A ...
    // [26] Z.
    const std::array<int, 27> &letterCounts() const { return m_letters; }

    std::optional<Place> firstPlace() const;
    // The contact after (+1) or before (-1) place, if any.
    std::optional<Place> neighbour(const Place &place, int direction) const;
    // The first contact whose list name begins with letter (1 = A).
    std::optional<Place> firstOfLetter(int letter) const;
    // The place of contact id in the group, if it is a member. Computes pending keys first,
    // so that a contact renamed since the group was loaded is found at its new place.
    std::optional<Place> find(int id) const;
    // The number of contacts before place.
    int indexOf(const Place &place) const;
    // The list name of a contact ("Smith, John & Mary").
    QString listName(int id) const;

    // List reading: the entry at position i (0 <= i < size()), read with its page.
    Entry at(int i) const;
    Entry operator[](int i) const { return at(i); }
    Entry first() const { return at(0); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Entry;
        using difference_type = int;
        using pointer = const Entry *;
        using reference = Entry;
        const_iterator(const ContactBrowser *b, int i) : m_b(b), m_i(i) {}
        Entry operator*() const { return m_b->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator &o) const { return m_i != o.m_i; }

    private:
        const ContactBrowser *m_b;
        int m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

private:
    Tdm *m_db = nullptr;
    Connection *m_conn = nullptr;
    int m_group = 0;
    int m_count = 0;
    std::array<int, 27> m_letters{};
    // The page last read for list reading: entries from position m_pageStart on.
    mutable int m_pageStart = 0;
    mutable QVector<Entry> m_page;
    mutable QVector<Place> m_pagePlaces;
};

// The current contact's position in its group (0 for the first). Moving through the group
// never needs it, so a position the steps do not know is counted only when it is read.
class ContactPosition {
public:
    ContactPosition(const ContactBrowser &list, const ContactBrowser::Place &place) : m_list(list), m_place(place) {}
    ContactPosition(const ContactPosition &) = delete;
    ContactPosition &operator=(const ContactPosition &) = delete;
    operator int() const;
    ContactPosition &operator=(int index);
    void forget() { m_known = false; }  // the place changed to one whose position is unknown
    void step(int direction);           // the place moved to its neighbour

private:
    const ContactBrowser &m_list;
    const ContactBrowser::Place &m_place;
    mutable int m_index = 0;
    mutable bool m_known = true;
};
