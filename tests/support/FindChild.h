#pragma once
// Tests reach a window's controls by their object names, as a user reaches them by sight.
#include <QObject>
#include <QtGlobal>

// The control of type T named `name` under `parent`; a missing one ends the run loudly.
template <typename T>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}
