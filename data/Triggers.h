#pragma once
// The schema's triggers, one file per family under data/triggers/ (built into the library):
// a fresh database applies every file after schema.sql in file-name order, and an upgrade
// step applies the families its version brings. The files are the only place their SQL is
// written. Window-free.
#include <QString>

// The statements of one family ("1-nameorder", "5-orderkeys" ...), each a CREATE TRIGGER IF
// NOT EXISTS. Throws DbError when the library holds no such file.
QString TriggerFamily(const QString &name);
