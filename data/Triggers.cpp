/*
 * Reads one trigger family's SQL from the resources compiled into the library, and throws when the
 * resource cannot be opened.
 */
#include "data/Triggers.h"

#include "data/Engine.h"

#include <QFile>

QString TriggerFamily(const QString &name)
{
    QFile file(QStringLiteral(":/sql/triggers/") + name + QStringLiteral(".sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The triggers %1 are missing from this build.").arg(name));
    return QString::fromUtf8(file.readAll());
}
