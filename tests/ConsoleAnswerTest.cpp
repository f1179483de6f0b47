// The console's answer to a command line, over its library with the
// recording fake in the pad library's place: one row a command line, its
// status, the command it was recognised as, and what it says (the JSON's
// message with --json, else standard error less the usage after it).
#include "Answer.h"

#include "Arguments.h"
#include "FakeZelkpos.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Row {
    std::vector<std::string> args;
    int status;
    std::optional<std::string> command; // the JSON's command; none for text
    std::string said;
    std::vector<int32_t> results = {};  // the library's answers, in order
};

// The arguments as a test's name may carry them: what CTest and CMake would
// read as their own (quotes, brackets, ';', '$', '\\', bytes outside ASCII) as '_'.
std::string Shown(const std::vector<std::string> &args) {
    std::string shown;
    for (const std::string &arg : args) {
        shown += shown.empty() ? "" : " ";
        for (const char c : arg) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '-' || c == '=' || c == '.' || c == ',';
            shown += plain ? c : '_';
        }
    }
    return shown;
}

void PrintTo(const Row &row, std::ostream *os) {
    *os << Shown(row.args);
}

struct Args {
    std::vector<std::string> words;
};

void PrintTo(const Args &args, std::ostream *os) {
    *os << Shown(args.words);
}

// The message in JSON, or standard error without the usage that follows a
// usage error and without its last line break.
std::string Said(const Answer &answer, bool json, std::optional<std::string> &command) {
    if (json) {
        const auto object = nlohmann::json::parse(answer.out);
        command = object["command"].is_null() ? "null" : object["command"].get<std::string>();
        return object["message"].is_null() ? "null" : object["message"].get<std::string>();
    }
    std::string err = answer.err;
    if (const std::size_t usage = err.find("\n사용법:\n"); usage != std::string::npos) err.erase(usage + 1);
    if (!err.empty() && err.back() == '\n') err.pop_back();
    return err;
}

// In a folder of its own: a signature makes its directory in the current one.
class ConsoleAnswerTest : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        fake::Reset();
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() /
                  ("console-answer-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

const std::string kUsage = "사용법:\n";

TEST_P(ConsoleAnswerTest, SaysWhatTheCommandLineGot) {
    const Row &row = GetParam();
    for (int32_t result : row.results) fake::Script(result);
    const Answer answer = AnswerFor(row.args);
    EXPECT_EQ(answer.status, row.status);
    const bool json = row.command.has_value();
    std::optional<std::string> command;
    EXPECT_EQ(Said(answer, json, command), row.said);
    if (json) {
        EXPECT_EQ(command, row.command);
        EXPECT_EQ(answer.err, "") << "with --json, standard error stays empty";
    }
    if (row.status == 2) {
        // A usage error sends nothing; as text it is followed by the usage,
        // and nothing goes to standard output.
        EXPECT_TRUE(fake::Calls().empty());
        if (!json) {
            EXPECT_EQ(answer.out, "");
            EXPECT_NE(answer.err.find("\n" + kUsage), std::string::npos);
        }
    }
}

// Usage errors as text: the reason, then the usage, on standard error.
INSTANTIATE_TEST_SUITE_P(UsageErrors, ConsoleAnswerTest, testing::Values(
    Row{{}, 2, {}, "signpad: 명령이 없습니다"},
    Row{{"bogus"}, 2, {}, "signpad: 'bogus': 알 수 없는 명령입니다"},
    Row{{"init", "1", "2"}, 2, {}, "signpad: '2': 남는 인자입니다"},
    Row{{"sign"}, 2, {}, "signpad: 필요한 인자가 없습니다: AMOUNT"},
    Row{{"sign", "--port", "3"}, 2, {}, "signpad: 필요한 인자가 없습니다: AMOUNT"},
    Row{{"record"}, 2, {}, "signpad: 명령이 없습니다"},
    Row{{"record", "sign"}, 2, {}, "signpad: 필요한 인자가 없습니다: AMOUNT"},
    Row{{"sign", "--port"}, 2, {}, "signpad: '--port': 값이 없습니다"},
    Row{{"init", "--bogus"}, 2, {}, "signpad: '--bogus': 알 수 없는 옵션입니다"},
    Row{{"init", "--port", "3"}, 2, {}, "signpad: '--port': 알 수 없는 옵션입니다"},
    Row{{"sign", "-x", "1004"}, 2, {}, "signpad: '-x': 알 수 없는 옵션입니다"},
    Row{{"sign", "-5"}, 2, {}, "signpad: '-5': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"init", "-3"}, 2, {}, "signpad: '-3': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"sign", "--port", "-3", "1004"}, 2, {}, "signpad: '-3': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"sign", "--port=-3", "1004"}, 2, {}, "signpad: '--port': '-'로 시작하는 포트는 보낼 수 없습니다"},
    Row{{"sign", "-"}, 2, {}, "signpad: '-': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"record", "sign", "-5"}, 2, {}, "signpad: '-5': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"-x"}, 2, {}, "signpad: '-x': 알 수 없는 옵션입니다"},
    Row{{"sign", "--port=", "7", "1004"}, 2, {}, "signpad: '--port': 값이 없습니다"},
    Row{{"sign", "--port=", "1004"}, 2, {}, "signpad: '--port': 값이 없습니다"},
    Row{{"sign", "1004", "--port="}, 2, {}, "signpad: '--port': 값이 없습니다"},
    // "--" ends the options and can never be an option's value.
    Row{{"sign", "--port", "--", "1004"}, 2, {}, "signpad: '--port': 값이 없습니다"},
    Row{{"sign", "--port", "--bogus", "1004"}, 2, {}, "signpad: '--port': 값이 없습니다"},
    Row{{"sign", "--port", "3", "--port=4", "1004"}, 2, {}, "signpad: '--port': 한 번만 쓸 수 있습니다"},
    // A second "--" is a value like any word after the first.
    Row{{"sign", "--", "1004", "--"}, 2, {}, "signpad: '--': 남는 인자입니다"},
    Row{{"init", "--json=x"}, 2, {}, "signpad: '--json': 'x'은(는) 쓸 수 없는 값입니다"},
    Row{{"--json=1", "init"}, 2, {}, "signpad: '--json': '1'은(는) 쓸 수 없는 값입니다"},
    Row{{"init", "--json=0"}, 2, {}, "signpad: '--json': '0'은(는) 쓸 수 없는 값입니다"},
    Row{{"sign", "1004", "--json="}, 2, {}, "signpad: '--json': ''은(는) 쓸 수 없는 값입니다"},
    Row{{"--version=1"}, 2, {}, "signpad: '--version': '1'은(는) 쓸 수 없는 값입니다"},
    Row{{"--help=x"}, 2, {}, "signpad: '--help': 'x'은(는) 쓸 수 없는 값입니다"},
    // Arguments named as they were given, spaces and all.
    Row{{"init", "3", "COM 4", "-x y"}, 2, {}, "signpad: 'COM 4', '-x y': 알 수 없는 옵션이나 남는 인자입니다"}));

// Usage errors with --json: one object, the command as far as it was
// recognised, the reason as its message.
INSTANTIATE_TEST_SUITE_P(JsonUsageErrors, ConsoleAnswerTest, testing::Values(
    Row{{"sign", "--json"}, 2, "sign", "필요한 인자가 없습니다: AMOUNT"},
    Row{{"--json", "init", "1", "2"}, 2, "init", "'2': 남는 인자입니다"},
    Row{{"sign", "--json", "1", "2", "3"}, 2, "sign", "'2', '3': 남는 인자입니다"},
    Row{{"sign", "--json", "--port", "3", "--port", "4", "1004"}, 2, "sign", "'--port': 한 번만 쓸 수 있습니다"},
    Row{{"sign", "--json", "1004", "--port"}, 2, "sign", "'--port': 값이 없습니다"},
    Row{{"--json", "init", "--bogus"}, 2, "init", "'--bogus': 알 수 없는 옵션입니다"},
    Row{{"--json", "sign", "--bogus", "1", "2"}, 2, "sign", "'--bogus', '2': 알 수 없는 옵션이나 남는 인자입니다"},
    Row{{"record", "sign", "--json"}, 2, "record sign", "필요한 인자가 없습니다: AMOUNT"},
    Row{{"record", "--json", "sign", "1", "2"}, 2, "record sign", "'2': 남는 인자입니다"},
    Row{{"--json", "sign", "-5"}, 2, "sign", "'-5': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"--json", "sign", "-", "-", "-5", "-6"}, 2, "sign", "'-': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"--json", "sign", "--", "-5", "-6"}, 2, "sign", "'-6': 남는 인자입니다"},
    Row{{"--json", "record", "sign", "---x"}, 2, "record sign", "'---x': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"--json", "init", "-"}, 2, "init", "'-': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"--json", "sign", "--port=-3", "1004"}, 2, "sign", "'--port': '-'로 시작하는 포트는 보낼 수 없습니다"},
    Row{{"--json", "sign", "--port", "-5", "1004"}, 2, "sign", "'-5': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    Row{{"--json"}, 2, "null", "명령이 없습니다"},
    Row{{"--json", "bogus"}, 2, "null", "'bogus': 알 수 없는 명령입니다"},
    Row{{"--json", "sing", "1004"}, 2, "null", "'sing': 알 수 없는 명령입니다"},
    Row{{"--json", "record", "sing", "1004"}, 2, "null", "'sing': 알 수 없는 명령입니다"},
    Row{{"1004", "--json"}, 2, "null", "'1004': 알 수 없는 명령입니다"},
    Row{{"--json", "record"}, 2, "null", "명령이 없습니다"},
    Row{{"--json", "-x"}, 2, "null", "'-x': 알 수 없는 옵션입니다"},
    Row{{"--json", "--", "init"}, 2, "null", "명령이 없습니다"},
    Row{{"--json", "sign", "--port=", "7", "1004"}, 2, "sign", "'--port': 값이 없습니다"},
    Row{{"--json", "sign", "--port=", "1004"}, 2, "sign", "'--port': 값이 없습니다"},
    Row{{"--json", "sign", "1004", "--port="}, 2, "sign", "'--port': 값이 없습니다"},
    Row{{"--json", "sign", "--port", "--", "1004"}, 2, "sign", "'--port': 값이 없습니다"},
    Row{{"--json", "sign", "--port", "--", "--port"}, 2, "sign", "'--port': 값이 없습니다"},
    Row{{"--json", "sign", "--", "1004", "--"}, 2, "sign", "'--': 남는 인자입니다"},
    Row{{"--json", "init", "--json=1"}, 2, "init", "'--json': '1'은(는) 쓸 수 없는 값입니다"},
    Row{{"--json", "--json=0", "init"}, 2, "init", "'--json': '0'은(는) 쓸 수 없는 값입니다"},
    Row{{"--json", "sign", "1004", "--json=true"}, 2, "sign", "'--json': 'true'은(는) 쓸 수 없는 값입니다"},
    Row{{"--json", "init", "--json="}, 2, "init", "'--json': ''은(는) 쓸 수 없는 값입니다"},
    Row{{"--json", "init", "1", "--", "2"}, 2, "init", "'2': 남는 인자입니다"},
    Row{{"init", "--json", "3", "COM 4", "x"}, 2, "init", "'COM 4', 'x': 남는 인자입니다"},
    // Bytes that are not UTF-8 show as U+FFFD, one for each byte.
    Row{{"--json", "init", "1", "a\xFF\xFE" "b"}, 2, "init", "'a\uFFFD\uFFFDb': 남는 인자입니다"}));

// Commands run against the library: the operator's messages, the status.
INSTANTIATE_TEST_SUITE_P(Outcomes, ConsoleAnswerTest, testing::Values(
    Row{{"init"}, 0, {}, "초기화 성공"},
    Row{{"init"}, 0, {}, "초기화 성공", {5}},
    Row{{"init"}, 1, {}, "초기화 오류!!\n기타오류!", {-1}},
    Row{{"--json", "init"}, 0, "init", "초기화 성공"},
    Row{{"sign", "--port", "4", "1004"}, 1, {}, "서명이 취소되었습니다!!", {0, 1}},
    Row{{"sign", "--json", "1004"}, 1, "sign", "초기화 오류!!\r\n기타오류!", {-1}},
    Row{{"sign", "--json", "1004"}, 1, "sign", "서명오류!!\r\n전용선 연결 안됨", {0, 2}},
    Row{{"record", "sign", "10\x1c" "04"}, 1, {}, "서명오류!!\n[요청금액] 제어문자(FS, CR, LF 등)는 보낼 수 없습니다"},
    Row{{"record", "sign", "--json", "1\x1c" "0"}, 1, "record sign",
        "서명오류!!\r\n[요청금액] 제어문자(FS, CR, LF 등)는 보낼 수 없습니다"},
    // After "--" every word is a value, one spelled as an option too.
    Row{{"--json", "record", "sign", "--", "--json"}, 0, "record sign", "null"}));

// Help and version, wherever they stand before "--", send nothing and
// print on standard output.
class ConsoleHelpTest : public testing::TestWithParam<Args> {};

TEST_P(ConsoleHelpTest, PrintsTheUsage) {
    fake::Reset();
    const Answer answer = AnswerFor(GetParam().words);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.out.rfind(kUsage, 0), 0u) << answer.out;
    EXPECT_EQ(answer.err, "");
    EXPECT_TRUE(fake::Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Help, ConsoleHelpTest, testing::Values(
    Args{{"--help"}}, Args{{"-h"}}, Args{{"sign", "-h"}}, Args{{"init", "-h"}}, Args{{"sign", "--port", "-h"}},
    Args{{"sign", "1004", "--help"}}, Args{{"record", "sign", "-h"}}, Args{{"--json", "init", "--help"}},
    Args{{"bogus", "--help=x", "-h"}}));

TEST(ConsoleVersionTest, NamesTheVersionWhereverItStands) {
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--version"},
                                                 std::vector<std::string>{"sign", "--version", "1004"},
                                                 std::vector<std::string>{"--json", "sign", "--version"}}) {
        fake::Reset();
        const Answer answer = AnswerFor(args);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.out.rfind("signpad " SIGNPAD_VERSION "\nzelkpos: ", 0), 0u) << answer.out;
        EXPECT_TRUE(fake::Calls().empty());
    }
}

// Which words before "--" are options, for both programs: a '-' and a
// letter (or "--" and one); a '-' before a digit, a blank or another '-'
// begins a value.
TEST(Arguments, AnOptionIsADashAndANameAnythingElseAValue) {
    for (const char *option : {"-x", "-h", "--port", "--port=", "--port=-5", "--json=1", "-x y", "--bogus", "-한"})
        EXPECT_TRUE(IsOptionWord(option)) << option;
    for (const char *value : {"-", "--", "-5", "-5x", "---x", "- x", "-\t", "", "x", "5", "한"})
        EXPECT_FALSE(IsOptionWord(value)) << value;
}

// The doctor's grammar: flags only, and one PORT.
TEST(Arguments, TheDoctorsCommandLineIsReadByTheSameRules) {
    const Grammar doctor{{"--init", "--json", "--no-port-open", "--help"}, {}, {"PORT"}, 0};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> values;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"--json", "--init", "7"}, {"7"}, ""},
        {{"--json", "--", "-3"}, {"-3"}, ""},
        {{"--json", "--", "3", "4"}, {"3"}, "'4': 남는 인자입니다"},
        {{"--no-port-open", "--", "--", "3"}, {"--"}, "'3': 남는 인자입니다"},
        {{"7", "--bogus"}, {"7"}, "'--bogus': 알 수 없는 옵션입니다"},
        {{"--no-port-open=1", "7"}, {"7"}, "'--no-port-open': '1'은(는) 쓸 수 없는 값입니다"},
        {{"-3"}, {"-3"}, "'-3': '-'로 시작하는 값은 -- 뒤에 씁니다"},
    };
    for (const Case &c : cases) {
        const Reading reading = ReadArguments(doctor, c.args);
        EXPECT_EQ(reading.values, c.values) << Shown(c.args);
        EXPECT_EQ(reading.error, c.error) << Shown(c.args);
    }
    EXPECT_EQ(ReadArguments(doctor, {"--init", "--json", "--json"}).flags,
              (std::map<std::string, int>{{"--init", 1}, {"--json", 2}}));
}

// What a library that ends the program leaves: never success, and the
// command's JSON still one object.
TEST(ConsoleLibraryExitTest, IsNeverSuccess) {
    const Answer loading = AnswerForLibraryExit({"--json", "sign", "1004"}, 0, nullptr);
    EXPECT_EQ(loading.status, kLibraryEnded);
    const auto object = nlohmann::json::parse(loading.out);
    EXPECT_EQ(object["command"], "sign");
    EXPECT_EQ(object["ok"], false);
    EXPECT_EQ(object["transaction"], nullptr);

    Outcome progress;
    progress.transaction = 232;
    progress.signData = "sign data";
    const Answer during = AnswerForLibraryExit({"sign", "1004"}, 0, &progress);
    EXPECT_EQ(during.status, kLibraryEnded);
    EXPECT_EQ(during.out, "") << "what a command got to is not its output";
    EXPECT_EQ(during.err, "signpad: 사인패드 라이브러리가 명령 도중에 프로그램을 끝냈습니다 (종료 상태 0): 명령은 끝나지 않았습니다\n");
}

} // namespace
