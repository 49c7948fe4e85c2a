#include "ContactStore.h"

#include "DataModuleUnit.h"

void DeleteContactRecord(Tdm &dm, int id)
{
    {
        TransactionGuard transaction(dm.AdsConnection1);
        dm.DeleteContactData(id);
        dm.AdsConnection1.run(QStringLiteral("DELETE FROM people_x WHERE people_id = ?"), {id});
        dm.AdsConnection1.run(QStringLiteral("DELETE FROM people WHERE id = ?"), {id});
        transaction.commit();
    }
    // The cursors forget the rows that are gone.
    for (TableCursor *c : {&dm.dmTPeople, &dm.dmTPeopleX1, &dm.dmTPeopleX2})
        if (c->isActive())
            c->refresh();
}
