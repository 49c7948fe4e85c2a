#include "OutLookTools.h"

#include <QFile>
#include <stdexcept>

TOutlookConnect::~TOutlookConnect()
{
    setConnected(false);
}

void TOutlookConnect::setConnected(bool on)
{
    if (!on) {
        if (m_connected) {
            m_items.clear();
            m_unimported.clear();
            m_connected = false;
            if (OnDisConnect)
                OnDisConnect();
        }
        return;
    }
    if (m_connected)
        return;
    m_error.clear();
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The file \"%1\" cannot be read.").arg(fileName);
        return;
    }
    CsvContacts csv = ReadContactsCsv(f.readAll());
    if (!csv.error.isEmpty()) {
        m_error = csv.error;
        return;
    }
    m_items = std::move(csv.contacts);
    m_unimported = std::move(csv.unimported);
    m_connected = true;
    if (OnConnect)
        OnConnect();
}

int TOutlookConnect::contactCount() const
{
    if (!m_connected)
        throw std::runtime_error("No connection to outlook");
    return int(m_items.size());
}

const ContactProperties &TOutlookConnect::contactItem(int i) const
{
    if (!m_connected)
        throw std::runtime_error("No connection to outlook");
    if (i < 1 || i > m_items.size())
        throw std::runtime_error("Cannot import Item");
    return m_items.at(i - 1);
}
