/*
 * Draws a loading picture once in memory and shows it in a frameless, translucent window centred
 * on the primary screen. The picture is made before the constructor body runs, because its size
 * fixes the window's size; painting only copies it. The mouse handlers share the grab offset and a
 * drag flag from press through move to release, so a release hides the window only when it was not
 * dragged.
 */
#include "mainwindow/FrmSplashUnit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

TFrmSplash::TFrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_picture(Picture())
{
    setObjectName(QStringLiteral("FrmSplash"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_picture.size());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On an available area of 1920 x 1040 at the origin the centres are (959, 519) and (307,
        // 235), so the window goes to (652, 284).
        move(area.center() - rect().center());
    }
}

QPixmap TFrmSplash::Picture()
{
    // Drawn rather than shipped: a rounded card with the product name; the area outside the
    // card stays transparent, as the white of the original picture did.
    QPixmap pix(615, 472);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(8, 8, 599, 456), 36, 36);
    QLinearGradient bg(0, 0, 0, 472);
    bg.setColorAt(0, QColor(0x3A, 0x3A, 0x8C));
    bg.setColorAt(1, QColor(0x8C, 0x8C, 0xD8));
    p.fillPath(card, bg);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xBE), 4));
    p.drawPath(card);

    QFont title(QStringLiteral("Sans Serif"), 54, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0xFF, 0xFF, 0xBE));
    p.drawText(QRect(0, 130, 615, 110), Qt::AlignCenter, QStringLiteral("Vantorel"));
    // The subtitle keeps clear of the card's rounded edges whatever font the system offers.
    const QString subtitle = QStringLiteral("Contacts, activities and goals for your own sales business");
    QFont sub(QStringLiteral("Sans Serif"), 16);
    // The width limit is 519 pixels, 48 kept free on each side; shrinking stops at 8 points even
    // if the text is still wider.
    while (sub.pointSize() > 8 && QFontMetrics(sub).horizontalAdvance(subtitle) > 615 - 2 * 48)
        sub.setPointSize(sub.pointSize() - 1);
    p.setFont(sub);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 240, 615, 40), Qt::AlignCenter, subtitle);
    QFont small(QStringLiteral("Sans Serif"), 11);
    p.setFont(small);
    p.drawText(QRect(0, 400, 615, 30), Qt::AlignCenter, QStringLiteral("Loading..."));
    return pix;
}

void TFrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void TFrmSplash::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->globalPosition().toPoint() - frameGeometry().topLeft();
    m_dragged = false;
}

void TFrmSplash::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        // Any movement with the left button down counts, however small, and the release then
        // leaves the window shown.
        m_dragged = true;
        move(event->globalPosition().toPoint() - m_pressPos);
    }
}

void TFrmSplash::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragged)
        hide();
}
