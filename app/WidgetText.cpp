#include "WidgetText.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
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
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<qt><span style=\"white-space: pre-wrap\">") + escaped + QStringLiteral("</span></qt>");
}

void CentreWindow(QWidget *w)
{
    if (!w)
        return;
    const QSize size = w->isVisible() ? w->frameGeometry().size() : w->sizeHint().expandedTo(w->size());
    const QWidget *parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const QScreen *screen = parent && parent->isVisible() && parent->screen() ? parent->screen()
                            : w->screen()                                   ? w->screen()
                                                                            : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    const QRect area = parent && parent->isVisible() ? parent->frameGeometry() : screenArea;
    if (area.isEmpty())
        return;
    QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    // A dialog larger than its parent, or a parent near the edge, must not push the dialog's
    // title and top row off the screen.
    if (!screenArea.isEmpty()) {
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
    b->setAutoDefault(false);
    return b;
}
