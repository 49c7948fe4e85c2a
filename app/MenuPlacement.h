#pragma once
// Where a feature's own menu items go. A feature adds its items after the items already in
// a menu, except in File, whose last item stays "E&xit" (the action named "MExit") below
// its separator: there a feature's items go before that separator.
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// The menu of the bar with that object name ("MFile", "MGroups"), or null.
QMenu *NamedMenu(QMenuBar *bar, const QString &objectName);

// Adds an item named objectName to menu: at its end, or in File before the separator above
// Exit. Returns the new action.
QAction *AddFeatureItem(QMenu *menu, const QString &text, const QString &objectName);

// Adds a separator where AddFeatureItem would add an item: a feature's group of items is
// set off from the items before it.
QAction *AddFeatureSeparator(QMenu *menu);
