#include "SignArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

SignArea::SignArea(QWidget *parent) : QWidget(parent) {
    setFixedSize(480, 240); // four pad pixels to each pixel of the 120 x 60 bitmap
    setCursor(Qt::CrossCursor);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void SignArea::clear() {
    strokes_.clear();
    drawing_ = false;
    update();
}

void SignArea::begin(QPointF p) {
    drawing_ = true;
    strokes_.append(QPolygonF{p});
    emit inked();
    update();
}

void SignArea::extend(QPointF p) {
    if (!drawing_ || strokes_.isEmpty()) return;
    if (strokes_.last().last() == p) return;
    strokes_.last().append(p);
    update();
}

void SignArea::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) begin(e->position());
}

void SignArea::mouseMoveEvent(QMouseEvent *e) {
    if (e->buttons() & Qt::LeftButton) extend(e->position());
}

void SignArea::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        extend(e->position());
        drawing_ = false;
    }
}

void SignArea::tabletEvent(QTabletEvent *e) {
    switch (e->type()) {
    case QEvent::TabletPress: begin(e->position()); break;
    case QEvent::TabletMove: extend(e->position()); break;
    case QEvent::TabletRelease: drawing_ = false; break;
    default: break;
    }
    e->accept();
}

void SignArea::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DashLine));
    painter.drawLine(20, height() - 50, width() - 20, height() - 50); // the line to sign on
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &stroke : strokes_) {
        if (stroke.size() == 1) {
            painter.drawPoint(stroke.first());
            continue;
        }
        // Straight lines between the points, as the bitmap joins them: the
        // customer sees the picture that is written.
        painter.drawPolyline(stroke);
    }
}
