#pragma once
// The Outlook source: the contacts Outlook exported as comma-separated values (or a Google
// Contacts or Thunderbird export, which the same reader recognises). Connecting reads the chosen file;
// the contact items are then read one by one as their Outlook properties.
#include "import/CsvReader.h"

#include <QString>
#include <functional>

class TOutlookConnect {
public:
    TOutlookConnect() = default;
    ~TOutlookConnect();
    TOutlookConnect(const TOutlookConnect &) = delete;
    TOutlookConnect &operator=(const TOutlookConnect &) = delete;

    QString fileName;                    // the exported contacts file
    std::function<void()> OnConnect;     // after a successful connect
    std::function<void()> OnDisConnect;  // after a disconnect

    bool Connected() const { return m_connected; }
    // true reads the file; any failure leaves the connector unconnected, with the reason in
    // lastError(). false forgets what was read.
    void setConnected(bool on);
    QString lastError() const { return m_error; }
    // The file's columns that hold data no contact property takes (empty when not connected).
    const QList<CsvColumn> &unimportedColumns() const { return m_unimported; }

    // Both throw std::runtime_error "No connection to outlook" when not connected; an item
    // number outside 1..count throws "Cannot import Item". The item returned stays valid
    // until the next call.
    int contactCount() const;
    const ContactProperties &contactItem(int i) const;

private:
    bool m_connected = false;
    QString m_error;
    // Each contact packed into one byte array (property number, length, UTF-8 value, for
    // each property): a file of a hundred thousand rows takes a few bytes over its own size.
    QList<QByteArray> m_items;
    QStringList m_names;               // the property names, by number
    mutable ContactProperties m_item;  // the item contactItem last unpacked
    mutable int m_itemNumber = 0;
    QList<CsvColumn> m_unimported;
};
