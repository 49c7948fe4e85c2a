/*
 * Replaces Qt's hint timing for the whole application. A proxy style sets the delay before a hint
 * appears, and an event filter shows the hint with the display time held in g_hintHidePause. That
 * value is read at each hint, so a change applies from the next one shown.
 */
#include "app/HintTiming.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace {

int g_hintHidePause = kHintHidePause;

class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return kHintPause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Shows every widget hint for the current display time instead of Qt's length-based one.
class HintTimer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // A widget without a hint text of its own falls through to Qt's usual handling.
            if (widget && !widget->toolTip().isEmpty()) {
                const auto *help = static_cast<QHelpEvent *>(event);
                QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), g_hintHidePause);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void InstallHintTiming(QApplication &app)
{
    // The application takes ownership of the style, and the filter is its child.
    app.setStyle(new HintStyle);
    app.installEventFilter(new HintTimer(&app));
}

int HintHidePause() { return g_hintHidePause; }

void SetHintHidePause(int ms) { g_hintHidePause = ms; }

// The old value is saved before it is overwritten, so nested scopes must end in reverse order.
HintHidePauseScope::HintHidePauseScope(int ms) : m_previous(g_hintHidePause) { g_hintHidePause = ms; }

HintHidePauseScope::~HintHidePauseScope() { g_hintHidePause = m_previous; }
