#include "MessageBoxes.h"

#include "WideText.h"

namespace win32 {
namespace {

void Show(HWND owner, const std::string &utf8Text, UINT icon) {
    MessageBoxW(owner, signpad::WideFromUtf8(utf8Text).c_str(), ProgramTitle().c_str(), MB_OK | icon);
}

} // namespace

std::wstring ProgramTitle() {
    std::wstring name = signpad::ModuleFileName(nullptr);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name;
}

void ShowMessageBox(HWND owner, const std::string &utf8Text) {
    Show(owner, utf8Text, 0);
}

void ReportError(HWND owner, const std::string &utf8Text) {
    Show(owner, utf8Text, MB_ICONERROR);
}

} // namespace win32
