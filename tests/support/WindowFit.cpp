/*
 * Measures a shown window and lists, as one line of text per problem, what does not fit: the
 * window on its screen, controls in their parents, and captions, cells and entries in the room
 * they have. WindowFitProblems() lets pending layout finish and runs one Walker, which visits the
 * visible child widgets and sends each to the check for its type. WindowFitProblemsAllPages()
 * repeats that for the other pages of the visible tab widgets and drops findings already made.
 * Widths come from the live style and fonts, so results depend on the platform the test runs on.
 * Hidden controls are skipped, so the window must be shown first.
 */
#include "tests/support/WindowFit.h"

#include "app/AdvGrid.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <QSet>

namespace {

// "pnl_contact/lbl_contact": the named ancestors inside the window, then the control's own
// name (its class when it has none).
QString ControlName(const QWidget *w, const QWidget *window)
{
    QStringList parts;
    parts.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    // Qt names its own helper widgets with a "qt_" prefix, such as the stack inside a tab widget;
    // leaving them out keeps the path to names set by the program.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            parts.prepend(p->objectName());
    return parts.join(QLatin1Char('/'));
}

QString Quoted(const QString &text)
{
    QString shown = text;
    // A line break is written out as a visible \n so that each problem stays on one line of the
    // test log.
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n")).remove(QLatin1Char('\r'));
    // A text of 81 characters or more becomes its first 77 plus three dots, so 80 inside the
    // quotes; one of exactly 80 is left whole.
    if (shown.size() > 80)
        shown = shown.left(77) + QLatin1String("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// The widest line of a plain text, '&' read as a shortcut mark when mnemonic is set.
// Blanks at the end of a line take no visible room and are not counted.
int TextWidth(const QFontMetrics &fm, const QString &text, bool mnemonic)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString shown = QString(line).remove(QLatin1Char('\r'));
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        // With the mnemonic flag a single '&' takes no width and "&&" counts as one: "Save &&
        // E&xit" is measured as "Save & Exit". Without it each '&' is measured as drawn.
        widest = std::max(widest, fm.size(mnemonic ? int(Qt::TextShowMnemonic) : 0, shown).width());
    }
    return widest;
}

// True when a control is scrolled content: its parent is a scroll area's viewport (or a
// widget inside one), which may be larger than what shows.
bool InsideScrolledContent(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        // The parent must be the area's viewport itself. Scroll bars and corner widgets are also
        // children of the area but do not sit in the viewport, so they do not count as scrolled
        // content.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            return true;
    }
    return false;
}

// Whether a widget is one of Qt's own parts of a compound control (a combo box's line
// edit, a spin box's buttons, a calendar's navigation): those are laid out by Qt.
bool InternalPart(const QWidget *w)
{
    // The walk starts at the parent, so a combo box or spin box is itself still checked and only
    // the widgets inside it are exempt. Unlike the other walks it does not stop at the window.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QString cls = QString::fromLatin1(p->metaObject()->className());
        if (cls == QLatin1String("QComboBox") || cls == QLatin1String("QAbstractSpinBox")
            || cls == QLatin1String("QDateEdit") || cls == QLatin1String("QTimeEdit")
            || cls == QLatin1String("QDateTimeEdit") || cls == QLatin1String("QSpinBox")
            || cls == QLatin1String("QDoubleSpinBox") || cls == QLatin1String("QCalendarWidget")
            || p->inherits("QCalendarWidget") || p->inherits("QComboBox") || p->inherits("QAbstractSpinBox"))
            return true;
    }
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// An amount of money, a date, a time or a plain number: a text that a cut makes wrong
// rather than short.
bool IsFigure(const QString &text)
{
    // Matches "$1,234.50", "(12.5%)", "12/28/2025 9:00" and "9:30 pm", but not "12 items" or
    // "Invoice 12", where words surround the number. The date branch accepts any text after the
    // date; the other two must match the whole cell. The expression is static so that it is
    // compiled once and not for each cell.
    static const QRegularExpression figure(QStringLiteral(
        "^\\s*[-+(]?\\s*[$\u20AC\u00A3]?\\s*[-+]?[0-9][0-9,.]*\\s*%?\\)?\\s*$"  // money, numbers, percentages
        "|^\\s*[0-9]{1,4}[/.-][0-9]{1,2}[/.-][0-9]{1,4}\\b.*$"                  // dates, with a time after
        "|^\\s*[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?\\s*([AaPp][Mm])?\\s*$"));        // times
    return figure.match(text).hasMatch();
}

// One pass over one window. Problems pile up in m_problems across the checks and are not cleared,
// so a Walker is made for a single run() and then dropped.
class Walker {
public:
    Walker(QWidget *window, const QString &name) : m_window(window), m_name(name) {}

    QStringList run()
    {
        checkWindow();
        // Hovering over cells may rebuild parts of a window: controls gone meanwhile are skipped.
        QList<QPointer<QWidget>> all;
        for (QWidget *w : m_window->findChildren<QWidget *>())
            all << w;
        for (const QPointer<QWidget> &w : std::as_const(all)) {
            // The pointer is tested first because an earlier check may have deleted the widget.
            // findChildren() also returns dialogs and popups owned by the window; they are windows
            // of their own with their own geometry, so they are left out.
            if (!w || !w->isVisible() || !w->isVisibleTo(m_window) || w->isWindow())
                continue;
            checkInsideParent(w.data());
            if (auto *label = qobject_cast<QLabel *>(w.data()))
                checkLabel(label);
            else if (auto *button = qobject_cast<QAbstractButton *>(w.data()))
                checkButton(button);
            else if (auto *bar = qobject_cast<QTabBar *>(w.data()))
                checkTabBar(bar);
            else if (auto *header = qobject_cast<QHeaderView *>(w.data()))
                checkHeader(header);
            else if (auto *bar = qobject_cast<QScrollBar *>(w.data()))
                checkScrollBar(bar);
            // The program's tables: its grid and the plain item tables (not the views inside
            // Qt's own controls, such as a calendar's day table).
            auto *table = qobject_cast<QTableView *>(w.data());
            // This chain is separate from the one above since item views are none of those types.
            // The cast to the two concrete classes is what keeps other table views out; a list or
            // tree is likewise checked only in its item-based form.
            if (table && (qobject_cast<TAdvGrid *>(table) || qobject_cast<QTableWidget *>(table))) {
                checkTableCells(table);
                checkBlankRows(table);
            } else if (auto *list = qobject_cast<QListWidget *>(w.data()))
                checkListItems(list);
            else if (auto *tree = qobject_cast<QTreeWidget *>(w.data()))
                checkTreeItems(tree);
        }
        return m_problems;
    }

private:
    void report(const QWidget *w, const QString &text, const QString &what)
    {
        // All four texts go into one arg() call, which fills the places in a single pass, so a
        // caption that contains "%1" is printed as it is. The line must begin with m_name:
        // WindowFitProblemsAllPages() cuts off that many characters to compare findings.
        m_problems << QStringLiteral("%1: %2 %3: %4").arg(m_name, ControlName(w, m_window), Quoted(text), what);
    }

    void checkWindow()
    {
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The available area leaves out task bars and docks, and the frame includes the title bar
        // and borders, so this compares what the user can really see.
        const QRect area = screen->availableGeometry();
        const QRect frame = m_window->frameGeometry();
        // A window too large for the screen cannot lie wholly on it, so its position is looked at
        // only when its size fits and one cause gives one line.
        if (frame.width() > area.width() || frame.height() > area.height())
            m_problems << QStringLiteral("%1: window %2 x %3 is larger than the screen's %4 x %5")
                              .arg(m_name)
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(area.width())
                              .arg(area.height());
        else if (!area.contains(frame))
            m_problems << QStringLiteral("%1: window at %2,%3 (%4 x %5) is partly off the screen")
                              .arg(m_name)
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height());
    }

    void checkInsideParent(QWidget *w)
    {
        QWidget *parent = w->parentWidget();
        // Scrolled content may rightly be larger than its viewport, so only this geometry check
        // skips it; the text checks still run on labels and buttons in there.
        if (!parent || InternalPart(w) || InsideScrolledContent(w, m_window))
            return;
        if (qobject_cast<QAbstractScrollArea *>(parent) || qobject_cast<QTabBar *>(parent))
            return;  // scroll bars, corners and tab scroll buttons are placed by Qt
        const QRect room = parent->rect();
        const QRect g = w->geometry();
        // An empty rectangle shows nothing that could be cut off.
        if (g.isEmpty() || room.contains(g))
            return;
        // In a parent of 200 x 100, a control at 180,10 of size 50 x 20 shows 20 x 20, reported as
        // 400 of 1000 pixels. One wholly outside gives 0, which tells a lost control from one that
        // is slightly clipped.
        const QRect shown = g.intersected(room);
        report(w, QString(),
               QStringLiteral("at %1,%2 size %3 x %4 sticks out of %5 (%6 x %7): %8 of %9 pixels show")
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(ControlName(parent, m_window))
                   .arg(room.width())
                   .arg(room.height())
                   .arg(shown.width() * shown.height())
                   .arg(g.width() * g.height()));
    }

    void checkLabel(QLabel *label)
    {
        const QString text = label->text();
        // A label that shows a picture has no text either and ends here.
        if (text.isEmpty())
            return;
        QRect room = label->contentsRect();
        const int margin = label->margin();
        room.adjust(margin, margin, -margin, -margin);
        // For AutoText the same Qt test decides as in QLabel itself. Measuring markup as plain
        // text would count its tags as width.
        const bool rich =
            label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        int needWidth = 0;
        int needHeight = 0;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            // A text document has a margin of its own by default, which would be added to the size
            // the label needs.
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            // The width has to be set before the height is read, since wrapping decides how many
            // lines there are. A wrapped rich text is then judged by height alone, its needed
            // width being left at 0.
            if (label->wordWrap())
                doc.setTextWidth(room.width());
            needWidth = int(std::ceil(label->wordWrap() ? 0 : doc.idealWidth()));
            needHeight = int(std::ceil(doc.size().height()));
        } else {
            const QFontMetrics fm = label->fontMetrics();
            // QLabel treats '&' as a shortcut mark only when it has a buddy; without one the
            // character is drawn and takes room.
            const bool mnemonic = label->buddy() != nullptr;
            if (label->wordWrap()) {
                // The room's width sets where lines break, while the height returned may exceed
                // the room's, and that excess is what is looked for.
                needHeight =
                    fm.boundingRect(room, int(Qt::TextWordWrap) | (mnemonic ? int(Qt::TextShowMnemonic) : 0), text)
                        .height();
                // A single word longer than the line cannot wrap and is cut.
                for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    needWidth = std::max(needWidth, fm.horizontalAdvance(word));
            } else {
                needWidth = TextWidth(fm, text, mnemonic);
                const int lines = int(text.count(QLatin1Char('\n'))) + 1;
                // The last line needs no gap below it: three lines with a font height of 16 and a
                // line spacing of 18 need 16 + 2 * 18 = 52 pixels.
                needHeight = fm.height() + (lines - 1) * fm.lineSpacing();
            }
        }
        // Width is reported before height and at most one of them, so a label gives no more than
        // one line here.
        if (needWidth > room.width())
            report(label, text, QStringLiteral("needs %1 pixels wide, has %2").arg(needWidth).arg(room.width()));
        else if (needHeight > room.height())
            report(label, text, QStringLiteral("needs %1 pixels high, has %2").arg(needHeight).arg(room.height()));
    }

    void checkButton(QAbstractButton *button)
    {
        const QString text = button->text();
        // Tool buttons are left out: the style options and sub-elements used below are those of
        // push buttons, check boxes and radio buttons.
        if (text.isEmpty() || qobject_cast<QToolButton *>(button))
            return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = text;
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        // The sub-element must match the kind of button, because a check box or radio button loses
        // room to its indicator and a push button to its frame. Other button classes are measured
        // as push buttons.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (auto *push = qobject_cast<QPushButton *>(button); push && push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        const QRect room = button->style()->subElementRect(contents, &opt, button);
        int need = TextWidth(button->fontMetrics(), text, true);
        // The icon sits beside the text, so its width and a gap of 4 are added: a 16 pixel icon
        // raises a need of 50 to 70. A button may have an icon size without an icon, hence the
        // test on the icon.
        if (!opt.icon.isNull())
            need += opt.iconSize.width() + 4;
        if (need > room.width())
            report(button, text, QStringLiteral("needs %1 pixels wide, has %2").arg(need).arg(room.width()));
    }

    void checkTabBar(QTabBar *bar)
    {
        const QRect barRoom = bar->rect();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = bar->tabText(i);
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.shape = bar->shape();
            opt.text = text;
            opt.rect = bar->tabRect(i);
            opt.documentMode = bar->documentMode();
            // In a bar 300 pixels wide the range is 0..299, so a tab at 280..339 is reported here.
            // Its caption is then not measured, since the tab's place is the thing to mend first.
            if (!barRoom.contains(opt.rect)) {
                report(bar, text,
                       QStringLiteral("tab at %1..%2 is outside its bar (0..%3)")
                           .arg(opt.rect.left())
                           .arg(opt.rect.right())
                           .arg(barRoom.right()));
                continue;
            }
            // The style works the text area out from opt.rect and the other fields set above, so
            // they must be filled before this call.
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            const int need = TextWidth(bar->fontMetrics(), text, true);
            if (need > room.width())
                report(bar, text,
                       QStringLiteral("caption needs %1 pixels wide, tab has %2").arg(need).arg(room.width()));
        }
    }

    void checkHeader(QHeaderView *header)
    {
        QAbstractItemModel *model = header->model();
        if (!model)
            return;
        const int count = header->count();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QFont font = header->font();
        // Qt draws the section of the current column in bold.
        if (header->highlightSections())
            font.setBold(true);
        const QFontMetrics fm(font);
        for (int logical = 0; logical < count; ++logical) {
            // Section sizes and headerData() are both asked by logical index, so columns moved by
            // the user still pair with their own captions.
            if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
                continue;
            const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const int size = header->sectionSize(logical);
            if (header->orientation() == Qt::Horizontal) {
                int need = TextWidth(fm, text, false) + 2 * margin;
                // The arrow takes room only in the sorted section. With a text of 60, a margin of
                // 4 and a mark of 10, a section needs 68 pixels, or 82 when sorted, so one of 80
                // is reported only while it carries the arrow.
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
                    need += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
                if (need > size)
                    report(header, text, QStringLiteral("section needs %1 pixels wide, has %2").arg(need).arg(size));
            } else {
                // Sections of a vertical header are rows, and only their height is checked,
                // against one line of text plus 2 pixels.
                const int need = fm.height() + 2;
                if (need > size)
                    report(header, text, QStringLiteral("section needs %1 pixels high, has %2").arg(need).arg(size));
            }
        }
    }

    void checkScrollBar(QScrollBar *bar)
    {
        // Only visible bars get this far, so an empty range means the bar takes up room for
        // nothing.
        if (bar->maximum() > bar->minimum())
            return;
        // A scroll area puts each bar into a small container widget, so the area is the bar's
        // grandparent. A bar used on its own has no such area and is not judged.
        auto *area =
            qobject_cast<QAbstractScrollArea *>(bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr);
        if (!area)
            return;
        // A text box asked to keep its scroll bar (the reminders memo) keeps it.
        const Qt::ScrollBarPolicy policy =
            bar->orientation() == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
        if (policy == Qt::ScrollBarAlwaysOn)
            return;
        report(
            area, QString(),
            QStringLiteral("shows a %1 scroll bar with nothing to scroll")
                .arg(bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical")));
    }

    // A cell whose text is cut must carry the full text as its hint.
    bool HintShowsAll(const QString &hint, const QString &text)
    {
        // A hint may be plain text or HTML. For the text "A & B" with "C" on a second line, a hint
        // containing "A &amp;amp; B&lt;br>C" also counts, even with more markup around it.
        return hint == text || hint.contains(text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    }

    // Whether hovering over the cell shows its whole text as a hint (a grid may give cut
    // cells their text as hint when asked, rather than storing one).
    bool HintShownOnHover(QAbstractItemView *view, const QModelIndex &index, const QString &text)
    {
        const QRect cell = view->visualRect(index);
        if (cell.isEmpty() || !view->viewport()->rect().contains(cell.center()))
            return true;  // scrolled out of sight: nothing to see cut
        // Hints show only over the active window unless a window asks for them always.
        QWidget *top = view->window();
        // The attribute is put back below, so the check leaves the window as it was. Without
        // setting it, the result would depend on whether the test's window happens to be active.
        const bool always = top->testAttribute(Qt::WA_AlwaysShowToolTips);
        top->setAttribute(Qt::WA_AlwaysShowToolTips, true);
        // The event goes straight to the viewport with the cell's centre as position, the way Qt
        // delivers a real hover. sendEvent() returns once it is handled, so the tip's text can be
        // read right after.
        QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        top->setAttribute(Qt::WA_AlwaysShowToolTips, always);
        const QString shown = QToolTip::text();
        // Kept for the caller's report, which says what the hover did show.
        m_lastHover = shown;
        QToolTip::hideText();
        return HintShowsAll(shown, text);
    }

    // An item without a font of its own is drawn in its view's font.
    static QFont ItemFont(const QWidget *view, const QVariant &own)
    {
        return own.isValid() ? own.value<QFont>() : view->font();
    }

    int CellMargin(const QWidget *view)
    {
        // Qt's item drawing leaves the focus frame margin plus one pixel on both sides of the
        // text: a style margin of 2 gives 2 * (2 + 1) = 6.
        return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    }

    void checkTableCells(QTableView *table)
    {
        const int margin = CellMargin(table);
        const QAbstractItemModel *model = table->model();
        if (!model)
            return;
        // The program's grid draws its headings as fixed rows: those are headers, never cut.
        const auto *grid = qobject_cast<const TAdvGrid *>(table);
        // A plain item table keeps its headings in a QHeaderView, which checkHeader() covers, so
        // it has no heading rows here.
        const int headingRows = grid ? grid->fixedRows() : 0;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const int width = table->columnWidth(c);
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex index = model->index(r, c);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || table->isRowHidden(r))
                    continue;
                // What the style draws: the text in the cell's font with the item margins,
                // at least what the view's delegate asks for, and the grid line.
                int need = TextWidth(QFontMetrics(ItemFont(table, index.data(Qt::FontRole))), text, false) + margin;
                // The delegate may ask for more than the text, for instance for an icon or check
                // box. A text of 58 with a margin of 6 needs 64, and 65 with the grid line, so a
                // column of 64 counts as cut.
                need = std::max(need, table->sizeHintForIndex(index).width());
                if (table->showGrid())
                    need += 1;
                if (need <= width)
                    continue;
                // The order of the cases matters: a heading or a figure is reported even with a
                // full hint, and only other texts are excused by one. The stored hint is tried
                // first, so the hover is simulated only when that one falls short. Cells are named
                // column first, then row.
                if (r < headingRows)
                    report(table, text,
                           QStringLiteral("heading of column %1 needs %2 pixels wide, has %3")
                               .arg(c)
                               .arg(need)
                               .arg(width));
                else if (IsFigure(text))
                    // "$12…" reads as twelve dollars, "12/28/2…" as another date: a hint
                    // does not mend a figure shown wrong.
                    report(table, text,
                           QStringLiteral("cell %1,%2 is a figure cut: needs %3 pixels wide, has %4")
                               .arg(c)
                               .arg(r)
                               .arg(need)
                               .arg(width));
                else if (!HintShowsAll(index.data(Qt::ToolTipRole).toString(), text)
                         && !HintShownOnHover(table, index, text))
                    report(table, text,
                           QStringLiteral("cell %1,%2 needs %3 pixels wide, has %4 and no hint (hover shows %5)")
                               .arg(c)
                               .arg(r)
                               .arg(need)
                               .arg(width)
                               .arg(Quoted(m_lastHover)));
            }
        }
    }

    // A grid with nothing to show paints no banded data row: a blank coloured row looks like
    // a record. (Grids with editors keep blank rows to type into.)
    void checkBlankRows(QTableView *table)
    {
        const auto *grid = qobject_cast<const TAdvGrid *>(table);
        if (!grid || grid->dataRowCount() == 0)
            return;
        // One column with an editor is enough to exempt the grid, as its blank rows may be there
        // for typing.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->columnEditor(c) != TAdvGrid::NoEditor)
                return;
        // A text, picture or check box in any visible data row ends the check, fixed columns
        // included. Past this loop the data rows on show are known to be blank.
        for (int r = grid->fixedRows(); r < grid->rowCount(); ++r) {
            if (grid->isRowHidden(r))
                continue;
            for (int c = 0; c < grid->columnCount(); ++c)
                if (!grid->cells(c, r).isEmpty() || grid->cellImage(c, r) >= 0 || grid->hasCheckBox(c, r))
                    return;
        }
        const int row = grid->fixedRows();
        // The first column that is not fixed is sampled, because fixed columns are headings; if
        // there is no such column, column 0 serves.
        const int col = grid->fixedCols() < grid->columnCount() ? grid->fixedCols() : 0;
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        if (cell.isEmpty() || !grid->viewport()->rect().contains(cell.center()))
            return;
        const QImage shot = grid->viewport()->grab(cell).toImage();
        // The cell is known to be blank, so its middle pixel shows the background. Sampling the
        // middle keeps clear of the grid lines at the edges.
        if (QColor(shot.pixel(shot.width() / 2, shot.height() / 2)) == TAdvGrid::bandColour())
            report(table, QString(),
                   QStringLiteral("shows %1 blank banded row(s) with nothing in them").arg(grid->dataRowCount()));
    }

    void checkListItems(QListWidget *list)
    {
        if (list->wordWrap())
            return;  // long entries wrap
        // The viewport is measured and not the list, so the frame and a visible vertical scroll
        // bar are already taken off.
        const int room = list->viewport()->width();
        const int margin = CellMargin(list);
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            if (item->isHidden())
                continue;
            const int need =
                TextWidth(QFontMetrics(ItemFont(list, item->data(Qt::FontRole))), item->text(), false) + margin;
            // Only the hint stored on the item counts here; no hover is simulated as for table
            // cells.
            if (need > room && !HintShowsAll(item->toolTip(), item->text()))
                report(list, item->text(),
                       QStringLiteral("entry needs %1 pixels wide, has %2 and no hint").arg(need).arg(room));
        }
    }

    void checkTreeItems(QTreeWidget *tree)
    {
        const int room = tree->viewport()->width();
        const int margin = CellMargin(tree);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QTreeWidgetItem *item = *it;
            const QRect r = tree->visualItemRect(item);
            // Nodes under a collapsed parent have no rectangle, so only nodes that are laid out
            // are measured.
            if (r.isEmpty())
                continue;
            const QString text = item->text(0);
            // The left edge holds the indentation, so deep nodes have less room: at 40 pixels in,
            // a text of 150 with a margin of 6 needs 196 and is reported in a viewport of 190.
            // Only the first column is looked at.
            const int need =
                r.left() + TextWidth(QFontMetrics(ItemFont(tree, item->data(0, Qt::FontRole))), text, false) + margin;
            if (need > room && !HintShowsAll(item->toolTip(0), text))
                report(tree, text, QStringLiteral("node needs %1 pixels wide, has %2 and no hint").arg(need).arg(room));
        }
    }

    QWidget *m_window;
    QString m_name;
    QString m_lastHover;
    QStringList m_problems;
};

}  // namespace

QStringList WindowFitProblems(QWidget *window, const QString &windowName)
{
    // Layout requests and resizes wait in the event queue after a window is shown or a page is
    // changed; without this the old sizes would be measured.
    QApplication::processEvents();
    return Walker(window, windowName).run();
}

QStringList WindowFitProblemsAllPages(QWidget *window, const QString &windowName)
{
    QStringList problems = WindowFitProblems(window, windowName);
    // A control outside the pages shows on every page: it is reported once.
    QSet<QString> seen;
    // The key is the line without its leading name, because each page is reported under a name of
    // its own. "Orders: btn_ok ..." and "Orders[Notes]: btn_ok ..." both leave ": btn_ok ...", so
    // the button is listed once.
    for (const QString &p : problems)
        seen.insert(p.mid(windowName.size()));
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        // Visibility is tested when the loop reaches each tab widget, with the earlier ones back
        // on their first page. A tab widget nested in a page that is not current is therefore not
        // stepped through, and is measured only with the page it shows itself.
        if (!tabs->isVisible() || !tabs->tabBar()->isVisible())
            continue;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The current page was covered by the first call, and a hidden or disabled tab cannot
            // be reached by the user.
            if (i == first || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            const QString page = windowName + QLatin1Char('[') + tabs->tabText(i).trimmed() + QLatin1Char(']');
            for (const QString &p : WindowFitProblems(window, page)) {
                const QString rest = p.mid(page.size());
                if (!seen.contains(rest)) {
                    seen.insert(rest);
                    problems << p;
                }
            }
        }
        // The page shown at the start comes back before the next tab widget is handled, so the
        // window ends up as the test had it.
        tabs->setCurrentIndex(first);
    }
    return problems;
}
