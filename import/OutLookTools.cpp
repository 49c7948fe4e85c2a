/*
 * Reads an exported contacts file in one go and then hands out its contacts one at a time.
 * Connecting parses the CSV, packs each contact into a byte array and gives each property name a
 * number. contactItem turns one array back into a property map through the same name table. The
 * items, the names and the unimported columns are replaced together after a successful parse and
 * cleared together on disconnect.
 */
#include "import/OutLookTools.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <stdexcept>

// Disconnects, so OnDisConnect still runs here when connected; whatever that callback uses must
// outlive this object.
TOutlookConnect::~TOutlookConnect() { setConnected(false); }

void TOutlookConnect::setConnected(bool on)
{
    if (!on) {
        if (m_connected) {
            m_items.clear();
            m_names.clear();
            m_item.clear();
            m_itemNumber = 0;
            m_unimported.clear();
            m_connected = false;
            if (OnDisConnect)
                OnDisConnect();
        }
        return;
    }
    // A changed fileName takes effect only after setConnected(false).
    if (m_connected)
        return;
    m_error.clear();
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The file \"%1\" cannot be read.").arg(fileName);
        return;
    }
    // Filled beside the members, so a parse error leaves no half-read list behind.
    QList<QByteArray> items;
    QStringList names;
    QHash<QString, quint16> numbers;
    CsvContacts csv = ReadContactsCsv(f.readAll(), [&](ContactProperties &&contact) {
        QByteArray packed;
        for (auto it = contact.cbegin(); it != contact.cend(); ++it) {
            auto n = numbers.constFind(it.key());
            if (n == numbers.constEnd()) {
                n = numbers.insert(it.key(), quint16(names.size()));
                names.append(it.key());
            }
            const QByteArray value = it.value().toUtf8();
            // Two bytes of name number, then four of length: "Ann" packs into 9 bytes.
            char head[6];
            qToLittleEndian<quint16>(*n, head);
            qToLittleEndian<quint32>(quint32(value.size()), head + 2);
            packed.append(head, sizeof head).append(value);
        }
        packed.squeeze();
        items.append(std::move(packed));
    });
    if (!csv.error.isEmpty()) {
        m_error = csv.error;
        return;
    }
    m_items = std::move(items);
    m_names = std::move(names);
    m_itemNumber = 0;
    m_unimported = std::move(csv.unimported);
    // Set before OnConnect runs, so the callback can already read contacts.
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
    // Asking again for the same item skips the unpacking; 0 means nothing is unpacked.
    if (i != m_itemNumber) {
        m_item.clear();
        const QByteArray &packed = m_items.at(i - 1);
        for (qsizetype at = 0; at + 6 <= packed.size();) {
            const quint16 name = qFromLittleEndian<quint16>(packed.constData() + at);
            const quint32 size = qFromLittleEndian<quint32>(packed.constData() + at + 2);
            m_item.insert(m_names.at(name), QString::fromUtf8(packed.constData() + at + 6, size));
            at += 6 + size;
        }
        m_itemNumber = i;
    }
    return m_item;
}
