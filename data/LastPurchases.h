#pragma once
// The last purchase of each item by each contact, kept by triggers for every writer (this
// program, the import's connection, another process) and undone with a rolled-back write,
// so that the due-to-repurchase search reads its rows in due order from an index instead of
// grouping every order line before its first row, and the item-buyers search reads an
// item's buyers since a day without reading every line of the item.
//
// lastpurchases holds one row per contact and item that the contact bought on an order with
// a date: lastdate is the latest such order's date (MAX(orders.date), as stored), dueday
// the day the contact is due to buy it again, date(lastdate, '+' || turnrate || ' days'),
// or NULL while the item has no turn rate above 0 or is not in the catalogue. An order line
// without an item, an order without a contact and an order without a date count nowhere.
// Not part of the backup script; a restore sets the triggers aside and refills it once
// (DerivedTables.h). Window-free.
#include <QString>

// The table and its indexes (by due day; by item and due day; by item and last date), schema
// version 8; the triggers on orders, order_item and item are the family 6-lastpurchases
// (Triggers.h).
QString LastPurchasesSchema();

// Empties the table and derives it afresh from orders, order_item and item: what the
// triggers would have kept. For a bulk load made with the triggers off, and for the upgrade.
QString LastPurchasesRefill();

// The names of the triggers that keep the table.
QStringList LastPurchasesTriggers();

// The due day of an item bought last on lastDate (SQL expressions), as the table keeps it.
QString DueDayExpr(const QString &lastDate, const QString &itemId);
