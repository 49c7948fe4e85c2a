/*
 * Prepares stored texts for Qt widgets and fits windows to the screen. A text is measured and cut
 * as the user typed it, and only the result gets its '&' doubled or its tooltip wrapped.
 * SetElidedText keeps the whole text on the widget as properties, and an event filter feeds them
 * back into SetElidedText on resize and show, so a new cut starts from the whole text and not from
 * a shortened one. CentreWindow runs FitToScreen before it computes a position, because the
 * position depends on the size.
 */
#include "app/WidgetText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

QString ShortcutSafe(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&&"));
    return result;
}

QString PlainHint(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping has to come before the line breaks go in, or the break tags would be escaped too
    // and show as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<qt><span style=\"white-space: pre-wrap\">") + escaped + QStringLiteral("</span></qt>");
}

namespace {

// The least room a window manager's title bar and borders take around a window.
constexpr int kFrameHeight = 30, kFrameWidth = 8;

// QScrollArea limits its own size hint to a multiple of the font height, so a tall content would
// open already scrolled; this class passes on the content's full hint instead.
class ShortScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const QWidget *content = widget();
        return content ? content->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth()) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        const QWidget *content = widget();
        const int width = content ? content->minimumSizeHint().width() : 0;
        // ScrollableWhenShort turns the horizontal bar off, so the minimum width must hold the
        // content and the vertical bar side by side. The height may shrink to 120 whatever the
        // content asks for.
        return {width + verticalScrollBar()->sizeHint().width(), 120};
    }
};

}  // namespace

QWidget *ScrollableWhenShort(QWidget *content)
{
    auto *area = new ShortScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget makes the area the owner of content. The area itself is returned without a parent,
    // so the caller must place it in a layout or give it one.
    area->setWidget(content);
    return area;
}

void FitToScreen(QWidget *w)
{
    if (!w)
        return;
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The real frame can be measured only once the window is shown; before that, both sizes are
    // equal and the constants stand in.
    const bool framed = w->isVisible() && w->frameGeometry().height() > w->height();
    const int frameHeight = std::max(framed ? w->frameGeometry().height() - w->height() : 0, kFrameHeight);
    const int frameWidth = std::max(framed ? w->frameGeometry().width() - w->width() : 0, kFrameWidth);
    const QSize limit(room.width() - frameWidth, room.height() - frameHeight);
    // The minimum size is applied last and wins over the screen. With 1366 x 728 free and the
    // constant frame, the limit is 1358 x 698, but a window with a minimum height of 720 stays 720
    // high.
    const QSize fitted = w->size().boundedTo(limit).expandedTo(w->minimumSize());
    // An explicit resize stops Qt from choosing the size by the size hint at the first show, so it
    // is made only when the size really changes.
    if (fitted != w->size())
        w->resize(fitted);
}

void CentreWindow(QWidget *w)
{
    if (!w)
        return;
    FitToScreen(w);
    const QSize size = w->isVisible() ? w->frameGeometry().size() : w->sizeHint().expandedTo(w->size());
    const QWidget *parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // The parent's screen comes first: a dialog not yet shown may still be assigned to another
    // screen than the one it will be centred on.
    const QScreen *screen = parent && parent->isVisible() && parent->screen() ? parent->screen()
                            : w->screen()                                     ? w->screen()
                                                                              : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    const QRect area = parent && parent->isVisible() ? parent->frameGeometry() : screenArea;
    if (area.isEmpty())
        return;
    QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    // A dialog larger than its parent, or a parent near the edge, must not push the dialog's
    // title and top row off the screen.
    if (!screenArea.isEmpty()) {
        // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919, a
        // window 400 wide gets at most x = 1520. The outer max makes the left and top edges win
        // when the window is larger than the screen.
        at.setX(std::max(screenArea.left(), std::min(at.x(), screenArea.right() + 1 - size.width())));
        at.setY(std::max(screenArea.top(), std::min(at.y(), screenArea.bottom() + 1 - size.height())));
    }
    w->move(at);
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter would then
    // press the focused one.
    b->setAutoDefault(false);
    return b;
}

QString ElideText(const QString &text, const QFontMetrics &fm, int width)
{
    // Multi-line texts are cut line by line.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (fm.horizontalAdvance(line) > width)
            line = fm.elidedText(line, Qt::ElideRight, std::max(width, 0));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The wrapping is applied to the joined text, so a name that looks like markup is escaped along
// with the hint. A cut "Annabel" with the hint "Owner" gives both on two lines; uncut, it gives
// "Owner" alone.
QString CombinedHint(const QString &text, bool cut, const QString &hint)
{
    if (!cut)
        return PlainHint(hint);
    return PlainHint(hint.isEmpty() ? text : text + QLatin1Char('\n') + hint);
}

}  // namespace

namespace {

const char *kFullText = "vrnFullText";
const char *kFullHint = "vrnFullHint";

// Cuts a label's or button's text again whenever it is resized or shown, from the whole
// text kept in its properties.
class ElideKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            const QString text = watched->property(kFullText).toString();
            const QString hint = watched->property(kFullHint).toString();
            if (auto *label = qobject_cast<QLabel *>(watched))
                SetElidedText(label, text, hint);
            else if (auto *button = qobject_cast<QAbstractButton *>(watched))
                SetElidedText(button, text, hint);
        }
        // The event is only observed; returning true would keep the widget from handling its own
        // resize or show.
        return false;
    }
};

// Setting the widget's text directly later does not change these properties, so the next cut would
// bring the old text back. Change such a text through SetElidedText.
void Keep(QWidget *w, const QString &text, const QString &hint)
{
    w->setProperty(kFullText, text);
    w->setProperty(kFullHint, hint);
    if (!w->findChild<ElideKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        w->installEventFilter(new ElideKeeper(w));
}

}  // namespace

void SetElidedText(QLabel *label, const QString &text, const QString &hint)
{
    Keep(label, text, hint);
    // Before a label in a layout is first laid out its size means nothing: the text shows
    // whole until the next call after the layout has placed it.
    if (!label->isVisible() && !label->testAttribute(Qt::WA_Resized)) {
        label->setText(text);
        label->setToolTip(PlainHint(hint));
        return;
    }
    QRect room = label->contentsRect();
    // contentsRect() does not leave out the label's own margin: with a contents width of 200 and a
    // margin of 4, 192 pixels remain for the text.
    room.adjust(label->margin(), 0, -label->margin(), 0);
    const QString shown = ElideText(text, label->fontMetrics(), room.width());
    label->setText(shown);
    label->setToolTip(CombinedHint(text, shown != text, hint));
}

void SetElidedText(QAbstractButton *button, const QString &text, const QString &hint)
{
    Keep(button, text, hint);
    if (!button->isVisible() && !button->testAttribute(Qt::WA_Resized)) {
        button->setText(ShortcutSafe(text));
        button->setToolTip(PlainHint(hint));
        return;
    }
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = text;
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    // initFrom fills in only the state common to all widgets, so the flat look has to be passed on
    // by hand before the style is asked for the room.
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    // Radio and check buttons lose room to their indicator, so each asks for its own contents
    // rectangle; other buttons are measured as push buttons.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    int room = button->style()->subElementRect(contents, &opt, button).width();
    // The icon shares the contents rectangle with the caption. With 120 pixels and a 16 pixel
    // icon, 100 are left after the gap of 4. The result can fall below zero on a tiny button,
    // which ElideText allows for.
    if (!opt.icon.isNull())
        room -= opt.iconSize.width() + 4;
    const QString shown = ElideText(text, button->fontMetrics(), room);
    // The '&' is doubled after the cut, so the doubling neither counts towards the width nor can
    // be split by the ellipsis.
    button->setText(ShortcutSafe(shown));
    button->setToolTip(CombinedHint(text, shown != text, hint));
}
