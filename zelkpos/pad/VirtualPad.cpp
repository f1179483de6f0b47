#include "VirtualPad.h"

#include "SignArea.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kScale = 4; // pad pixels to bitmap pixels

QString Hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString KeyName(int code) {
    switch (code) {
    case 13: return QStringLiteral("Enter");
    case 27: return QStringLiteral("Esc");
    case 8: return QStringLiteral("Backspace");
    default: return QStringLiteral("0x%1").arg(code, 2, 16, QLatin1Char('0'));
    }
}

// The part of the screen the pad is on that windows may take (without
// panels and docks); invalid when there is no screen.
QRect AvailableGeometry(const QWidget *widget) {
    const QScreen *screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

VirtualPad::VirtualPad(const PadSettings &settings, QWidget *parent)
    : QWidget(parent), settings_(settings), area_(new SignArea(this)), status_(new QLabel(this)),
      detailsToggle_(new QToolButton(this)), details_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("가상 서명패드"));
    setObjectName(QStringLiteral("VirtualPad"));
    area_->setObjectName(QStringLiteral("SignArea"));

    auto *prompt = new QLabel(settings.record.prompt, this);
    prompt->setObjectName(QStringLiteral("Prompt"));
    QFont big = prompt->font();
    big.setPixelSize(20);
    big.setBold(true);
    prompt->setFont(big);
    prompt->setTextFormat(Qt::PlainText);
    auto *legend = new QLabel(settings.record.legend, this);
    legend->setObjectName(QStringLiteral("Legend"));
    legend->setTextFormat(Qt::PlainText);

    // The keys, labelled from the legend (confirm, cancel, correct).
    const QStringList fallback = {QStringLiteral("확인"), QStringLiteral("취소"), QStringLiteral("정정")};
    auto keyButton = [&](int index, const char *name) {
        const QString text = index < settings.record.keyTexts.size() ? settings.record.keyTexts[index] : fallback[index];
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus); // the keys act on the pad, not on the buttons
        return button;
    };
    QPushButton *confirmButton = keyButton(0, "ConfirmKey");
    QPushButton *cancelButton = keyButton(1, "CancelKey");
    QPushButton *correctButton = keyButton(2, "CorrectKey");
    connect(confirmButton, &QPushButton::clicked, this, &VirtualPad::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &VirtualPad::cancel);
    connect(correctButton, &QPushButton::clicked, this, &VirtualPad::correct);

    status_->setObjectName(QStringLiteral("Status"));
    detailsToggle_->setText(QStringLiteral("자세히"));
    detailsToggle_->setCheckable(true);
    detailsToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    detailsToggle_->setArrowType(Qt::RightArrow);
    detailsToggle_->setFocusPolicy(Qt::NoFocus);
    details_->setObjectName(QStringLiteral("Details"));
    details_->setReadOnly(true);
    details_->setFocusPolicy(Qt::NoFocus);
    details_->setPlainText(QStringLiteral("레코드 (%1 바이트): %2\n포트: %3\n키: 확인 %4, 취소 %5, 정정 %6\n경로: %7")
                               .arg(settings.record.bytes.size())
                               .arg(Hex(settings.record.bytes), settings.port, KeyName(settings.confirmKey),
                                    KeyName(settings.cancelKey), KeyName(settings.correctKey), settings.path));
    details_->setVisible(false);
    connect(detailsToggle_, &QToolButton::toggled, this, &VirtualPad::showDetails);

    auto *keys = new QHBoxLayout;
    keys->addWidget(confirmButton);
    keys->addWidget(cancelButton);
    keys->addWidget(correctButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(legend);
    layout->addWidget(area_, 0, Qt::AlignHCenter);
    layout->addLayout(keys);
    layout->addWidget(status_);
    layout->addWidget(detailsToggle_, 0, Qt::AlignLeft);
    layout->addWidget(details_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setFocusPolicy(Qt::StrongFocus);
    timeout_.setSingleShot(true);
    timeout_.setInterval(settings.timeoutMs);
    connect(&timeout_, &QTimer::timeout, this, [this] { finish(kTimedOut); });
    connect(area_, &SignArea::inked, &timeout_, qOverload<>(&QTimer::start));
    timeout_.start();
}

QString VirtualPad::strokesText() const {
    QString text;
    for (const QPolygonF &stroke : area_->strokes()) {
        QStringList points;
        for (const QPointF &p : stroke)
            points << QStringLiteral("%1,%2").arg(qRound(p.x() / kScale)).arg(qRound(p.y() / kScale));
        text += points.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

QString VirtualPad::answerText(int result) const {
    switch (result) {
    case kConfirmed: return QStringLiteral("confirmed\n") + strokesText() + QStringLiteral("end\n");
    case kTimedOut: return QStringLiteral("timeout\nend\n");
    default: return QStringLiteral("cancelled\nend\n");
    }
}

void VirtualPad::showCentred() {
    // Without a window manager the pad would open at the top left, over the
    // window that asked for it, and the hint alone would not keep it above.
    const auto centre = [this](QSize frameSize) {
        const QRect screen = AvailableGeometry(this);
        if (!screen.isValid()) return;
        QRect frame(QPoint(), frameSize);
        frame.moveCenter(screen.center());
        move(frame.topLeft());
    };
    setWindowFlag(Qt::WindowStaysOnTopHint);
    adjustSize();
    centre(size());
    show();
    if (frameGeometry().size() != size()) centre(frameGeometry().size()); // now that its frame is known
    raise();
    activateWindow();
}

void VirtualPad::showDetails(bool open) {
    detailsToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    const QRect screen = AvailableGeometry(this);
    if (open && screen.isValid()) {
        // The panel takes at most the room that the screen has below the
        // folded pad (it scrolls beyond that), but always a few lines.
        const int frame = frameGeometry().height() - height();
        const int room = screen.height() - frame - height() - std::max(0, layout()->spacing());
        const int lines = 3 * details_->fontMetrics().lineSpacing() + 2 * details_->frameWidth();
        details_->setMaximumHeight(std::max(room, lines));
    }
    details_->setVisible(open);
    adjustSize();
    if (!screen.isValid()) return;
    // Grown downwards, the pad may pass the screen's bottom: it moves up as
    // far as it must, never above the top.
    const QRect frame = frameGeometry();
    const int up = std::min(frame.bottom() - screen.bottom(), frame.top() - screen.top());
    if (up > 0) move(frame.topLeft() - QPoint(0, up));
}

void VirtualPad::keyPressEvent(QKeyEvent *e) {
    // The keys are named by their character codes, as CallPosSetKey gives them.
    const int code = e->text().isEmpty() ? -1 : e->text().at(0).unicode();
    if (code == settings_.confirmKey) confirm();
    else if (code == settings_.cancelKey) cancel();
    else if (code == settings_.correctKey) correct();
    else QWidget::keyPressEvent(e);
}

void VirtualPad::closeEvent(QCloseEvent *e) {
    finish(kCancelled);
    e->accept();
}

void VirtualPad::confirm() {
    timeout_.start();
    if (!area_->hasInk()) {
        status_->setText(QStringLiteral("서명을 해 주세요"));
        return;
    }
    finish(kConfirmed);
}

void VirtualPad::cancel() {
    finish(kCancelled);
}

void VirtualPad::correct() {
    timeout_.start();
    area_->clear();
    status_->clear();
}

void VirtualPad::finish(int result) {
    if (finished_) return;
    finished_ = true;
    timeout_.stop();
    emit finished(result);
}
