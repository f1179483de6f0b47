#include "FormDescription.h"

#include "MainForm.h"

#include <algorithm>

namespace ui {
namespace {

using K = ControlKind;
using I = ControlId;

const std::vector<ControlEntry> kControls = {
    {I::Panel26, "Panel26", K::Panel, I::FMain, Align::Top, {0, 21, 645, 60}, "", FontRole::Form},
    {I::Btn_SignReq, "Btn_SignReq", K::Button, I::Panel26, Align::None, {522, 32, 119, 23}, "서명요청", FontRole::Form,
     &MainForm::Btn_SignReqClick, I::Btn_SignReq},
    {I::Com_ComPort, "Com_ComPort", K::ComboBox, I::Panel26, Align::None, {86, 5, 34, 21}, "3", FontRole::Form},
    {I::Panel27, "Panel27", K::LabelPanel, I::Panel26, Align::None, {6, 5, 78, 21}, "COM PORT", FontRole::Bold},
    {I::Btn_SignPadInit, "Btn_SignPadInit", K::Button, I::Panel26, Align::None, {523, 3, 118, 23}, "초기화", FontRole::Form,
     &MainForm::Btn_SignPadInitClick, I::Btn_SignPadInit},
    // Enter in the amount box asks for the signature, as a cashier types the amount and goes on.
    {I::Edit_SaleAmt, "Edit_SaleAmt", K::Edit, I::Panel26, Align::None, {88, 32, 137, 21}, "1004", FontRole::Form,
     nullptr, I::Btn_SignReq},
    {I::Panel1, "Panel1", K::LabelPanel, I::Panel26, Align::None, {6, 33, 78, 21}, "요청금액", FontRole::Bold},
    {I::Panel28, "Panel28", K::CaptionPanel, I::FMain, Align::Top, {0, 0, 645, 21}, "Sign Pad", FontRole::Caption},
    {I::Panel5, "Panel5", K::Panel, I::FMain, Align::Client, {0, 81, 645, 166}, "", FontRole::Form},
    {I::Panel9, "Panel9", K::Panel, I::Panel5, Align::Left, {1, 1, 520, 164}, "", FontRole::Form},
    {I::Panel7, "Panel7", K::CaptionPanel, I::Panel9, Align::Top, {1, 1, 518, 21}, "Data", FontRole::Caption},
    {I::Mem_Log, "Mem_Log", K::Memo, I::Panel9, Align::Client, {1, 22, 518, 141}, "", FontRole::Form},
    {I::Panel8, "Panel8", K::Panel, I::Panel5, Align::Client, {521, 1, 123, 164}, "", FontRole::Form},
    {I::Panel6, "Panel6", K::CaptionPanel, I::Panel8, Align::Top, {1, 1, 121, 24}, "Image", FontRole::Caption},
    {I::Img_Sign, "Img_Sign", K::Image, I::Panel8, Align::Client, {1, 25, 121, 138}, "", FontRole::Form},
};

bool Raised(ControlKind kind) {
    return kind == K::Panel || kind == K::CaptionPanel;
}

} // namespace

const std::vector<ControlEntry> &FormControls() {
    return kControls;
}

const ControlEntry &FormControl(ControlId id) {
    return *std::find_if(kControls.begin(), kControls.end(), [id](const ControlEntry &c) { return c.id == id; });
}

bool TakesFocus(ControlKind kind) {
    return kind == K::Button || kind == K::ComboBox || kind == K::Edit || kind == K::Memo;
}

ControlId FirstFocus() {
    for (const ControlEntry &c : kControls)
        if (TakesFocus(c.kind)) return c.id;
    return I::FMain;
}

const ControlEntry *FindControl(int id) {
    for (const ControlEntry &c : kControls)
        if (static_cast<int>(c.id) == id) return &c;
    return nullptr;
}

ControlId CaptionOf(ControlId id) {
    switch (id) {
    case I::Com_ComPort: return I::Panel27;
    case I::Edit_SaleAmt: return I::Panel1;
    case I::Mem_Log: return I::Panel7;
    case I::Img_Sign: return I::Panel6;
    default: return I::FMain;
    }
}

int Scaled(int pixels, int dpi) {
    // Rounded to nearest, as MulDiv(pixels, dpi, 96) does.
    const long long scaled = static_cast<long long>(pixels) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

// Top-aligned controls stack downwards in the order of their design tops,
// left-aligned ones rightwards in the order of their design lefts, and the
// one that fills takes what is left; the others keep their design place.
std::vector<Rect> Arrange(Size client, int dpi) {
    std::vector<Rect> places(kControls.size());
    // The area the aligned children of a control share, in its own client coordinates.
    auto inner = [&](ControlId parent) {
        if (parent == I::FMain) return Rect{0, 0, client.width, client.height};
        for (std::size_t i = 0; i < kControls.size(); ++i)
            if (kControls[i].id == parent) {
                const int edge = Raised(kControls[i].kind) ? Scaled(kBevel, dpi) : 0;
                return Rect{edge, edge, places[i].width - 2 * edge, places[i].height - 2 * edge};
            }
        return Rect{};
    };
    auto scaled = [dpi](const Rect &r) {
        return Rect{Scaled(r.left, dpi), Scaled(r.top, dpi), Scaled(r.width, dpi), Scaled(r.height, dpi)};
    };
    for (std::size_t p = 0; p <= kControls.size(); ++p) {
        // Parents come before their children: each parent is placed before its children are.
        const ControlId parent = p == 0 ? I::FMain : kControls[p - 1].id;
        std::vector<std::size_t> children;
        for (std::size_t i = 0; i < kControls.size(); ++i)
            if (kControls[i].parent == parent) children.push_back(i);
        if (children.empty()) continue;
        Rect free = inner(parent);
        auto take = [&](Align align, auto designOrder) {
            std::vector<std::size_t> aligned;
            for (std::size_t i : children)
                if (kControls[i].align == align) aligned.push_back(i);
            std::stable_sort(aligned.begin(), aligned.end(), [&](std::size_t a, std::size_t b) {
                return designOrder(kControls[a].place) < designOrder(kControls[b].place);
            });
            for (std::size_t i : aligned) {
                const Rect design = scaled(kControls[i].place);
                if (align == Align::Top) {
                    const int height = std::max(0, std::min(design.height, free.height));
                    places[i] = {free.left, free.top, std::max(0, free.width), height};
                    free.top += height;
                    free.height -= height;
                } else if (align == Align::Left) {
                    const int width = std::max(0, std::min(design.width, free.width));
                    places[i] = {free.left, free.top, width, std::max(0, free.height)};
                    free.left += width;
                    free.width -= width;
                } else {
                    places[i] = {free.left, free.top, std::max(0, free.width), std::max(0, free.height)};
                }
            }
        };
        take(Align::Top, [](const Rect &r) { return r.top; });
        take(Align::Left, [](const Rect &r) { return r.left; });
        take(Align::Client, [](const Rect &) { return 0; });
        for (std::size_t i : children)
            if (kControls[i].align == Align::None) places[i] = scaled(kControls[i].place);
    }
    return places;
}

} // namespace ui
