// The window as designed, written out apart from the window description
// (src/ui/FormDescription.cpp) that both windows are made from: each
// control's place in its parent's client area at 96 dpi. The tests hold the
// description and the windows to it, so that a control moved in the
// description is caught by a test, not only by a look at the screen.
#pragma once

#include "FormDescription.h"

#include <map>

namespace design {

inline const std::map<ui::ControlId, ui::Rect> &Places() {
    using I = ui::ControlId;
    static const std::map<ui::ControlId, ui::Rect> places = {
        {I::Panel28, {0, 0, 645, 21}},          {I::Panel26, {0, 21, 645, 60}},
        {I::Panel27, {6, 5, 78, 21}},           {I::Com_ComPort, {86, 5, 34, 21}},
        {I::Panel1, {6, 33, 78, 21}},           {I::Edit_SaleAmt, {88, 32, 137, 21}},
        {I::Btn_SignPadInit, {523, 3, 118, 23}}, {I::Btn_SignReq, {522, 32, 119, 23}},
        {I::Panel5, {0, 81, 645, 166}},         {I::Panel9, {1, 1, 520, 164}},
        {I::Panel7, {1, 1, 518, 21}},           {I::Mem_Log, {1, 22, 518, 141}},
        {I::Panel8, {521, 1, 123, 164}},        {I::Panel6, {1, 1, 121, 24}},
        {I::Img_Sign, {1, 25, 121, 138}},
    };
    return places;
}

inline ui::Rect Place(ui::ControlId id) {
    return Places().at(id);
}

} // namespace design
