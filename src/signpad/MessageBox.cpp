#include "MessageBox.h"

#include <cstdio>

namespace signpad {
namespace {

MessageBoxFunction &Installed() {
    static MessageBoxFunction show;
    return show;
}

} // namespace

void SetMessageBox(MessageBoxFunction show) {
    Installed() = std::move(show);
}

void ShowMessage(const std::string &utf8Text) {
    if (const MessageBoxFunction &show = Installed()) {
        show(utf8Text);
        return;
    }
    std::fprintf(stderr, "%s\n", utf8Text.c_str());
}

} // namespace signpad
