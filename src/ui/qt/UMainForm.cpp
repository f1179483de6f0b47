// TFMain's controls, made as the window description (FormDescription.h)
// lists them: names, parents, places, sizes, texts and looks, in pixels at
// 96 dpi. Aligned controls sit in layouts (top, left, fill) so that they
// follow the window when it is resized; the others keep their design
// position.
#include "FormDescription.h"
#include "UMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <utility>

namespace {

using ui::ControlId;
using ui::kBevel; // aligned children sit inside it, so their layouts need no margin of their own

const ui::ControlEntry &Entry(ControlId id) {
    return ui::FormControl(id);
}

QString Text(ControlId id) {
    return QString::fromUtf8(Entry(id).text);
}

QLatin1String Name(ControlId id) {
    return QLatin1String(Entry(id).name);
}

QRect Place(ControlId id) {
    const ui::Rect r = Entry(id).place;
    return {r.left, r.top, r.width, r.height};
}

QFont FormFont() {
    QFont font(QString::fromLatin1(ui::kFormFontName));
    font.setPixelSize(ui::kFormFontHeight);
    // Crisp on the pixel grid, as Windows draws its form font (and what it
    // does there anyway). FreeType's default light hinting would also scan
    // each font's whole character map before the first glyph, several
    // milliseconds of start-up for a Hangul font.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont CaptionFont() {
    QFont font = FormFont();
    font.setPixelSize(ui::kCaptionFontHeight);
    font.setBold(true);
    return font;
}

// A raised panel's edge on a panel (QFrame or QLabel) without a frame of
// its own, inside a margin as wide as the edge, so that its contents sit
// where a raised frame's would. The pixels are those of the style's raised
// panel (qDrawShadePanel): light along the top and left, dark along the
// bottom and right. Filled as rectangles: the style's pen strokes cost some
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

// A plain raised panel.
QFrame *Panel(QWidget *parent, ControlId id) {
    auto *panel = new Raised<QFrame>(parent);
    panel->setObjectName(Name(id));
    return panel;
}

// A raised panel with a bold centred caption.
QLabel *CaptionPanel(QWidget *parent, ControlId id) {
    auto *panel = new Raised<QLabel>(Text(id), parent);
    panel->setObjectName(Name(id));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFont(CaptionFont());
    return panel;
}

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

QLabel *LabelPanel(QWidget *parent, ControlId id) {
    auto *panel = new SingleBorderLabel(Text(id), parent);
    panel->setObjectName(Name(id));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setFont([] { QFont f = FormFont(); f.setBold(true); return f; }());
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
    panel->setGeometry(Place(id));
    return panel;
}

// A line edit lays out its text once in the application's font as it is
// made, before it takes its parent's: a whole font engine (fontconfig's
// render settings, the face, its metrics) loaded for a font the window
// never shows, some 5 % of the start-up. With the form's font as the
// application's while the controls are made, that layout finds the form's
// font already loaded. The application's font is back before anything
// else (a message box) is made.
class FormFontWhileMade {
public:
    FormFontWhileMade() : saved_(QApplication::font()) { QApplication::setFont(FormFont()); }
    ~FormFontWhileMade() { QApplication::setFont(saved_); }
    FormFontWhileMade(const FormFontWhileMade &) = delete;
    FormFontWhileMade &operator=(const FormFontWhileMade &) = delete;

private:
    const QFont saved_;
};

QVBoxLayout *Column(QWidget *parent, int margin) {
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

} // namespace

void TFMain::setupForm() {
    const FormFontWhileMade formFont;
    setObjectName(QLatin1String(ui::kFormName));
    setWindowTitle(QString::fromUtf8(ui::kFormCaption));
    setFont(FormFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button)); // button face
    setPalette(face);
    setAutoFillBackground(true);
    move(ui::kFormLeft, ui::kFormTop);
    resize(ui::kFormClient.width, ui::kFormClient.height);
    QVBoxLayout *form = Column(this, 0);

    // The aligned panels: top ones at their height, left ones at their
    // width, the filling one stretched.
    Panel28 = CaptionPanel(this, ControlId::Panel28);
    Panel28->setFixedHeight(Place(ControlId::Panel28).height());
    form->addWidget(Panel28);

    // Panel26's controls keep their places.
    Panel26 = Panel(this, ControlId::Panel26);
    Panel26->setFixedHeight(Place(ControlId::Panel26).height());
    form->addWidget(Panel26);

    Btn_SignReq = new QPushButton(Text(ControlId::Btn_SignReq), Panel26);
    Btn_SignReq->setObjectName(Name(ControlId::Btn_SignReq));
    Btn_SignReq->setGeometry(Place(ControlId::Btn_SignReq));

    Com_ComPort = new QComboBox(Panel26);
    Com_ComPort->setObjectName(Name(ControlId::Com_ComPort));
    // Placed and filled before it turns editable: a combo box not yet
    // resized sizes itself to its items on that switch, and every item
    // added one by one afterwards also goes through its completer's model.
    Com_ComPort->setGeometry(Place(ControlId::Com_ComPort));
    QStringList ports;
    for (const char *port : ui::kComPortItems) ports << QString::fromLatin1(port);
    Com_ComPort->addItems(ports);
    Com_ComPort->setEditable(true);
    Com_ComPort->setInsertPolicy(QComboBox::NoInsert);
    Com_ComPort->setEditText(Text(ControlId::Com_ComPort));

    Panel27 = LabelPanel(Panel26, ControlId::Panel27);

    Btn_SignPadInit = new QPushButton(Text(ControlId::Btn_SignPadInit), Panel26);
    Btn_SignPadInit->setObjectName(Name(ControlId::Btn_SignPadInit));
    Btn_SignPadInit->setGeometry(Place(ControlId::Btn_SignPadInit));

    Edit_SaleAmt = new QLineEdit(Text(ControlId::Edit_SaleAmt), Panel26);
    Edit_SaleAmt->setObjectName(Name(ControlId::Edit_SaleAmt));
    Edit_SaleAmt->setGeometry(Place(ControlId::Edit_SaleAmt));

    Panel1 = LabelPanel(Panel26, ControlId::Panel1);

    Panel5 = Panel(this, ControlId::Panel5);
    form->addWidget(Panel5, 1);
    auto *panes = new QHBoxLayout(Panel5);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);

    Panel9 = Panel(Panel5, ControlId::Panel9);
    Panel9->setFixedWidth(Place(ControlId::Panel9).width());
    Panel8 = Panel(Panel5, ControlId::Panel8);
    panes->addWidget(Panel9);
    panes->addWidget(Panel8, 1);

    QVBoxLayout *right = Column(Panel8, 0);
    Img_Sign = new QLabel(Panel8);
    Img_Sign->setObjectName(Name(ControlId::Img_Sign));
    Img_Sign->setAlignment(Qt::AlignCenter); // at its own size, never stretched
    Img_Sign->setScaledContents(false);
    // The pane clips a larger picture; no picture resizes the window.
    Img_Sign->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Panel6 = CaptionPanel(Panel8, ControlId::Panel6);
    Panel6->setFixedHeight(Place(ControlId::Panel6).height());
    right->addWidget(Panel6);
    right->addWidget(Img_Sign, 1);

    QVBoxLayout *left = Column(Panel9, 0);
    Panel7 = CaptionPanel(Panel9, ControlId::Panel7);
    Panel7->setFixedHeight(Place(ControlId::Panel7).height());
    Mem_Log = new QPlainTextEdit(Panel9);
    Mem_Log->setObjectName(Name(ControlId::Mem_Log));
    Mem_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Mem_Log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Mem_Log->setTabChangesFocus(true); // Tab moves on, as from every other control
    left->addWidget(Panel7);
    left->addWidget(Mem_Log, 1);

    // The focus cycles through the operator's controls only, in the
    // description's order.
    QWidget *previous = nullptr;
    for (const ui::ControlEntry &control : ui::FormControls()) {
        auto *widget = findChild<QWidget *>(QLatin1String(control.name));
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    Btn_SignReq->setFocus();

    // What a screen reader calls each control: its caption, or for the
    // inputs and the two panes the words of the label beside or above them.
    for (QLabel *caption : {Panel28, Panel27, Panel1, Panel7, Panel6}) caption->setAccessibleName(caption->text());
    for (QPushButton *button : {Btn_SignReq, Btn_SignPadInit}) button->setAccessibleName(button->text());
    Com_ComPort->setAccessibleName(Panel27->text());
    Edit_SaleAmt->setAccessibleName(Panel1->text());
    Mem_Log->setAccessibleName(Panel7->text());
    Img_Sign->setAccessibleName(Panel6->text());
}
