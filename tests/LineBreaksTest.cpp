// Every line break the library or Windows may write (CR LF, a lone CR, a
// lone LF) is one break, whatever it becomes: LF for a console or a Qt
// control, CR LF for a Windows edit control, " / " on one line of a report.
#include "LineBreaks.h"

#include <gtest/gtest.h>

namespace {

TEST(LineBreaks, EachBreakIsOneOfTheGivenKind) {
    const struct {
        const char *in;
        const char *lf;
        const char *crLf;
        const char *slash;
    } cases[] = {
        {"", "", "", ""},
        {"서명오류!!", "서명오류!!", "서명오류!!", "서명오류!!"},
        {"a\r\nb", "a\nb", "a\r\nb", "a / b"},
        {"a\rb", "a\nb", "a\r\nb", "a / b"},
        {"a\nb", "a\nb", "a\r\nb", "a / b"},
        {"a\r\r\nb", "a\n\nb", "a\r\n\r\nb", "a /  / b"},
        {"a\n\rb", "a\n\nb", "a\r\n\r\nb", "a /  / b"},
        {"a\r\n", "a\n", "a\r\n", "a / "},
        {"\r", "\n", "\r\n", " / "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(signpad::WithLineBreaks(c.in, "\n"), c.lf) << c.in;
        EXPECT_EQ(signpad::WithLineBreaks(c.in, "\r\n"), c.crLf) << c.in;
        EXPECT_EQ(signpad::WithLineBreaks(c.in, " / "), c.slash) << c.in;
    }
}

} // namespace
