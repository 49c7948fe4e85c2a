#pragma once
// Showing stored text (names, group names, notes) exactly as typed, and placing dialogs.
#include <QString>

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
