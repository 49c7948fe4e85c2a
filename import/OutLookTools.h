#pragma once
// The Outlook source: the contacts Outlook exported as comma-separated values (or a Google
// Contacts or Thunderbird export, which the same reader recognises). Connecting reads the chosen file;
// the contact items are then read one by one as their Outlook properties.
#include "CsvReader.h"

#include <QString>
#include <functional>

class TOutlookConnect {
public:
    TOutlookConnect() = default;
    ~TOutlookConnect();
    TOutlookConnect(const TOutlookConnect &) = delete;
    TOutlookConnect &operator=(const TOutlookConnect &) = delete;

    QString fileName;                   // the exported contacts file
    std::function<void()> OnConnect;    // after a successful connect
    std::function<void()> OnDisConnect; // after a disconnect

    bool Connected() const { return m_connected; }
    // true reads the file; any failure leaves the connector unconnected, with the reason in
    // lastError(). false forgets what was read.
    void setConnected(bool on);
    QString lastError() const { return m_error; }
    // The file's columns that hold data no contact property takes (empty when not connected).
    const QList<CsvColumn> &unimportedColumns() const { return m_unimported; }

    // Both throw std::runtime_error "No connection to outlook" when not connected; an item
    // number outside 1..count throws "Cannot import Item".
    int contactCount() const;
    const ContactProperties &contactItem(int i) const;

private:
    bool m_connected = false;
    QString m_error;
    QList<ContactProperties> m_items;
    QList<CsvColumn> m_unimported;
};
