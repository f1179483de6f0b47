// fontconfig reads its configuration and font cache on first use: a third of
// the window's start-up on Linux, all of it before the first paint. Started
// here on a second thread while Qt connects to the display and loads its
// plugins, it is ready when the first widget asks for a font. Windows needs
// nothing of the kind.
#pragma once

#include <thread>

class FontPreload {
public:
    FontPreload();
    ~FontPreload() { wait(); }
    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

    // Before the first font is used: Qt then finds the configuration loaded
    // instead of loading a second one beside this.
    void wait() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};
