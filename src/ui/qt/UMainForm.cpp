// TFMain's controls, made by walking the window description
// (FormDescription.h): one widget per entry, of its kind, in its parent,
// with its font, placed where Arrange puts it. Qt's geometry is in
// device-independent pixels, so the description's 96-dpi pixels are used
// as they stand and Qt scales them with the screen.
#include "FormDescription.h"
#include "Panels.h"
#include "UMain.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

using ui::ControlId;
using ui::ControlKind;

// The form's font at the dpi the form is laid out at (96 unless the screen
// is too small for the design).
QFont FormFont(int dpi) {
    QFont font(QString::fromLatin1(ui::kFormFontName));
    font.setPixelSize(ui::Scaled(ui::kFormFontHeight, dpi));
    // Crisp on the pixel grid, as Windows draws its form font (and what it
    // does there anyway). FreeType's default light hinting would also scan
    // each font's whole character map before the first glyph, several
    // milliseconds of start-up for a Hangul font.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont RoleFont(ui::FontRole role, int dpi) {
    QFont font = FormFont(dpi);
    switch (role) {
    case ui::FontRole::Form:
        break;
    case ui::FontRole::Bold:
        font.setBold(true);
        break;
    case ui::FontRole::Caption:
        font.setPixelSize(ui::Scaled(ui::kCaptionFontHeight, dpi));
        font.setBold(true);
        break;
    }
    return font;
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
    explicit FormFontWhileMade(int dpi) : saved_(QApplication::font()) { QApplication::setFont(FormFont(dpi)); }
    ~FormFontWhileMade() { QApplication::setFont(saved_); }
    FormFontWhileMade(const FormFontWhileMade &) = delete;
    FormFontWhileMade &operator=(const FormFontWhileMade &) = delete;

private:
    const QFont saved_;
};

QRect ToQRect(const ui::Rect &r) {
    return {r.left, r.top, r.width, r.height};
}

// The controls' places at a client size. The port box's drop-down button
// is as wide as the style makes it, whatever dpi the form is laid out at:
// where the form is smaller to fit the screen, the box keeps its designed
// width, so that its field still shows the port.
std::vector<ui::Rect> Places(QSize client, int dpi) {
    std::vector<ui::Rect> places = ui::Arrange({client.width(), client.height()}, dpi);
    const auto &entries = ui::FormControls();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == ControlKind::ComboBox)
            places[i].width = std::max(places[i].width, entries[i].place.width);
    return places;
}

// One control of its kind, already at its place: a combo box placed and
// filled before it turns editable does not size itself to its items on
// that switch, nor send each item through its completer's model.
QWidget *MakeControl(const ui::ControlEntry &entry, const QRect &place, int dpi, QWidget *parent) {
    const QString text = QString::fromUtf8(entry.text);
    QWidget *control = nullptr;
    switch (entry.kind) {
    case ControlKind::Panel:
    case ControlKind::CaptionPanel:
    case ControlKind::LabelPanel:
        control = ui::MakePanel(entry.kind, text, parent);
        break;
    case ControlKind::Button:
        control = new QPushButton(text, parent);
        break;
    case ControlKind::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setGeometry(place);
        QStringList ports;
        for (const char *port : ui::kComPortItems) ports << QString::fromLatin1(port);
        combo->addItems(ports);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setEditText(text);
        control = combo;
        break;
    }
    case ControlKind::Edit:
        control = new QLineEdit(text, parent);
        break;
    case ControlKind::Memo: {
        auto *memo = new QPlainTextEdit(text, parent);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setTabChangesFocus(true); // Tab moves on, as from every other control
        control = memo;
        break;
    }
    case ControlKind::Image: {
        auto *image = new QLabel(parent);
        image->setAlignment(Qt::AlignCenter); // at its own size, never stretched; the pane clips it
        image->setScaledContents(false);
        control = image;
        break;
    }
    }
    control->setObjectName(QLatin1String(entry.name));
    control->setGeometry(place);
    // The form's font comes to every control from the form.
    if (entry.font != ui::FontRole::Form) control->setFont(RoleFont(entry.font, dpi));
    return control;
}

// What a screen reader calls a control: its caption, or for the inputs
// and the two panes the words of the label beside or above them.
QString AccessibleName(const ui::ControlEntry &entry) {
    const ControlId caption = ui::CaptionOf(entry.id);
    if (caption != ControlId::FMain) return QString::fromUtf8(ui::FormControl(caption).text);
    switch (entry.kind) {
    case ControlKind::CaptionPanel:
    case ControlKind::LabelPanel:
    case ControlKind::Button:
        return QString::fromUtf8(entry.text);
    default:
        return {};
    }
}

template <class T> T *As(QWidget *control) {
    return qobject_cast<T *>(control);
}

} // namespace

void TFMain::setupForm() {
    // The frame is not known before the window is shown: the fit is checked
    // again once it is (event()).
    dpi_ = fittingDpi(QSize());
    const FormFontWhileMade formFont(dpi_);
    setObjectName(QLatin1String(ui::kFormName));
    setWindowTitle(QString::fromUtf8(ui::kFormCaption));
    setFont(FormFont(dpi_));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button)); // button face
    setPalette(face);
    setAutoFillBackground(true);
    const QSize client(ui::Scaled(ui::kFormClient.width, dpi_), ui::Scaled(ui::kFormClient.height, dpi_));
    setMinimumSize(ui::Scaled(ui::kFormMinimumClient.width, dpi_), ui::Scaled(ui::kFormMinimumClient.height, dpi_));
    resize(client);
    placeOnScreen(size());

    const auto &entries = ui::FormControls();
    const std::vector<ui::Rect> places = Places(client, dpi_);
    arranged_ = client;
    controls_.reserve(entries.size());
    QWidget *previous = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ui::ControlEntry &entry = entries[i];
        QWidget *parent = entry.parent == ControlId::FMain ? this : control(entry.parent);
        QWidget *made = MakeControl(entry, ToQRect(places[i]), dpi_, parent);
        const QString name = AccessibleName(entry);
        if (!name.isEmpty()) made->setAccessibleName(name);
        controls_.push_back(made);
        // The focus cycles through the operator's controls only, in the
        // description's order.
        if (made->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, made);
        previous = made;
    }

    Btn_SignReq = As<QPushButton>(control(ControlId::Btn_SignReq));
    Btn_SignPadInit = As<QPushButton>(control(ControlId::Btn_SignPadInit));
    Com_ComPort = As<QComboBox>(control(ControlId::Com_ComPort));
    Edit_SaleAmt = As<QLineEdit>(control(ControlId::Edit_SaleAmt));
    Mem_Log = As<QPlainTextEdit>(control(ControlId::Mem_Log));
    Img_Sign = As<QLabel>(control(ControlId::Img_Sign));
    control(ui::FirstFocus())->setFocus();
}

QWidget *TFMain::control(ControlId id) const {
    const auto &entries = ui::FormControls();
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (entries[i].id == id) return controls_[i];
    return nullptr;
}

// Aligned controls follow the window as the description's alignments say;
// the others keep their design place.
void TFMain::arrange() {
    if (size() == arranged_ || controls_.empty()) return;
    arranged_ = size();
    const std::vector<ui::Rect> places = Places(size(), dpi_);
    for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i]->setGeometry(ToQRect(places[i]));
}

// The screen the designed place lies on.
static QScreen *DesignedScreen() {
    QScreen *screen = QGuiApplication::screenAt(QPoint(ui::kFormLeft, ui::kFormTop));
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The dpi the form is laid out at, in Qt's device-independent pixels (96
// unless the design does not fit). The rule works in the screen's own
// pixels, as on Windows, so that the smallest font it allows is legible
// there: at a scale factor of 2, 5 of Qt's pixels are 10 on the screen.
int TFMain::fittingDpi(QSize frame) const {
    QScreen *screen = DesignedScreen();
    if (screen == nullptr) return 96;
    const qreal ratio = screen->devicePixelRatio();
    const int systemDpi = qRound(96 * ratio);
    const QRect work = screen->availableGeometry();
    const ui::Rect device = {qRound(work.x() * ratio), qRound(work.y() * ratio), qFloor(work.width() * ratio),
                             qFloor(work.height() * ratio)};
    const int fitted =
        ui::FittingDpi(systemDpi, {qCeil(frame.width() * ratio), qCeil(frame.height() * ratio)}, device);
    return fitted == systemDpi ? 96 : fitted * 96 / systemDpi;
}

// Lays the form out at another dpi: its fonts, its sizes, its controls.
void TFMain::layOutAt(int dpi) {
    dpi_ = dpi;
    setFont(FormFont(dpi_));
    const auto &entries = ui::FormControls();
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (entries[i].font != ui::FontRole::Form) controls_[i]->setFont(RoleFont(entries[i].font, dpi_));
    setMinimumSize(ui::Scaled(ui::kFormMinimumClient.width, dpi_), ui::Scaled(ui::kFormMinimumClient.height, dpi_));
    arranged_ = QSize();
    resize(ui::Scaled(ui::kFormClient.width, dpi_), ui::Scaled(ui::kFormClient.height, dpi_));
    arrange();
}

// The designed place when the whole window (outer: its frame's size) fits
// the work area of the screen there, else inside that work area.
void TFMain::placeOnScreen(QSize outer) {
    const QPoint designed(ui::kFormLeft, ui::kFormTop);
    QScreen *screen = DesignedScreen();
    if (screen == nullptr) {
        move(designed);
        return;
    }
    const QRect work = screen->availableGeometry();
    const ui::Rect place =
        ui::PlaceOnScreen({outer.width(), outer.height()}, {work.x(), work.y(), work.width(), work.height()}, 96);
    move(place.left, place.top);
}
