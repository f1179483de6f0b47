// The pad's signing surface: strokes drawn with a mouse, pen or finger.
#pragma once

#include <QList>
#include <QPolygonF>
#include <QWidget>

class SignArea : public QWidget {
    Q_OBJECT

public:
    explicit SignArea(QWidget *parent = nullptr);

    const QList<QPolygonF> &strokes() const { return strokes_; }
    bool hasInk() const { return !strokes_.isEmpty(); }
    void clear();

signals:
    void inked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void tabletEvent(QTabletEvent *e) override;

private:
    void begin(QPointF p);
    void extend(QPointF p);

    QList<QPolygonF> strokes_;
    bool drawing_ = false;
};
