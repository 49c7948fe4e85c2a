#pragma once
// A vCard (3.0 or 4.0) kept as the server wrote it: its lines, unfolded, with the raw text of
// each so that what this program does not understand (photos, labels, groups, parameters)
// goes back byte for byte. The contact's fields are read from the card and written into it
// by name (the column names of the contact tables); everything else stays.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

using FieldMap = QMap<QString, QString>;  // field name -> value ("" when empty)

struct CardProperty {
    QString group;              // "item1" of "item1.TEL", empty when none
    QString name;               // upper case
    QString params;             // the raw parameter text after the name, without the leading ';'
    QString value;              // the raw (escaped) value
    QByteArray raw;             // the line as read, unfolded; empty once the property was changed
    QStringList types() const;  // TYPE values and bare parameters, lower case
};

class ServerCard {
public:
    // Parses text; false (and *error set) when it holds no BEGIN:VCARD ... END:VCARD.
    bool parse(const QByteArray &text, QString *error = nullptr);
    // A new card of the given version ("3.0" or "4.0") with its UID.
    static ServerCard create(const QString &version, const QString &uid);
    QByteArray text() const;  // CRLF lines folded at 75 octets

    QString uid() const;
    QString version() const;
    QVector<CardProperty> &properties() { return m_props; }
    const QVector<CardProperty> &properties() const { return m_props; }

    // The contact's fields as this card holds them (every field of SyncFieldNames()).
    FieldMap fields() const;
    // Writes the given fields into the card, leaving every other property as it was; sets
    // FN from the names and REV to now.
    void setFields(const FieldMap &fields);

private:
    QVector<CardProperty> m_props;  // between BEGIN and END
};

// Every field a card carries, in a fixed order.
const QStringList &SyncFieldNames();

// vCard text escaping of one value (backslash, newline, comma, semicolon).
QString EscapeVCardText(const QString &s);
QString UnescapeVCardText(const QString &s);
// A structured value split at its unescaped semicolons, each part unescaped.
QStringList SplitVCardComponents(const QString &raw);
