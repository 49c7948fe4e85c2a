#pragma once
// Parties on the database (plans.sql): the party, its guests, the orders taken at it and the
// parties booked at it. Reads and writes throw DbError. Window-free.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

class Tdm;

struct Party {
    int id = 0;  // 0 for a party not saved yet
    QString name;
    QDate date;
    QTime time;  // invalid for none
    QString place;
    int hostessId = 0;
    int bookedAtId = 0;   // the party it was booked at
    QString hostessName;  // read only ("Lee, Ann")
};

QVector<Party> LoadParties(Tdm &db);         // newest first
Party LoadParty(Tdm &db, int partyId);       // id 0 when gone
int SaveParty(Tdm &db, const Party &party);  // returns the id
// Removes the party with its guest list and order links; the parties booked at it stay.
void DeleteParty(Tdm &db, int partyId);

struct PartyGuest {
    int contactId = 0;
    QString name;  // "Lee, Ann"
};
QVector<PartyGuest> LoadPartyGuests(Tdm &db, int partyId);  // by name
// Adds the contacts that exist and are not guests yet, in one statement; returns how many.
int AddPartyGuests(Tdm &db, int partyId, const QVector<int> &contactIds);
void RemovePartyGuest(Tdm &db, int partyId, int contactId);

// The orders of the hostess and the guests, newest first, and whether each was taken at
// this party (an order belongs to one party at most).
struct PartyOrder {
    int orderId = 0;
    QDate date;
    int contactId = 0;
    QString contactName, invoice;
    qint64 totalCents = 0;
    int partyId = 0;  // the party it was taken at, 0 for none
};
QVector<PartyOrder> LoadPartyOrderChoices(Tdm &db, int partyId);
void SetOrderParty(Tdm &db, int orderId, int partyId);  // partyId 0 unlinks

// The parties booked at this one.
QVector<Party> LoadPartyBookings(Tdm &db, int partyId);

// Empty when the contact hosts no party; else the refusal naming the first of them.
QString HostessRefusal(Tdm &db, int contactId);
// The guest rows and order links of a contact being deleted (in the caller's transaction).
void DeleteContactPartyRows(Tdm &db, int contactId);
