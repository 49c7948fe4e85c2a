#pragma once
// The window-fit walker: walks every visible widget of a window and reports each text that
// does not fit its room, each widget that sticks out of its parent, and a window that is
// larger than its screen or off it. Each problem is one line naming the window, the control,
// the text and the pixels, so a failing test says what to mend.
#include <QString>
#include <QStringList>

class QWidget;

// Problems of the window as it is shown now (only visible widgets count):
// - a label, button, check box or radio button whose text is wider than its room;
// - a word-wrapped label taller than its room, or any label whose lines do not fit its height;
// - a tab caption wider than its tab, or a tab outside its bar;
// - a header section narrower than its caption (headers never elide);
// - a grid, list or tree cell whose text is cut without the full text as its hint;
// - a grid cell holding a figure (money, a number, a date or a time) that is cut at all;
// - a scroll bar shown with nothing to scroll (unless always on by request);
// - a widget outside its parent (scrolled contents excepted);
// - a window larger than the screen's available area or partly off it.
QStringList WindowFitProblems(QWidget *window, const QString &windowName);

// WindowFitProblems for every page of every tab widget of the window in turn (each page is
// made current, walked, and the first page restored), without repeating a problem.
QStringList WindowFitProblemsAllPages(QWidget *window, const QString &windowName);
