#pragma once
// Showing stored text (names, group names, notes) exactly as typed, placing dialogs, and
// the named buttons the dialogs are built from.
#include <QString>

class QPushButton;
class QWidget;

// A text for a widget that reads '&' as the mark of a shortcut letter (buttons, menu
// items, tab captions): every '&' doubled, so "Tom & Jerry" shows as typed.
QString ShortcutSafe(const QString &text);

// A hint (tooltip) that shows text literally. Qt renders a tooltip as markup when it looks
// like markup, so such a text is escaped inside an explicit rich-text wrapper; any other
// text is returned unchanged.
QString PlainHint(const QString &text);

// Centres w on its parent when the parent is visible, otherwise on the screen (a dialog
// opened before the main window is shown). Call before or while showing.
void CentreWindow(QWidget *w);

// A push button with its object name and hint that does not take Enter as the default
// button unless made so.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text, const QString &hint);
