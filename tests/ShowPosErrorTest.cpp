#include "LinkFixture.h"

#include "USignPad.h"

#include <climits>

namespace {

struct ErrorCase {
    int32_t code;
    const char *text;
};

class ShowPosErrorTest : public LinkTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ShowPosErrorTest, HeadlineThenTheCodesText) {
    signpad::ShowPosError("서명오류!!", GetParam().code);
    signpad::ShowPosError("초기화 오류!!", GetParam().code);
    const std::string text = GetParam().text;
    EXPECT_EQ(messages_, (std::vector<std::string>{"서명오류!!\r\n" + text, "초기화 오류!!\r\n" + text}));
}

INSTANTIATE_TEST_SUITE_P(Codes, ShowPosErrorTest,
    ::testing::Values(
        ErrorCase{INT32_MIN, "기타오류!"},
        ErrorCase{-1, "기타오류!"},
        ErrorCase{0, "기타오류!"},
        ErrorCase{2, "전용선 연결 안됨"},
        ErrorCase{3, "통신 에러(데이터오류)"},
        ErrorCase{4, "회선 장애(TCP/IP)"},
        ErrorCase{5, "기타오류!"},
        ErrorCase{6, "부가 장비 사용 여부 확인"},
        ErrorCase{7, "PinPad 입력 및 수표 조회기 Reading Time Out"},
        ErrorCase{8, "회선 장애(PORT Open Error)"},
        ErrorCase{9, "장치연결 안됨"},
        ErrorCase{10, "장치데이터 오류"},
        ErrorCase{11, "데이터 포맷 에러"},
        ErrorCase{12, "기타오류!"},
        ErrorCase{13, "기타오류!"},
        ErrorCase{14, "기타오류!"},
        ErrorCase{15, "일반 가맹점에서 캐쉬백 거래 요청 시 에러"},
        ErrorCase{16, "기타오류!"},
        ErrorCase{INT32_MAX, "기타오류!"}),
    [](const auto &info) { return ResultName(info.param.code); });

TEST_F(LinkTest, CancelShowsOnlyTheCancelText) {
    signpad::ShowPosError("서명오류!!", 1);
    signpad::ShowPosError("초기화 오류!!", 1);
    EXPECT_EQ(messages_, (std::vector<std::string>{"서명이 취소되었습니다!!", "서명이 취소되었습니다!!"}));
}

} // namespace
