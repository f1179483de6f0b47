// X11: the window manager asks a close with the client message
// WM_PROTOCOLS / WM_DELETE_WINDOW sent to the window.
#include "HeldClose.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

class HeldCloseFilter::Native : public QAbstractNativeEventFilter {
public:
    Native(QWidget &window, std::function<bool()> hold) : window_(window), hold_(std::move(hold)) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        const WId window = window_.internalWinId();
        if (client->format != 32 || window == 0 || client->window != window) return false;
        // Looked up at the first message for the window, not at start-up:
        // a round trip to the server each.
        if (protocols_ == XCB_ATOM_NONE) {
            auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (x11 == nullptr) return false;
            protocols_ = Atom(x11->connection(), "WM_PROTOCOLS");
            deleteWindow_ = Atom(x11->connection(), "WM_DELETE_WINDOW");
        }
        if (client->type != protocols_ || client->data.data32[0] != deleteWindow_) return false;
        return hold_();
    }

private:
    QWidget &window_;
    std::function<bool()> hold_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

HeldCloseFilter::HeldCloseFilter(QWidget &window, std::function<bool()> hold) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    native_ = std::make_unique<Native>(window, std::move(hold));
    QCoreApplication::instance()->installNativeEventFilter(native_.get());
}

HeldCloseFilter::~HeldCloseFilter() {
    if (native_) QCoreApplication::instance()->removeNativeEventFilter(native_.get());
}
