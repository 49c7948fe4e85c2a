#pragma once
// Showing stored text (names, group names, notes) exactly as typed, placing dialogs, and
// the named buttons the dialogs are built from.
#include <QString>

class QAbstractButton;
class QFontMetrics;
class QLabel;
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
// opened before the main window is shown), first made no larger than the screen's free area
// leaves room for with a title bar (FitToScreen). Call before or while showing.
void CentreWindow(QWidget *w);

// Makes w no larger than its screen's free area, less a title bar, as far as its minimum
// size allows (a small or low-resolution screen, large fonts).
void FitToScreen(QWidget *w);

// Puts content in a frameless scroll area that asks for the content's whole size but can
// be made smaller: a window built round it opens at its full size where the screen has
// room and scrolls the content, not its buttons, off a short screen.
QWidget *ScrollableWhenShort(QWidget *content);

// A push button with its object name and hint that does not take Enter as the default
// button unless made so.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text, const QString &hint);

// text cut at the right with an ellipsis to fit width pixels in fm; unchanged when it fits.
QString ElideText(const QString &text, const QFontMetrics &fm, int width);

// Shows a stored text (a name) on a plain-text label that never grows with it: cut with an
// ellipsis to the label's width. The hint is the full text (then hint, when given) whenever
// the text is cut, otherwise hint alone. The text is cut again whenever the label is
// resized; a label in a layout should not ask for the room of its whole text (give it an
// Ignored horizontal size policy).
void SetElidedText(QLabel *label, const QString &text, const QString &hint = QString());

// The same for a button built from a name (push, radio or check button): the text is cut to
// the room the style gives the button's caption, and '&' shows as typed.
void SetElidedText(QAbstractButton *button, const QString &text, const QString &hint = QString());
