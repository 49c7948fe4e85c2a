#pragma once
#include <QString>
#include <QStringList>

// The preference store: an ordered list of name=value lines. Names match without regard
// to case; values compare exactly (flags count only when equal to "Yes").
class TPrefs {
public:
    QString Get(const QString &name) const;
    int GetInt(const QString &name) const;
    // Appends name=value when no line has the name (also for an empty value); otherwise
    // replaces the value, or removes the line when the new value is empty.
    void Set(const QString &name, const QString &value);
    bool IsYes(const QString &name) const { return Get(name) == QLatin1String("Yes"); }

    QStringList lines;
};
