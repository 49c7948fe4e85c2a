#pragma once
// A mark of the database's state, for what is read once and kept until the data changes.
#include <QtGlobal>

class Tdm;

// It differs after any row this program's connection changed and after any commit by
// another connection (another process, or a second connection of this one such as the
// import's). Figures read under an equal mark are still current. A mark that could not be
// read never equals another.
struct DataStamp {
    qint64 changes = -1, version = -1;
    bool valid() const { return changes >= 0 && version >= 0; }
    bool operator==(const DataStamp &o) const
    {
        return valid() && o.valid() && changes == o.changes && version == o.version;
    }
    bool operator!=(const DataStamp &o) const { return !(*this == o); }
};
// The mark of the program's connection now; an invalid mark when it cannot be read.
DataStamp ReadDataStamp(Tdm &dm);
