#include "data/DataStamp.h"

#include "data/DataModuleUnit.h"

DataStamp ReadDataStamp(Tdm &dm)
{
    // total_changes() counts the rows this connection has written; data_version moves when
    // another connection commits.
    DataStamp s;
    try {
        QSqlQuery q = dm.AdsConnection1.run(
            QStringLiteral("SELECT total_changes(), (SELECT data_version FROM pragma_data_version)"));
        if (q.next()) {
            s.changes = q.value(0).toLongLong();
            s.version = q.value(1).toLongLong();
        }
    } catch (const DbError &) {
    }
    return s;
}
