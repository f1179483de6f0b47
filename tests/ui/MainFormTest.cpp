// The window's behaviour, toolkit-free, against a recording view and the
// recording library: what both windows (Qt and Win32) do, tested once, on
// Linux and under wine. Also the window description: the alignments put
// every control at its table place at the design size.
#include "../bitmap/BitmapBuilder.h"
#include "DesignPlaces.h"
#include "FormDescription.h"
#include "LinkFixture.h"
#include "MainForm.h"
#include "USignPad.h"
#include "WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <fstream>
#include <functional>
#include <set>

namespace {

// Everything the behaviour asks of the view, in order, as text.
class RecordingView : public ui::FormView {
public:
    std::string comPort = "3";
    std::string saleAmt = "1004";
    bool cheapWaitCursor = true;
    std::vector<std::string> events;
    bitmap::BitmapImage picture;

    std::string ComPortText() override { return comPort; }
    std::string SaleAmtText() override { return saleAmt; }
    void SetMemoText(const std::string &text) override { events.push_back("memo " + text); }
    void ShowPicture(bitmap::BitmapImage shown) override {
        picture = shown;
        events.push_back("picture " + std::to_string(shown.width) + "x" + std::to_string(shown.height));
    }
    void ShowMessage(const std::string &text) override {
        events.push_back("box " + text);
        if (whileBoxOpen) whileBoxOpen();
    }
    void ReportError(const std::string &text) override { events.push_back("error " + text); }
    std::string SystemErrorText(int code) override { return "system error " + std::to_string(code); }
    void SetPointer(ui::Pointer pointer) override {
        static const char *const kNames[] = {"usual", "wait", "arrow"};
        pointer_ = pointer;
        events.push_back(std::string("pointer ") + kNames[static_cast<int>(pointer)]);
    }
    bool WaitCursorAtStartUp() override { return cheapWaitCursor; }
    // Runs while a box is open, as another program's close would come in then.
    std::function<void()> whileBoxOpen;

    ui::Pointer pointer_ = ui::Pointer::Usual;
};

// A 24-bit bottom-up bitmap, white with a black middle row.
std::string Bitmap24(int width, int height) {
    bmpfile::Picture picture = bmpfile::Filled(width, height, bmpfile::kWhite);
    for (int x = 0; x < width; ++x) picture.Set(x, height / 2, bmpfile::kBlack);
    return bmpfile::Bitmap(picture, bmpfile::Kind::Bits24);
}

class MainFormTest : public LinkTest {
protected:
    void writeBitmap(const std::string &content) {
        fs::create_directories(Utf8Path(signDir()));
        std::ofstream(Utf8Path(signpad::SignBitmapPath()), std::ios::binary) << content;
    }

    RecordingView view_;
};

TEST_F(MainFormTest, FirstActivationInitialisesOnceOnTheComPortText) {
    std::vector<ui::Pointer> during;
    fake::DuringTransaction([&] { during.push_back(view_.pointer_); });
    ui::MainForm form(view_);
    EXPECT_TRUE(fake::Calls().empty()); // made, not yet activated
    for (int i = 0; i < 3; ++i) form.Activated(); // after a box, after another program
    EXPECT_EQ(fake::InitPorts(), std::vector<std::string>{"3"});
    EXPECT_EQ(during, std::vector<ui::Pointer>{ui::Pointer::Wait});
    EXPECT_EQ(view_.events, (std::vector<std::string>{"pointer wait", "pointer usual"}));
}

TEST_F(MainFormTest, StartUpWithoutWaitCursorWhereItIsDear) {
    view_.cheapWaitCursor = false;
    fake::Script(-1);
    ui::MainForm form(view_);
    form.Activated();
    // The failure's box, and no pointer changed around it.
    ASSERT_EQ(view_.events.size(), 1u);
    EXPECT_EQ(view_.events[0].rfind("box 초기화 오류!!\n", 0), 0u) << view_.events[0];
    // The buttons show it all the same.
    form.Btn_SignPadInitClick();
    EXPECT_EQ(view_.events[1], "pointer wait");
}

struct InitCase {
    const char *name;
    const char *typed;
    const char *sent;
    int32_t result;
    std::vector<std::string> events;
};

class InitButton : public MainFormTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitButton, InitialisesOnThePortAsItStandsAndSaysSo) {
    ui::MainForm form(view_);
    view_.comPort = GetParam().typed;
    fake::Script(GetParam().result);
    form.Btn_SignPadInitClick();
    EXPECT_EQ(fake::InitPorts(), std::vector<std::string>{GetParam().sent});
    EXPECT_EQ(view_.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, InitButton,
    ::testing::Values(
        InitCase{"Emptied", "", "1", 0, {"pointer wait", "pointer usual", "box 초기화 성공"}},
        InitCase{"ByHand", "12", "12", 5, {"pointer wait", "pointer usual", "box 초기화 성공"}},
        InitCase{"Item", "7", "7", 0, {"pointer wait", "pointer usual", "box 초기화 성공"}},
        // The link's box while the library still holds the thread: the arrow over it.
        InitCase{"Failed", "3", "3", -1,
                 {"pointer wait", "pointer arrow", "box 초기화 오류!!\n기타오류!", "pointer wait", "pointer usual"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainFormTest, SignatureFillsTheMemoAndShowsTheDecodedPicture) {
    ui::MainForm form(view_);
    writeBitmap(Bitmap24(40, 20));
    view_.saleAmt = "2500";
    const char reply[] = "\xB1\xDD\xBE\xD7:2500\r\nA\rB\nC\0junk"; // "금액:2500", then breaks of each kind
    fake::Script(0, std::string(reply, sizeof reply - 1));
    form.Btn_SignReqClick();
    EXPECT_EQ(fake::Calls().back().request.substr(0, 5), "2500\x1C");
    EXPECT_EQ(view_.events,
              (std::vector<std::string>{"pointer wait", "pointer usual", "memo 금액:2500\nA\nB\nC\n", "picture 40x20"}));
    ASSERT_EQ(view_.picture.pixels.size(), 800u);
    EXPECT_EQ(view_.picture.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(view_.picture.pixels[10 * 40 + 5], 0xFF000000u);
}

TEST_F(MainFormTest, CancelAndFailureChangeNothingButShowTheirBox) {
    ui::MainForm form(view_);
    writeBitmap(Bitmap24(40, 20));
    fake::Script(1);
    form.Btn_SignReqClick();
    fake::Script(3);
    form.Btn_SignReqClick();
    ASSERT_EQ(view_.events.size(), 10u);
    EXPECT_EQ(view_.events[2], "box 서명이 취소되었습니다!!");
    EXPECT_EQ(view_.events[7].rfind("box 서명오류!!\n", 0), 0u) << view_.events[7];
    for (const std::string &event : view_.events)
        EXPECT_TRUE(event.rfind("memo", 0) != 0 && event.rfind("picture", 0) != 0) << event;
}

struct UnreadableCase {
    const char *name;
    std::string (*content)(); // nullptr: no file at all
    const char *why;          // what follows the path
};

class UnreadablePicture : public MainFormTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The memo shows the new data; the picture stays; the error names the file.
TEST_P(UnreadablePicture, IsReportedWithThePathAfterTheMemo) {
    ui::MainForm form(view_);
    if (GetParam().content != nullptr)
        writeBitmap(GetParam().content());
    else
        fs::create_directories(Utf8Path(signDir()));
    fake::Script(0, std::string("NEW\0", 4));
    form.Btn_SignReqClick();
    ASSERT_EQ(view_.events.size(), 4u);
    EXPECT_EQ(view_.events[2], "memo NEW\n");
    const std::string prefix = "error " + signpad::SignBitmapPath() + ": ";
    ASSERT_EQ(view_.events[3].rfind(prefix, 0), 0u) << view_.events[3];
    EXPECT_EQ(view_.events[3].rfind(GetParam().why), prefix.size()) << view_.events[3];
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadablePicture,
                         ::testing::Values(UnreadableCase{"Missing", nullptr, "파일을 열 수 없습니다: system error "},
                                           UnreadableCase{"NotABitmap", [] { return std::string("GIF89a"); }, "비트맵이 아닙니다"},
                                           UnreadableCase{"Truncated",
                                                          [] {
                                                              const std::string whole = Bitmap24(40, 20);
                                                              return whole.substr(0, whole.size() - 7);
                                                          },
                                                          "비트맵이 잘렸습니다"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Once the window is gone the link's messages go to the default again, not
// to a view that no longer exists.
TEST_F(MainFormTest, TheBoxIsTheWindowsOnlyWhileItLives) {
    {
        ui::MainForm form(view_);
        signpad::ShowMessage("while it lives");
    }
    testing::internal::CaptureStderr();
    signpad::ShowMessage("afterwards");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "afterwards\n");
    EXPECT_EQ(view_.events, std::vector<std::string>{"box while it lives"});
}

// A close asked while a handler runs (its box open, or inside the library
// call) waits for the handler; once it has returned the window may close,
// once, and nothing more goes to the library.
struct HeldCloseCase {
    const char *name;
    int32_t result;
    bool duringCall; // asked inside the library call, else while the box is open
    void (ui::MainForm::*handler)();
};

class HeldClose : public MainFormTest, public ::testing::WithParamInterface<HeldCloseCase> {};

TEST_P(HeldClose, WaitsForTheHandlerThenClosesOnce) {
    ui::MainForm form(view_);
    std::vector<bool> granted;
    std::vector<bool> running;
    auto ask = [&] {
        running.push_back(form.HandlerRunning());
        granted.push_back(form.CloseRequested());
        granted.push_back(form.CloseRequested()); // asked again: still held, one close
        granted.push_back(form.TakeHeldClose());  // not while the handler runs
    };
    if (GetParam().duringCall)
        fake::DuringTransaction(ask);
    else
        view_.whileBoxOpen = ask;
    fake::Script(GetParam().result);
    (form.*GetParam().handler)();
    fake::DuringTransaction(nullptr);
    view_.whileBoxOpen = nullptr;
    EXPECT_EQ(running, std::vector<bool>{true});
    EXPECT_EQ(granted, (std::vector<bool>{false, false, false}));
    const std::size_t calls = fake::Calls().size();
    EXPECT_FALSE(form.HandlerRunning());
    EXPECT_TRUE(form.TakeHeldClose());
    EXPECT_FALSE(form.TakeHeldClose());
    EXPECT_EQ(fake::Calls().size(), calls);
    // Without a handler a close is granted at once and nothing is held.
    EXPECT_TRUE(form.CloseRequested());
    EXPECT_FALSE(form.TakeHeldClose());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, HeldClose,
    ::testing::Values(HeldCloseCase{"CancelBoxOpen", 1, false, &ui::MainForm::Btn_SignReqClick},
                      HeldCloseCase{"DuringTheRequest", 1, true, &ui::MainForm::Btn_SignReqClick},
                      HeldCloseCase{"StartUpFailureBoxOpen", -1, false, &ui::MainForm::FormActivate},
                      HeldCloseCase{"DuringTheStartUp", 0, true, &ui::MainForm::FormActivate},
                      HeldCloseCase{"SuccessBoxOpen", 0, false, &ui::MainForm::Btn_SignPadInitClick}),
    [](const auto &info) { return std::string(info.param.name); });

// The library calls of the transactions so far: 240 initialises, 232 signs.
std::vector<int> Transactions() {
    std::vector<int> codes;
    for (const auto &call : fake::Calls())
        if (call.entry == fake::Entry::Trans) codes.push_back(call.code);
    return codes;
}

// A library that lets the window's events through while it waits for the
// pad: clicks on either button, again and again, and the start-up's
// activation that come in during the call start nothing (no nested
// request); once the call has ended the buttons work again.
TEST_F(MainFormTest, NothingStartsWhileAHandlerRuns) {
    ui::MainForm form(view_);
    int depth = 0;
    int deepest = 0;
    fake::DuringTransaction([&] {
        deepest = std::max(deepest, ++depth);
        for (int i = 0; i < 3; ++i) {
            form.Click(ui::ControlId::Btn_SignReq);
            form.Click(ui::ControlId::Btn_SignPadInit);
            form.Activated();
            EXPECT_FALSE(form.TakesInput());
        }
        --depth;
    });
    fake::Script(1);
    form.Click(ui::ControlId::Btn_SignReq);
    EXPECT_EQ(Transactions(), std::vector<int>{232});
    EXPECT_EQ(deepest, 1);
    // The cancel's box, once: no second request stacked its own.
    EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), "box 서명이 취소되었습니다!!"), 1);
    // The start-up's activation refused meanwhile still comes, once.
    form.Activated();
    form.Click(ui::ControlId::Btn_SignPadInit);
    EXPECT_EQ(Transactions(), (std::vector<int>{232, 240, 240}));
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(form.TakesInput());
}

// A close asked while a handler runs (from inside the call or its box),
// then clicks: the close is held, the clicks start nothing, and nothing
// reaches the library after the close, whatever comes in later.
struct CloseThenClickCase {
    const char *name;
    bool duringCall; // else while the box is open
    int32_t result;
};

class CloseThenClick : public MainFormTest, public ::testing::WithParamInterface<CloseThenClickCase> {};

TEST_P(CloseThenClick, NothingReachesTheLibraryAfterTheClose) {
    ui::MainForm form(view_);
    auto closeAndClick = [&] {
        EXPECT_FALSE(form.CloseRequested());
        form.Click(ui::ControlId::Btn_SignReq);
        form.Click(ui::ControlId::Btn_SignPadInit);
    };
    if (GetParam().duringCall)
        fake::DuringTransaction(closeAndClick);
    else
        view_.whileBoxOpen = closeAndClick;
    fake::Script(GetParam().result);
    form.Click(ui::ControlId::Btn_SignReq);
    fake::DuringTransaction(nullptr);
    view_.whileBoxOpen = nullptr;
    const std::size_t calls = fake::Calls().size();
    EXPECT_EQ(Transactions(), std::vector<int>{232});
    EXPECT_TRUE(form.TakeHeldClose());
    // Clicks queued behind the close, as a window system delivers them.
    form.Click(ui::ControlId::Btn_SignReq);
    form.Click(ui::ControlId::Btn_SignPadInit);
    form.Activated();
    EXPECT_EQ(fake::Calls().size(), calls);
    EXPECT_FALSE(form.TakesInput());
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseThenClick,
                         ::testing::Values(CloseThenClickCase{"DuringTheCall", true, 0},
                                           CloseThenClickCase{"WhileTheCancelBoxIsOpen", false, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// A close granted at once (no handler ran) also ends the clicks: those the
// window system had queued behind it start nothing.
TEST_F(MainFormTest, NoClickAfterAClose) {
    ui::MainForm form(view_);
    form.Activated();
    const std::size_t calls = fake::Calls().size();
    EXPECT_TRUE(form.CloseRequested());
    form.Click(ui::ControlId::Btn_SignReq);
    form.Click(ui::ControlId::Btn_SignPadInit);
    EXPECT_EQ(fake::Calls().size(), calls);
}

// Each control of the description against what its click runs: the two
// buttons their handlers' library calls, every other control nothing.
TEST_F(MainFormTest, EachControlsClickRunsItsHandler) {
    const std::map<ui::ControlId, int> runs = {{ui::ControlId::Btn_SignReq, 232},
                                               {ui::ControlId::Btn_SignPadInit, 240}};
    for (const ui::ControlEntry &entry : ui::FormControls()) {
        SCOPED_TRACE(entry.name);
        ui::MainForm form(view_);
        const std::vector<int> before = Transactions();
        fake::Script(1);
        form.Click(entry.id);
        std::vector<int> expected = before;
        if (runs.count(entry.id)) expected.push_back(runs.at(entry.id));
        EXPECT_EQ(Transactions(), expected);
        EXPECT_EQ(entry.click != nullptr, runs.count(entry.id) == 1);
    }
}

// Enter in the amount box presses "서명요청"; from a button, that button.
TEST(FormDescription, EnterPressesTheButtonTheFocusedControlNames) {
    const std::map<ui::ControlId, ui::ControlId> enter = {
        {ui::ControlId::Btn_SignReq, ui::ControlId::Btn_SignReq},
        {ui::ControlId::Btn_SignPadInit, ui::ControlId::Btn_SignPadInit},
        {ui::ControlId::Edit_SaleAmt, ui::ControlId::Btn_SignReq}};
    for (const ui::ControlEntry &entry : ui::FormControls())
        EXPECT_EQ(entry.enter, enter.count(entry.id) ? enter.at(entry.id) : ui::ControlId::FMain) << entry.name;
}

TEST(LineBreaks, EveryBreakBecomesOneLf) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "a"}, {"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\nb", "a\nb"},
        {"a\r\r\nb", "a\n\nb"}, {"a\n\rb", "a\n\nb"}, {"\r", "\n"}, {"a\r\n\r\n", "a\n\n"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(ui::WithLfBreaks(in), out) << ToHex(in);
}

// At the design size the alignments give every control its designed place,
// which is also its place in the description.
TEST(FormDescription, AlignmentsGiveTheDesignPlacesAtTheDesignSize) {
    const auto &controls = ui::FormControls();
    const std::vector<ui::Rect> places = ui::Arrange(ui::kFormClient);
    std::set<std::string> names;
    std::set<ui::ControlId> seen{ui::ControlId::FMain};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(places[i], design::Place(controls[i].id)) << controls[i].name;
        EXPECT_EQ(controls[i].place, design::Place(controls[i].id)) << controls[i].name;
        EXPECT_TRUE(names.insert(controls[i].name).second) << controls[i].name;
        EXPECT_TRUE(seen.count(controls[i].parent)) << controls[i].name << " comes before its parent";
        seen.insert(controls[i].id);
        EXPECT_EQ(&ui::FormControl(controls[i].id), &controls[i]);
    }
    // Every designed control is in the description, and nothing else.
    seen.erase(ui::ControlId::FMain);
    std::set<ui::ControlId> designed;
    for (const auto &entry : design::Places()) designed.insert(entry.first);
    EXPECT_EQ(seen, designed);
}

TEST(FormDescription, ResizeMovesOnlyAlignedControls) {
    const auto &controls = ui::FormControls();
    const std::vector<ui::Rect> places = ui::Arrange({800, 400});
    auto at = [&](ui::ControlId id) { return places[&ui::FormControl(id) - controls.data()]; };
    EXPECT_EQ(at(ui::ControlId::Panel5), (ui::Rect{0, 81, 800, 319}));
    EXPECT_EQ(at(ui::ControlId::Panel9), (ui::Rect{1, 1, 520, 317}));
    EXPECT_EQ(at(ui::ControlId::Panel8), (ui::Rect{521, 1, 278, 317}));
    EXPECT_EQ(at(ui::ControlId::Img_Sign), (ui::Rect{1, 25, 276, 291}));
    EXPECT_EQ(at(ui::ControlId::Btn_SignReq), (ui::Rect{522, 32, 119, 23}));
    // Too small for the left pane: nothing gets a negative size.
    for (const ui::Rect &r : ui::Arrange({100, 50})) EXPECT_TRUE(r.width >= 0 && r.height >= 0);
}

// At 144 dpi every length is one and a half times the table's.
TEST(FormDescription, ScaledFromNinetySixDpi) {
    const std::vector<ui::Rect> places =
        ui::Arrange({ui::Scaled(ui::kFormClient.width, 144), ui::Scaled(ui::kFormClient.height, 144)}, 144);
    const auto &controls = ui::FormControls();
    EXPECT_EQ(places[&ui::FormControl(ui::ControlId::Btn_SignReq) - controls.data()], (ui::Rect{783, 48, 179, 35}));
    EXPECT_EQ(places[&ui::FormControl(ui::ControlId::Panel9) - controls.data()], (ui::Rect{2, 2, 780, 245}));
    EXPECT_EQ(ui::Scaled(11, 120), 14);
}

// Where the window opens: its designed place when the whole outer window
// fits the work area, else moved inside it; one that cannot fit keeps its
// top-left corner (the caption and its system menu) inside.
struct PlacementCase {
    const char *name;
    ui::Size outer;
    ui::Rect work;
    int dpi;
    ui::Rect placed;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, InsideTheWorkArea) {
    EXPECT_EQ(ui::PlaceOnScreen(GetParam().outer, GetParam().work, GetParam().dpi), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    ::testing::Values(
        PlacementCase{"FitsAsDesigned", {661, 320}, {0, 0, 1280, 800}, 96, {367, 306, 661, 320}},
        PlacementCase{"ExactlyToTheEdges", {913, 494}, {0, 0, 1280, 800}, 96, {367, 306, 913, 494}},
        PlacementCase{"SmallScreen", {661, 320}, {0, 0, 800, 600}, 96, {139, 280, 661, 320}},
        PlacementCase{"SlightlyTooNarrowAndShort", {661, 320}, {0, 0, 1024, 600}, 96, {363, 280, 661, 320}},
        PlacementCase{"TaskbarAtTheLeftAndTop", {661, 320}, {400, 350, 1000, 600}, 96, {400, 350, 661, 320}},
        PlacementCase{"ScaledAt120", {822, 348}, {0, 0, 1024, 768}, 120, {202, 383, 822, 348}},
        PlacementCase{"ScaledAt144", {984, 410}, {0, 0, 1280, 800}, 144, {296, 390, 984, 410}},
        PlacementCase{"ScaledAt144Fits", {984, 410}, {0, 0, 1920, 1080}, 144, {551, 459, 984, 410}},
        PlacementCase{"LargerThanTheArea", {984, 410}, {0, 0, 800, 300}, 144, {0, 0, 984, 410}},
        PlacementCase{"SecondMonitorRight", {661, 320}, {1280, 0, 1024, 768}, 96, {1280, 306, 661, 320}}),
    [](const auto &info) { return std::string(info.param.name); });

// The window on a till's screen: laid out at the system's dpi where the
// design scaled so fits the work area with its frame, else at the largest
// dpi at which it does (the frame's own size at that dpi as Windows draws
// it), never smaller than a legible form font.
struct FitCase {
    const char *name;
    int dpi;
    ui::Size frame;
    ui::Rect work;
    int fitted;
};

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, TheWholeWindowInTheWorkArea) {
    const FitCase &c = GetParam();
    const int d = ui::FittingDpi(c.dpi, c.frame, c.work);
    EXPECT_EQ(d, c.fitted);
    const ui::Size outer = {ui::Scaled(645, d) + c.frame.width, ui::Scaled(247, d) + c.frame.height};
    if (d > ui::kSmallestDpi || d == c.dpi) {
        EXPECT_LE(outer.width, c.work.width);
        EXPECT_LE(outer.height, c.work.height);
    }
    // The form's font stays legible: 8 pixels or more.
    EXPECT_GE(ui::Scaled(ui::kFormFontHeight, d), 8);
    // Every control inside its parent and the window at that dpi.
    const std::vector<ui::Rect> places = ui::Arrange({ui::Scaled(645, d), ui::Scaled(247, d)}, d);
    const auto &controls = ui::FormControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::ControlId parent = controls[i].parent;
        const ui::Size room = parent == ui::ControlId::FMain
                                  ? ui::Size{ui::Scaled(645, d), ui::Scaled(247, d)}
                                  : ui::Size{places[&ui::FormControl(parent) - controls.data()].width,
                                             places[&ui::FormControl(parent) - controls.data()].height};
        const ui::Rect &r = places[i];
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left + r.width <= room.width && r.top + r.height <= room.height &&
                    r.width > 0 && r.height > 0)
            << controls[i].name << " at " << d << " dpi";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Fitting,
    ::testing::Values(FitCase{"S640x480At96", 96, {8, 34}, {0, 0, 640, 480}, 94},
                      FitCase{"S640x480At120", 120, {10, 40}, {0, 0, 640, 480}, 93},
                      FitCase{"S640x480At144", 144, {12, 47}, {0, 0, 640, 480}, 93},
                      FitCase{"S640x480At192", 192, {16, 60}, {0, 0, 640, 480}, 92},
                      FitCase{"S800x600At96", 96, {8, 34}, {0, 0, 800, 600}, 96},
                      FitCase{"S800x600At120", 120, {10, 40}, {0, 0, 800, 600}, 117},
                      FitCase{"S800x600At144", 144, {12, 47}, {0, 0, 800, 600}, 117},
                      FitCase{"S800x600At192", 192, {16, 60}, {0, 0, 800, 600}, 116},
                      FitCase{"S1024x768At96", 96, {8, 34}, {0, 0, 1024, 768}, 96},
                      FitCase{"S1024x768At120", 120, {10, 40}, {0, 0, 1024, 768}, 120},
                      FitCase{"S1024x768At144", 144, {12, 47}, {0, 0, 1024, 768}, 144},
                      FitCase{"S1024x768At192", 192, {16, 60}, {0, 0, 1024, 768}, 150},
                      // A taskbar takes its part of the screen.
                      FitCase{"S800x600At96WithATaskbar", 96, {8, 34}, {0, 0, 800, 270}, 91},
                      // Too small for a legible form: the smallest dpi, and the
                      // window keeps its corner in the area (PlaceOnScreen).
                      FitCase{"TooSmall", 96, {8, 34}, {0, 0, 320, 240}, 72}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
