#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The preference store: an ordered list of name=value lines. Names match without regard
// to case; values compare exactly (flags count only when equal to "Yes").
class TPrefs {
public:
    // The value of the first line of that name; empty when there is none.
    QString Get(const QString &name) const;
    // Get as a whole decimal number; 0 when empty or not a number.
    int GetInt(const QString &name) const;
    // Appends name=value when no line has the name (also for an empty value); otherwise
    // replaces the value of the first such line, or, when the new value is empty, removes
    // it (and any later line of that name, so the name then reads as empty).
    void Set(const QString &name, const QString &value);
    bool IsYes(const QString &name) const { return Get(name) == QLatin1String("Yes"); }

    QStringList lines;
    // Called after Set has changed the lines (whoever keeps them on disk listens here).
    std::function<void()> onChange;
};
