#pragma once
// Finding a window's controls by their object names, as a user-facing test sees them.
#include <QObject>
#include <QString>
#include <QTest>

// The child of parent (at any depth) of type T named name; records a failure of the running
// test naming the control when there is none, and returns nullptr.
template <class T>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent ? parent->findChild<T *>(name) : nullptr;
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control named \"%1\"").arg(name)), __FILE__, __LINE__);
    return found;
}

template <class T>
T *child(const QObject *parent, const char *name)
{
    return child<T>(parent, QString::fromLatin1(name));
}
