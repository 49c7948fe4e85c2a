#pragma once
// Writes of the contact editor that need no window.
class Tdm;

// Deletes a contact with everything that hangs on it (memberships, activities and notes,
// orders with their lines, the sponsor references to it, both profile rows and the contact
// row) in one transaction: all of it or, on an error, nothing. Throws DbError.
void DeleteContactRecord(Tdm &dm, int id);
