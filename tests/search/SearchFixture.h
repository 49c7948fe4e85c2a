// The contacts, items and orders every search test starts from, and the helpers that read
// a result's ids and find a search field by the name the window shows.
#pragma once

#include "search/SearchStore.h"
#include "tests/support/TestHarness.h"

#include <memory>

// Seeds a fresh test database with a small set of linked contacts, groups, items and orders, so
// that searches can be checked against known ids. Call makeFixture before anything uses t, which
// is null until then. The two static helpers don't touch t: one flattens a result for comparison,
// the other looks up a search field.
struct SearchFixture {
    std::unique_ptr<DmTest> t;

    void makeFixture()
    {
        // On a repeat call the new DmTest is built before the old one is destroyed; reset t first
        // if the two must not coexist.
        t = std::make_unique<DmTest>();
        // The rows are edge cases, so changing one can shift expected ids: contact 4's phone holds
        // %, _ and a backslash, contact 3's is NULL but 6's is empty, and contact 7 is in group 0
        // but not 1.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_fname, c1_lname, c2_fname, c2_lname, home_addr1, home_city, home_state, "
            "home_zip, "
            "home_phone) VALUES "
            "(2, 'Amy', 'Smith', 'Bob', 'Smith', '1 Oak St', 'Dover', 'DE', '19901', '555-1'),"
            "(3, 'Carl', 'SMITHERS', '', '', '2 Elm St', 'Salem', 'OR', '97301', NULL),"
            "(4, 'Dee', 'Jones', 'Ed', 'Ray', '', '', '', '', '50%_off\\x'),"
            "(5, 'Fay', 'O''Hara', '', '', '9 Pine Rd', 'Troy', 'NY', '12180', '555-5'),"
            "(6, 'Gus', 'Smith', '', '', '5 Ash Ln', 'Erie', 'PA', '16501', ''),"
            "(7, 'Hal', 'Smithson', '', '', '', '', '', '', '');"
            "INSERT INTO people_x (id, people_id, isPrimary) VALUES (1, 2, 1), (2, 3, 1), (3, 4, 1), (4, 5, 1), "
            "(5, 6, 0), (6, 7, 1);"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2), (0, 3), (0, 4), (0, 5), (0, 6), (0, 7),"
            "(1, 2), (1, 3), (1, 4), (1, 5), (1, 6);"
            "INSERT INTO item (id, name, sku, description, turnrate) VALUES (1, 'Soap', 'S-1', 'Bar', 30),"
            "(2, 'Brush', 'B-2', 'Hair', 0), (3, 'Tea', 'T-3', 'Leaves', 10);"
            "INSERT INTO orders (id, contact_id, date, invoice, total) VALUES "
            "(1, 2, '2026-02-08', 'a', 100), (2, 2, '2026-01-05', 'b', 25),"  // 30 days ago; older
            "(3, 3, '2026-02-09', 'c', 40),"                                  // 29 days ago
            "(4, 5, '2026-02-08', 'd', 10), (5, 5, '2026-02-28', 'e', 10.25), (6, 7, '2026-03-01', 'f', 500);"
            "INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES "
            "(1, 1, 1, 100, 1), (2, 1, 1, 25, 1), (3, 1, 1, 40, 1), (4, 2, 1, 10, 1), (5, 3, 1, 10, 1), "
            "(5, 3, 2, 10, 2), (6, 1, 1, 500, 1)"));
    }

    // Ids of a result, in order.
    static QList<int> ids(const SearchResult &r) { return QList<int>(r.ids.begin(), r.ids.end()); }
    static SearchField field(const QString &display)
    {
        // The match is exact, case included, and the first one wins.
        for (const SearchField &f : LoadSearchFields())
            if (f.displayName == display)
                return f;
        // An unknown name yields a default-made field, not a failure, so a misspelling shows up
        // only later.
        return {};
    }
};
