#include "LoaderTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// glibc 2.36's LD_DEBUG=libs for `signpad --version`, as LD_DEBUG_OUTPUT
// writes it: another library's search first (its files are not the pad
// library's), then the pad library's through LD_LIBRARY_PATH (a 32-bit file
// passed over), RUNPATH, the cache and the system's directories.
constexpr char kTrace[] =
    "     41:\tfind library=libasan.so.8 [0]; searching\n"
    "     41:\t search path=/opt/sp/bin\t\t(RUNPATH from file /opt/sp/bin/signpad)\n"
    "     41:\t  trying file=/opt/sp/bin/libasan.so.8\n"
    "     41:\t search cache=/etc/ld.so.cache\n"
    "     41:\t  trying file=/lib/x86_64-linux-gnu/libasan.so.8\n"
    "     41:\t\n"
    "     41:\tfind library=libzelkpos.so [0]; searching\n"
    "     41:\t search path=/v/glibc-hwcaps/x86-64-v2:/v:vendor\t\t(LD_LIBRARY_PATH)\n"
    "     41:\t  trying file=/v/glibc-hwcaps/x86-64-v2/libzelkpos.so\n"
    "     41:\t  trying file=/v/libzelkpos.so\n"
    "     41:\t  trying file=vendor/libzelkpos.so\n"
    "     41:\t search path=/opt/sp/bin\t\t(RUNPATH from file /opt/sp/bin/signpad)\n"
    "     41:\t  trying file=/opt/sp/bin/libzelkpos.so\n"
    "     41:\t search cache=/etc/ld.so.cache\n"
    "     41:\t search path=/lib/x86_64-linux-gnu:/usr/lib\t\t(system search path)\n"
    "     41:\t  trying file=/lib/x86_64-linux-gnu/libzelkpos.so\n"
    "     41:\t  trying file=/usr/lib/libzelkpos.so\n"
    "     41:\t\n"
    "     41:\tfind library=libc.so.6 [0]; searching\n"
    "     41:\t search cache=/etc/ld.so.cache\n"
    "     41:\t  trying file=/lib/x86_64-linux-gnu/libc.so.6\n"
    "     41:\t\n"
    "     41:\tcalling init: /lib/x86_64-linux-gnu/libc.so.6\n"
    "     41:\t\n"
    "     41:\tcalling init: /opt/sp/bin/libzelkpos.so\n"
    "     41:\t\n";

TEST(LoaderTrace, ReadsThePadLibrarysSearchAsTheLoaderTellsIt) {
    const doctor::LoaderTrace trace = doctor::ReadLoaderTrace(kTrace, "libzelkpos.so");
    ASSERT_TRUE(trace.searched);
    ASSERT_EQ(trace.searches.size(), 4u);
    EXPECT_EQ(trace.searches[0].place, "LD_LIBRARY_PATH");
    EXPECT_EQ(trace.searches[0].dirs, "/v/glibc-hwcaps/x86-64-v2:/v:vendor");
    EXPECT_EQ(trace.searches[0].tried,
              (std::vector<std::string>{"/v/glibc-hwcaps/x86-64-v2/libzelkpos.so", "/v/libzelkpos.so", "vendor/libzelkpos.so"}));
    EXPECT_EQ(trace.searches[1].place, "RUNPATH");
    EXPECT_EQ(trace.searches[1].origin, "/opt/sp/bin/signpad");
    EXPECT_EQ(trace.searches[2].place, "ld.so.cache");
    EXPECT_EQ(trace.searches[2].dirs, "/etc/ld.so.cache");
    EXPECT_TRUE(trace.searches[2].tried.empty());
    EXPECT_EQ(trace.searches[3].place, "시스템");
    EXPECT_EQ(doctor::LastTried(trace), "/usr/lib/libzelkpos.so");
    EXPECT_EQ(trace.initialised.back(), "/opt/sp/bin/libzelkpos.so");
    EXPECT_FALSE(trace.programInitialised);
}

TEST(LoaderTrace, ALibraryLoadedBeforeAnySearchIsNotSearchedFor) {
    // A preloaded library of the same name: the loader never looks for it.
    const std::string trace = "  7:\tfind library=libc.so.6 [0]; searching\n  7:\t search cache=/etc/ld.so.cache\n"
                              "  7:\t  trying file=/lib/x86_64-linux-gnu/libc.so.6\n  7:\t\n"
                              "  7:\tinitialize program: ./signpad\n";
    const doctor::LoaderTrace read = doctor::ReadLoaderTrace(trace, "libzelkpos.so");
    EXPECT_FALSE(read.searched);
    EXPECT_TRUE(read.searches.empty());
    EXPECT_EQ(doctor::LastTried(read), "");
    EXPECT_TRUE(read.programInitialised);
    // A later search by name (a dlopen by the program) is not its start.
    const doctor::LoaderTrace twice = doctor::ReadLoaderTrace(std::string(kTrace) +
        "     41:\tfind library=libzelkpos.so [0]; searching\n     41:\t search path=/late\t\t(LD_LIBRARY_PATH)\n"
        "     41:\t  trying file=/late/libzelkpos.so\n", "libzelkpos.so");
    EXPECT_EQ(twice.searches.size(), 4u);
}

TEST(LoaderTrace, BindingsAndWhatCannotBind) {
    const doctor::LoaderTrace trace = doctor::ReadLoaderTrace(
        "  9:\tbinding file /opt/sp/bin/signpad [0] to /v/libzelkpos.so [0]: normal symbol `ZELK_POS_TRANS' [ZELK_1]\n"
        "  9:\tbinding file /v/libzelkpos.so [0] to /lib/x86_64-linux-gnu/libc.so.6 [0]: normal symbol `memcpy'\n"
        "  9:\tbinding file broken\n",
        "libzelkpos.so");
    ASSERT_EQ(trace.bindings.size(), 2u);
    EXPECT_EQ(trace.bindings[0].from, "/opt/sp/bin/signpad");
    EXPECT_EQ(trace.bindings[0].to, "/v/libzelkpos.so");
    EXPECT_EQ(trace.bindings[0].symbol, "ZELK_POS_TRANS");
    EXPECT_EQ(trace.bindings[1].symbol, "memcpy");

    const std::vector<doctor::UnboundSymbol> unbound = doctor::ReadUnboundSymbols(
        "\tlibzelkpos.so => /v/libzelkpos.so (0x7f)\n"
        "undefined symbol: ZELK_POS_TRANS\t(/opt/sp/bin/signpad)\n"
        "undefined symbol: vendor_helper\t(/v/libzelkpos.so)\n"
        "undefined symbol: cut short\n");
    ASSERT_EQ(unbound.size(), 2u);
    EXPECT_EQ(unbound[0].symbol, "ZELK_POS_TRANS");
    EXPECT_EQ(unbound[0].object, "/opt/sp/bin/signpad");
    EXPECT_EQ(unbound[1].object, "/v/libzelkpos.so");
}

TEST(LoaderTrace, TheLoadersOwnErrorLine) {
    EXPECT_EQ(doctor::LoaderError("banner\n/opt/sp/bin/signpad: error while loading shared libraries: libzelkpos.so: "
                                  "cannot open shared object file: No such file or directory\n"),
              "libzelkpos.so: cannot open shared object file: No such file or directory");
    EXPECT_EQ(doctor::LoaderError("./signpad: symbol lookup error: ./signpad: undefined symbol: ZELK_POS_TRANS\n"),
              "symbol lookup error: ./signpad: undefined symbol: ZELK_POS_TRANS");
    EXPECT_EQ(doctor::LoaderError("zelkpos banner on standard error\n"), "");
}

// A place of the search is its folders, whether the loader lists the
// subfolders it tries under each (its long form) or not.
TEST(LoaderTrace, APlaceIsItsFoldersInEitherForm) {
    const struct {
        const char *listed, *folders;
    } cases[] = {
        {"/v", "/v"},
        {"/v/glibc-hwcaps/x86-64-v3:/v/glibc-hwcaps/x86-64-v2:/v/tls/x86_64/x86_64:/v/tls/x86_64:/v/tls/x86_64:/v/tls:"
         "/v/x86_64/x86_64:/v/x86_64:/v/x86_64:/v:/w/glibc-hwcaps/x86-64-v2:/w",
         "/v:/w"},
        {"/glibc-hwcaps/x86-64-v2:/", "/"},
        // Folders of the user's own under another stay, as do hardware names without their folder after them.
        {"/v/sub:/v", "/v/sub:/v"},
        {"/v/x86_64:/w", "/v/x86_64:/w"},
        {"/v/glibc-hwcaps:/v", "/v/glibc-hwcaps:/v"},
        {"vendor/glibc-hwcaps/x86-64-v2:vendor", "vendor"},
    };
    for (const auto &c : cases) EXPECT_EQ(doctor::SearchFolders(c.listed), c.folders) << c.listed;
}

// The loader's account and the program's own lines on one standard error.
TEST(LoaderTrace, StandardErrorSharedWithTheProgram) {
    struct Case {
        const char *what;
        long long pid;
        std::string text, trace, program;
    };
    const Case cases[] = {
        {"glibc 2.36 tags in ten places", 4242,
         "      4242:\tcalling init: /v/libzelkpos.so\nzelkpos banner on standard error\n      4242:\t\n",
         "      4242:\tcalling init: /v/libzelkpos.so\n      4242:\t\n", "zelkpos banner on standard error\n"},
        {"older ones in five; a pid of six digits untagged by spaces", 123456,
         "123456:\tcalling init: /v/libzelkpos.so\n", "123456:\tcalling init: /v/libzelkpos.so\n", ""},
        {"a line the program left unfinished, then the loader's", 77,
         "half a li        77:\tcalling init: /v/libzelkpos.so\nne\n", "        77:\tcalling init: /v/libzelkpos.so\n",
         "half a line\n"},
        {"a process the program started: its account is dropped, not the program's", 77,
         "      5077:\tfind library=libc.so.6 [0]; searching\n        78:\t\n        77:\t\n", "        77:\t\n", ""},
        {"the loader's untagged error and what only looks like a tag stay the program's", 77,
         "./signpad: error while loading shared libraries: libzelkpos.so: cannot open\n  77: not a tab\nno end",
         "", "./signpad: error while loading shared libraries: libzelkpos.so: cannot open\n  77: not a tab\nno end"},
    };
    const auto joined = [](const std::vector<std::string> &lines) {
        std::string text;
        for (const std::string &line : lines) text += line + "\n";
        return text;
    };
    for (const Case &c : cases) {
        const doctor::SharedStandardError split = doctor::SplitStandardError(c.text, c.pid);
        EXPECT_EQ(joined(split.trace), c.trace) << c.what;
        EXPECT_EQ(split.program, c.program) << c.what;
    }
    // A folder with a newline in its name, while the loader maps the
    // libraries: the rest of its line, not the program's.
    const doctor::SharedStandardError folder = doctor::SplitStandardError(
        "        77:\tfind library=libzelkpos.so [0]; searching\n"
        "        77:\t search path=/new\nline\t\t(LD_LIBRARY_PATH)\n"
        "        77:\t  trying file=/new\nline/libzelkpos.so\n"
        "./signpad: error while loading shared libraries: libzelkpos.so: cannot open\n"
        "        77:\tcalling init: /lib/libc.so.6\n"
        "banner\n"
        "        77:\tcalling fini: /new\nline/libzelkpos.so [0]\n"
        "        77:\tcalling init: /new\n"
        "not the loader's\n",
        77);
    const doctor::LoaderTrace read = doctor::ReadLoaderTrace(folder.trace, "libzelkpos.so");
    ASSERT_EQ(read.searches.size(), 1u);
    EXPECT_EQ(read.searches[0].dirs, "/new\nline");
    EXPECT_EQ(doctor::LastTried(read), "/new\nline/libzelkpos.so");
    EXPECT_EQ(read.finalised, (std::vector<std::string>{"/new\nline/libzelkpos.so"}));
    EXPECT_EQ(folder.program, "./signpad: error while loading shared libraries: libzelkpos.so: cannot open\nbanner\nnot the loader's\n");

    // What is split off reads as the account it is.
    const doctor::SharedStandardError split = doctor::SplitStandardError(
        "      4242:\tfind library=libzelkpos.so [0]; searching\n"
        "banner       4242:\t search path=/v\t\t(LD_LIBRARY_PATH)\n"
        "      4242:\t  trying file=/v/libzelkpos.so\n",
        4242);
    EXPECT_EQ(doctor::LastTried(doctor::ReadLoaderTrace(split.trace, "libzelkpos.so")), "/v/libzelkpos.so");
    EXPECT_EQ(split.program, "banner");
}

} // namespace
