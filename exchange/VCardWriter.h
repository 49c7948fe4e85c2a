#pragma once
// vCard export (versions 4.0 and 3.0): each contact becomes one card, a couple two cards
// (each person with their own names, work and personal dates; both with the shared home
// address and home phone). The first person's card names the partner as X-SPOUSE, which
// the address-book import reads back as contact 2's first name. No windows here.
#include "exchange/ContactScope.h"
#include "exchange/ExchangeText.h"

#include <QByteArray>
#include <QString>

class Connection;

enum class VCardVersion { V3, V4 };

// Each card's UID is made from the database's identifier namespace (drawn and stored on the
// first export) and the contact, so it stays the same across exports and differs between
// databases.
// Writes the contacts of the scope to path, in last-name order. Returns ok with the number
// of contacts, or the reason the file could not be written (then no file is left).
ExportResult ExportVCards(Connection &conn, const ContactScope &scope, VCardVersion version, const QString &path,
                          const ExchangeProgress &progress = {});

// The cards of the scope as one block of text (for small exports and tests).
QByteArray VCardsText(Connection &conn, const ContactScope &scope, VCardVersion version);
