#include "Panels.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

#include <utility>

namespace ui {
namespace {

// A raised panel's edge on a panel (QFrame or QLabel) without a frame of
// its own, inside a margin as wide as the edge, so that its contents sit
// where a raised frame's would (and where Arrange puts its aligned
// children). The pixels are those of the style's raised panel
// (qDrawShadePanel): light along the top and left, dark along the bottom
// and right. Filled as rectangles: the style's pen strokes cost some
// 35,000 instructions a line, a million for this window's seven panels, 1 %
// of its start-up. Scaled displays keep the style's drawing.
template <class Base>
class Raised : public Base {
public:
    template <class... Args>
    explicit Raised(Args &&...args) : Base(std::forward<Args>(args)...) {
        this->setContentsMargins(kBevel, kBevel, kBevel, kBevel);
    }

protected:
    void paintEvent(QPaintEvent *e) override {
        Base::paintEvent(e);
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        const QRect r = this->rect();
        if (painter.device()->devicePixelRatio() != 1.0) {
            qDrawShadePanel(&painter, r, option.palette, false, kBevel);
            return;
        }
        const QColor light = option.palette.light().color();
        const QColor dark = option.palette.dark().color();
        painter.fillRect(r.x(), r.y(), r.width() - 1, kBevel, light);
        painter.fillRect(r.x(), r.y(), kBevel, r.height() - 1, light);
        painter.fillRect(r.x(), r.bottom(), r.width(), kBevel, dark);
        painter.fillRect(r.right(), r.y(), kBevel, r.height() - 1, dark);
    }
};

// A panel used as a label: highlight colour inside a single border in the
// form's text colour, dark as a Windows window frame. A plain frame alone
// takes the caption's light colour and vanishes against the form.
class SingleBorderLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *e) override {
        QLabel::paintEvent(e);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QWidget *LabelPanel(const QString &caption, QWidget *parent) {
    auto *panel = new SingleBorderLabel(caption, parent);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Highlight);
    panel->setForegroundRole(QPalette::HighlightedText);
    // A form's colour, not a selection's: the same whether the window is
    // active or not (a message box open, another program in front), where
    // a style would dim an inactive or disabled highlight.
    QPalette colours = panel->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        for (const QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled})
            colours.setBrush(group, role, colours.brush(QPalette::Active, role));
    panel->setPalette(colours);
    return panel;
}

} // namespace

QWidget *MakePanel(ControlKind kind, const QString &caption, QWidget *parent) {
    switch (kind) {
    case ControlKind::CaptionPanel: {
        auto *panel = new Raised<QLabel>(caption, parent);
        panel->setAlignment(Qt::AlignCenter);
        return panel;
    }
    case ControlKind::LabelPanel:
        return LabelPanel(caption, parent);
    default:
        return new Raised<QFrame>(parent);
    }
}

} // namespace ui
