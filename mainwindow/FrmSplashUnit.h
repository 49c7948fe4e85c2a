#pragma once
#include <QPixmap>
#include <QPoint>
#include <QWidget>

// The splash window: borderless, stay-on-top, centred; one picture that can be dragged;
// a click on the picture hides it.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *parent = nullptr);
    static QPixmap Picture();  // 615 x 472

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    QPoint m_pressPos;
    bool m_dragged = false;
};
