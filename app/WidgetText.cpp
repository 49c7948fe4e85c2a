#include "WidgetText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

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
    QRect area;
    if (parent && parent->isVisible()) {
        area = parent->frameGeometry();
    } else {
        const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}
