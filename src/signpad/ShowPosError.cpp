#include "USignPad.h"

#include "MessageBox.h"

namespace signpad {

const char *PosErrorText(int32_t code) {
    static const char *const kTexts[] = {
        "기타오류!",                                 // 0
        "서명이 취소되었습니다!!",                   // 1
        "전용선 연결 안됨",                          // 2
        "통신 에러(데이터오류)",                     // 3
        "회선 장애(TCP/IP)",                         // 4
        "기타오류!",                                 // 5
        "부가 장비 사용 여부 확인",                  // 6
        "PinPad 입력 및 수표 조회기 Reading Time Out", // 7
        "회선 장애(PORT Open Error)",                // 8
        "장치연결 안됨",                             // 9
        "장치데이터 오류",                           // 10
        "데이터 포맷 에러",                          // 11
        "기타오류!",                                 // 12
        "기타오류!",                                 // 13
        "기타오류!",                                 // 14
        "일반 가맹점에서 캐쉬백 거래 요청 시 에러",  // 15
    };
    if (code < 0 || code > 15) return "기타오류!";
    return kTexts[code];
}

void ShowPosError(const std::string &prefix, int32_t code) {
    if (code == kPosCancelled) {
        ShowMessage(PosErrorText(code));
        return;
    }
    ShowMessage(prefix + "\r\n" + PosErrorText(code));
}

} // namespace signpad
