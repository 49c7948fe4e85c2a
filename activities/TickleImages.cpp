/*
 * Draws the grids' small pictures with QPainter instead of loading image files. Each helper paints
 * on a transparent pixmap, and the two public functions keep the results in function-local
 * statics, so drawing waits for the first call, when the QGuiApplication that QPixmap needs must
 * exist.
 */
#include "activities/TickleImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The fill is required: a new QPixmap has undefined contents.
QPixmap blank(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

// A mark of 1 adds the dot and 2 the tick; any other value gives the empty box. Edges lie on half
// pixels, so a 1-pixel pen at 1.5 covers exactly 1 to 2 and stays sharp under antialiasing.
QPixmap checkBox(int mark)
{
    QPixmap p = blank(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (mark == 1) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x80, 0x00, 0x80));
        g.drawEllipse(QRectF(4.5, 4.5, 6, 6));
    } else if (mark == 2) {
        g.setPen(QPen(QColor(0x00, 0x30, 0xC0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(4, 8);
        tick.lineTo(6.5, 11);
        tick.lineTo(12, 4);
        g.drawPath(tick);
    }
    return p;
}

QPixmap dot(const QColor &colour)
{
    QPixmap p = blank(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(150), 1));
    g.setBrush(colour);
    g.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return p;
}

// Painted from back to front: the lid covers the top of the box, and the ribbon crosses both.
QPixmap gift()
{
    QPixmap p = blank(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x80, 0x00, 0x00), 1));
    g.setBrush(QColor(0xE0, 0x40, 0x60));
    g.drawRect(QRectF(2.5, 6.5, 11, 8));
    g.drawRect(QRectF(1.5, 4.5, 13, 3));
    g.setPen(QPen(QColor(0xF0, 0xC0, 0x20), 2));
    g.drawLine(QPointF(8, 4.5), QPointF(8, 14.5));
    g.drawLine(QPointF(8, 4), QPointF(5, 1.5));
    g.drawLine(QPointF(8, 4), QPointF(11, 1.5));
    return p;
}

QPixmap paperclip()
{
    QPixmap p = blank(18);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x50, 0x50, 0x60), 1.5, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    QPainterPath clip;
    clip.moveTo(11, 5);
    clip.lineTo(11, 13);
    // Negative sweeps run clockwise: this one goes from (11, 13) round the bottom to (6, 13), and
    // the next from (6, 3.5) over the top to (13, 3.5), so the wire is unbroken.
    clip.arcTo(QRectF(6, 10, 5, 6), 0, -180);
    clip.lineTo(6, 3.5);
    clip.arcTo(QRectF(6, 1, 7, 5), 180, -180);
    clip.lineTo(13, 12);
    g.drawPath(clip);
    return p;
}

}  // namespace

// The position in the list is the TickleImage value, so the order here and in the enum must change
// together.
const QList<QIcon> &TickleImages()
{
    static const QList<QIcon> images = {QIcon(checkBox(0)),
                                        QIcon(checkBox(1)),
                                        QIcon(checkBox(2)),
                                        QIcon(dot(QColor(0x20, 0xB0, 0x20))),
                                        QIcon(dot(QColor(0xF0, 0xD0, 0x00))),
                                        QIcon(dot(QColor(0xE0, 0x10, 0x10))),
                                        QIcon(gift())};
    return images;
}

const QPixmap &PaperclipImage()
{
    static const QPixmap image = paperclip();
    return image;
}
