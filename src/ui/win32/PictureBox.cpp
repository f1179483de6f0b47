#include "PictureBox.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace win32 {
namespace {

// What the box draws: the decoded pixels and, for a picture with any
// transparency, the same composited over the pane's colour (a 32-bit DIB
// ignores its top byte, so an opaque picture is drawn as it is).
struct Shown {
    bitmap::BitmapImage picture;
    bool translucent = false;
    std::vector<std::uint32_t> composited;
    COLORREF compositedOver = CLR_INVALID;
};

Shown *Of(HWND box) {
    return reinterpret_cast<Shown *>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

std::uint32_t Over(std::uint32_t argb, COLORREF back) {
    const std::uint32_t a = argb >> 24;
    auto channel = [a](std::uint32_t top, std::uint32_t bottom) { return (top * a + bottom * (255 - a) + 127) / 255; };
    const std::uint32_t r = channel((argb >> 16) & 0xFF, GetRValue(back));
    const std::uint32_t g = channel((argb >> 8) & 0xFF, GetGValue(back));
    const std::uint32_t b = channel(argb & 0xFF, GetBValue(back));
    return (r << 16) | (g << 8) | b;
}

const std::uint32_t *Pixels(Shown &shown, COLORREF back) {
    if (!shown.translucent) return shown.picture.pixels.data();
    if (shown.compositedOver != back) {
        shown.composited.resize(shown.picture.pixels.size());
        for (std::size_t i = 0; i < shown.picture.pixels.size(); ++i)
            shown.composited[i] = Over(shown.picture.pixels[i], back);
        shown.compositedOver = back;
    }
    return shown.composited.data();
}

void Paint(HWND box) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box, &paint);
    RECT r;
    GetClientRect(box, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    Shown *shown = Of(box);
    if (shown != nullptr && shown->picture.width > 0 && shown->picture.height > 0) {
        const int w = shown->picture.width;
        const int h = shown->picture.height;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Centred at its own size; the box's edges clip what is larger.
        const int x = (r.right - w) / 2;
        const int y = (r.bottom - h) / 2;
        StretchDIBits(dc, x, y, w, h, 0, 0, w, h, Pixels(*shown, GetSysColor(COLOR_BTNFACE)), &info, DIB_RGB_COLORS,
                      SRCCOPY);
    }
    EndPaint(box, &paint);
}

LRESULT CALLBACK PictureProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(box);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        delete Of(box);
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
        return 0;
    default:
        return DefWindowProcW(box, message, wParam, lParam);
    }
}

} // namespace

void RegisterPictureClass(HINSTANCE instance) {
    WNDCLASSEXW pictureClass = {};
    pictureClass.cbSize = sizeof pictureClass;
    pictureClass.style = CS_HREDRAW | CS_VREDRAW; // centred: a new size moves it all
    pictureClass.lpfnWndProc = PictureProc;
    pictureClass.hInstance = instance;
    pictureClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    pictureClass.lpszClassName = kPictureClass;
    RegisterClassExW(&pictureClass);
}

HWND CreatePictureBox(HWND parent, int id, const ui::Rect &place, HINSTANCE instance) {
    return CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.width,
                           place.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void SetPicture(HWND box, bitmap::BitmapImage picture) {
    // The old picture goes first: never two of the largest at once.
    delete Of(box);
    SetWindowLongPtrW(box, GWLP_USERDATA, 0);
    auto shown = std::make_unique<Shown>();
    shown->picture = std::move(picture);
    for (const std::uint32_t pixel : shown->picture.pixels)
        if ((pixel >> 24) != 0xFF) {
            shown->translucent = true;
            break;
        }
    SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shown.release()));
    InvalidateRect(box, nullptr, TRUE);
}

} // namespace win32
