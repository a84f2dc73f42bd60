// A burst of identical log lines comes out as the first line and one count.
#include "engine/core/log_fold.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using engine::log::Level;
using engine::log::RepeatFolder;
using namespace std::chrono_literals;

namespace {

struct In {
    Level level;
    const char* text;
    std::chrono::milliseconds at;
};

struct FoldCase {
    const char* name;
    std::vector<In> lines;
    bool flushAtEnd;
    std::vector<RepeatFolder::Out> written;
};

const Level E = Level::Error, I = Level::Info;

const FoldCase kCases[] = {
    {"a lone line is written at once", {{E, "Infinite loop", 0ms}}, true, {{E, "Infinite loop"}}},
    {"copies within the second are counted, the count written at the end",
     {{E, "Infinite loop", 0ms}, {E, "Infinite loop", 10ms}, {E, "Infinite loop", 999ms}},
     true,
     {{E, "Infinite loop"}, {E, "Infinite loop (repeated 2 times)"}}},
    {"one copy says so in the singular",
     {{E, "Infinite loop", 0ms}, {E, "Infinite loop", 5ms}},
     true,
     {{E, "Infinite loop"}, {E, "Infinite loop (repeated 1 time)"}}},
    {"a different line brings the count first",
     {{E, "Infinite loop", 0ms}, {E, "Infinite loop", 1ms}, {E, "Infinite loop", 2ms}, {I, "battle over", 3ms}},
     false,
     {{E, "Infinite loop"}, {E, "Infinite loop (repeated 2 times)"}, {I, "battle over"}}},
    {"after the second the line is written again and counts anew",
     {{E, "Infinite loop", 0ms}, {E, "Infinite loop", 500ms}, {E, "Infinite loop", 1000ms}, {E, "Infinite loop", 1200ms}},
     true,
     {{E, "Infinite loop"},
      {E, "Infinite loop (repeated 1 time)"},
      {E, "Infinite loop"},
      {E, "Infinite loop (repeated 1 time)"}}},
    {"a copy after a quiet second is simply written again",
     {{E, "Infinite loop", 0ms}, {E, "Infinite loop", 3000ms}},
     true,
     {{E, "Infinite loop"}, {E, "Infinite loop"}}},
    {"the same text at another level is another line",
     {{E, "no ground", 0ms}, {I, "no ground", 1ms}, {E, "no ground", 2ms}},
     true,
     {{E, "no ground"}, {I, "no ground"}, {E, "no ground"}}},
    {"alternating lines fold nothing",
     {{I, "a", 0ms}, {I, "b", 1ms}, {I, "a", 2ms}, {I, "b", 3ms}},
     true,
     {{I, "a"}, {I, "b"}, {I, "a"}, {I, "b"}}},
    {"an empty line folds like any other",
     {{I, "", 0ms}, {I, "", 1ms}},
     true,
     {{I, ""}, {I, " (repeated 1 time)"}}},
};

class RepeatFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(RepeatFolding, WritesTheFirstAndCountsTheRest) {
    const FoldCase& c = GetParam();
    RepeatFolder folder;
    const RepeatFolder::Clock::time_point t0{};
    std::vector<RepeatFolder::Out> written;
    for (const In& in : c.lines)
        for (auto& out : folder.feed(in.level, in.text, t0 + in.at)) written.push_back(out);
    if (c.flushAtEnd)
        if (auto held = folder.flush()) written.push_back(*held);
    ASSERT_EQ(written.size(), c.written.size()) << c.name;
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].text, c.written[i].text) << c.name << ", line " << i;
        EXPECT_EQ(written[i].level, c.written[i].level) << c.name << ", line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RepeatFolding, testing::ValuesIn(kCases));

TEST(RepeatFolding, ABurstOfAThousandLeavesTwoLines) {
    RepeatFolder folder;
    const RepeatFolder::Clock::time_point t0{};
    size_t written = 0;
    for (int i = 0; i < 1000; ++i) written += folder.feed(E, "Infinite loop", t0 + std::chrono::microseconds(i * 100)).size();
    const auto held = folder.flush();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->text, "Infinite loop (repeated 999 times)");
    EXPECT_EQ(written, 1u);
    EXPECT_FALSE(folder.flush()) << "a count is written once";
}

TEST(RepeatFolding, CapturesSeeEveryLine) {
    engine::log::setConsole(false);
    engine::log::Capture logs;
    for (int i = 0; i < 5; ++i) engine::log::error("the same fault");
    engine::log::flushRepeats();
    engine::log::setConsole(true);
    EXPECT_EQ(logs.count("the same fault"), 5u);
    EXPECT_EQ(logs.count("repeated"), 0u);
}

}  // namespace
