// The [TRAIN] block: its detection at run start, its reading field by field
// (defaults, step rule, routes, the line-7 rule, the messages and the error
// count), the time-history requests, the blocks that cannot run, and the
// one warning of a block that is not analysed.
#include "moving_loads/train_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "moving_loads/train_block_input.h"

namespace ortelan::test {
namespace {

// Lines 1 to 11 of a complete block for a user's train "T1" of two axles
// on girder G1; a case replaces the lines it is about.
std::vector<std::string> complete_block() {
    return {"[TRAIN]", "始点 0.0", "終点 0.0", "刻み 0.5",     "間隔 0.0",      "両数 1 20",
            "経路 G1", "列車 T1",  "軸数 2",   "後続 0.0 0.0", "軸 10.0 100.0", "軸 30.0 120.0"};
}

std::vector<std::string> with_lines(std::vector<std::pair<std::size_t, std::string>> replaced, std::size_t keep = 12) {
    std::vector<std::string> lines = complete_block();
    for (auto& [at, text] : replaced) lines[at] = std::move(text);
    lines.resize(keep);
    return lines;
}

// ---------------------------------------------------------------- detection

struct DetectionCase {
    const char* name;
    std::string text;
    bool header_found;
    int result;
};

std::string eight_lines(const std::string& header, const std::string& line8) {
    return joined_lines(
               {"TITLE", "[COORDINATE]", "[END]", header, "a 0", "b 0", "c 0.5", "d 0", "e 1 20", "f G1", "g T1"}) +
           line8;
}

class TrainBlockDetectionCases : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(TrainBlockDetectionCases, FindsTheHeaderAndTheAxleCountOfLineEight) {
    const DetectionCase& k = GetParam();
    TrainInputFiles f(k.text);
    const TrainBlockDetection d = detect_train_block(f.input);
    EXPECT_EQ(d.header_found, k.header_found);
    EXPECT_EQ(d.result, k.result);
    // The input stays open for the readers that follow.
    std::string line;
    EXPECT_TRUE(f.input.is_open());
    EXPECT_TRUE(f.input.rewind());
    EXPECT_EQ(f.input.read_line(line), ReadLine::Ok);
    EXPECT_EQ(line, "TITLE");
}

INSTANTIATE_TEST_SUITE_P(Inputs, TrainBlockDetectionCases,
                         ::testing::Values(DetectionCase{"UpperCase", eight_lines("[TRAIN]", "軸数 4\n"), true, 1},
                                           DetectionCase{"LowerCase", eight_lines("[train]", "軸数 4\n"), true, 1},
                                           DetectionCase{"IndentedHeader", eight_lines(" [TRAIN]", "軸数 4\n"), false,
                                                         0},
                                           DetectionCase{"OtherBlock", eight_lines("[TRAX]", "軸数 4\n"), false, 0},
                                           DetectionCase{"MixedCase", eight_lines("[Train]", "軸数 4\n"), false, 0},
                                           DetectionCase{"SevenLines", eight_lines("[TRAIN]", ""), true, 0},
                                           DetectionCase{"RealCount", eight_lines("[TRAIN]", "軸数 4.0\n"), true, 0},
                                           DetectionCase{"LabelOnly", eight_lines("[TRAIN]", "軸数\n"), true, 0},
                                           // Line 7 holding only its label: the name is line 8
                                           // for the detection, which does not read it as the
                                           // reader does.
                                           DetectionCase{"NameOnLineEight",
                                                         joined_lines({"TITLE", "[TRAIN]", "a 0", "b 0", "c 0.5", "d 0",
                                                                       "e 1 20", "f G1", "g", "K-15"}),
                                                         true, 0},
                                           DetectionCase{"NoBlock", "TITLE\n[COORDINATE]\n[END]\n", false, 0}),
                         [](const ::testing::TestParamInfo<DetectionCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- reader

// What one reading gives; `message` is the current line its message shows
// (none when there is no message).
struct ReaderCase {
    const char* name;
    std::vector<std::string> lines;
    double step = 0.5;
    bool forward = true;
    double offset = 0.0;
    std::int32_t cars_min = 1, cars_max = 20;
    std::int32_t route_1 = -1, route_2 = 0;
    std::string train_name = "T1";
    std::int32_t axle_count = 2;
    std::vector<double> spacing{10.0, 30.0};
    std::vector<double> loads{100.0, 120.0};
    double gap = 0.0, trailing_load = 0.0;
    TrainBlockState state = TrainBlockState::OptionalLines;
    bool analyse = true;
    std::string reason;
    std::optional<std::string> message;
    std::int32_t counted = 0;
};

// The complete block with the lines `replaced`, cut after `keep` lines,
// whose reading gives the complete block's fields but those `change` sets.
ReaderCase field_case(const char* name, std::vector<std::pair<std::size_t, std::string>> replaced,
                      const std::function<void(ReaderCase&)>& change = {}, std::size_t keep = 12) {
    ReaderCase k;
    k.name = name;
    k.lines = with_lines(std::move(replaced), keep);
    if (change) change(k);
    return k;
}

ReaderCase refused(ReaderCase k, TrainBlockState state, std::string reason, std::string message, int counted) {
    k.state = state;
    k.analyse = false;
    k.reason = std::move(reason);
    k.message = std::move(message);
    k.counted = counted;
    if (state == TrainBlockState::MandatoryLines) {  // no train name read
        k.train_name = "";
        k.axle_count = 0;
        k.spacing = k.loads = {0.0, 0.0};
    }
    return k;
}

std::vector<ReaderCase> reader_cases() {
    const TrainBlockState mandatory_lines = TrainBlockState::MandatoryLines;
    const TrainBlockState optional_lines = TrainBlockState::OptionalLines;
    const std::string unreadable = "the block could not be read";
    return {
        field_case("CompleteBlock", {}),
        field_case("TinyNegativeStepGoesForward", {{3, "刻み -0.0005"}}, [](ReaderCase& k) { k.step = 0.001; }),
        field_case("NegativeStepGoesBackward", {{3, "刻み -0.5"}}, [](ReaderCase& k) { k.forward = false; }),
        field_case("ZeroStep", {{3, "刻み 0"}}, [](ReaderCase& k) { k.step = 0.001; }),
        field_case("LargeNegativeStep", {{3, "刻み -2.0"}},
                   [](ReaderCase& k) {
                       k.step = 2.0;
                       k.forward = false;
                   }),
        // Values that do not parse keep their defaults.
        field_case("UnparsableValuesKeepDefaults", {{3, "刻み abc"}, {4, "間隔"}, {5, "両数 x"}},
                   [](ReaderCase& k) { k.step = 0.001; }),
        // Nor do values that are not finite numbers.
        field_case("NaNStepAndOffsetKeepDefaults", {{3, "刻み nan"}, {4, "間隔 nan"}},
                   [](ReaderCase& k) { k.step = 0.001; }),
        field_case("InfiniteStepAndOffsetKeepDefaults", {{3, "刻み -inf"}, {4, "間隔 inf"}},
                   [](ReaderCase& k) { k.step = 0.001; }),
        field_case("OffsetAndOneCarCount", {{4, "間隔 3.0"}, {5, "両数 3"}},
                   [](ReaderCase& k) {
                       k.offset = 3.0;
                       k.cars_min = 3;
                   }),
        field_case("BothCarCounts", {{5, "両数,2,7"}},
                   [](ReaderCase& k) {
                       k.cars_min = 2;
                       k.cars_max = 7;
                   }),
        field_case("GirderAndZero", {{6, "経路 G1 0"}}),
        field_case("DeckLine", {{6, "経路 CL"}}, [](ReaderCase& k) { k.route_1 = 3; }),
        field_case("GirderBeforeDeckLine", {{6, "経路 G2"}}, [](ReaderCase& k) { k.route_1 = -2; }),
        field_case("TwoRoutes", {{6, "経路 G1 CL"}}, [](ReaderCase& k) { k.route_2 = 3; }),
        refused(field_case("UnknownSecondRoute", {{6, "経路 G1 XX   "}}, [](ReaderCase& k) { k.route_2 = 0; }),
                mandatory_lines, unreadable, "経路 G1 XX", 0),
        refused(field_case("UnknownRoute", {{6, "経路 XX"}}, [](ReaderCase& k) { k.route_1 = 0; }), mandatory_lines,
                unreadable, "経路 XX", 0),
        refused(field_case("NoRouteName", {{6, "経路"}}, [](ReaderCase& k) { k.route_1 = 0; }), mandatory_lines,
                unreadable, "経路", 1),
        // Line 7 holding only its label: the name is the next line's first
        // item, and the axle count the line after.
        field_case("NameOnTheLineAfterLine7", {{7, "列車"}},
                   [](ReaderCase& k) { k.lines.insert(k.lines.begin() + 8, "T1 rest of the line"); }),
        field_case("NameCutOnACharacterBoundary", {{7, "列車 ABCDEFGHIJKLMNOPQRS字X"}},
                   [](ReaderCase& k) { k.train_name = "ABCDEFGHIJKLMNOPQRS"; }),
        // The end of the file after line 4: the header line is current.
        refused(field_case(
                    "FileEndsAfterLine4", {}, [](ReaderCase& k) { k.route_1 = 0; }, 5),
                mandatory_lines, unreadable, "[TRAIN]", 1),
        refused(field_case("FileEndsBeforeTheName", {{7, "列車"}}, {}, 8), mandatory_lines, unreadable, "経路 G1", 1),
        // From line 8 on a line that does not read ends the block quietly.
        field_case("AxleLineEndsTheBlock", {{11, "軸 30.0 abc"}},
                   [](ReaderCase& k) {
                       k.loads = {100.0, 0.0};
                   }),
        // So does a value that is not a finite number; the values before it
        // are kept.
        field_case("NaNSpacingEndsTheBlock", {{11, "軸 nan 120.0"}},
                   [](ReaderCase& k) {
                       k.spacing = {10.0, 0.0};
                       k.loads = {100.0, 0.0};
                   }),
        field_case("InfiniteLoadEndsTheBlock", {{11, "軸 30.0 inf"}},
                   [](ReaderCase& k) {
                       k.loads = {100.0, 0.0};
                   }),
        // Line 9 ends the block: the gap before the NaN is kept, the axle
        // lines are not read and the standard axles stay.
        field_case("NaNTrailingLoadEndsTheBlock", {{7, "列車 M-16"}, {9, "後続 2.0 nan"}},
                   [](ReaderCase& k) {
                       k.train_name = "M-16";
                       k.spacing = {2.1, 11.7};
                       k.loads = {160.0, 160.0};
                       k.gap = 2.0;
                   }),
        field_case("NextBlockEndsTheAxleLines", {{11, "  [END]"}},
                   [](ReaderCase& k) {
                       k.spacing = {10.0, 0.0};
                       k.loads = {100.0, 0.0};
                   }),
        // A standard train keeps its values where line 8 does not read.
        field_case("StandardTrainWithoutAxleCount", {{7, "列車 M-16"}, {8, "軸数 4.0"}},
                   [](ReaderCase& k) {
                       k.train_name = "M-16";
                       k.axle_count = 4;
                       k.spacing = {2.1, 11.7, 2.1, 4.1};
                       k.loads = {160.0, 160.0, 160.0, 160.0};
                   }),
        // A user's train without axle lines has no axles.
        field_case(
            "NoAxleCount", {},
            [](ReaderCase& k) {
                k.axle_count = 0;
                k.spacing = k.loads = {0.0, 0.0};
                k.analyse = false;
                k.reason = "no axles";
            },
            8),
        field_case("ZeroAxles", {{8, "軸数 0"}},
                   [](ReaderCase& k) {
                       k.axle_count = 0;
                       k.spacing = k.loads = {0.0, 0.0};  // the axle lines are no axles now
                       k.analyse = false;
                       k.reason = "no axles";
                   }),
        // Beyond the axle tables: refused with line 6 as the current line.
        refused(field_case("AxleCountAbove100", {{8, "軸数 101"}},
                           [](ReaderCase& k) {
                               k.axle_count = 101;
                               k.spacing = k.loads = {0.0, 0.0};
                           }),
                optional_lines, "axle count above 100", "経路 G1", 1),
        field_case("Exactly100Axles", {{8, "軸数 100"}}, [](ReaderCase& k) { k.axle_count = 100; }),
        // A car of length 0 cannot be formed into trains.
        refused(field_case(
                    "CarLengthZero", {{8, "軸数 1"}, {10, "軸 0.0 100.0"}},
                    [](ReaderCase& k) {
                        k.axle_count = 1;
                        k.spacing = {0.0};
                        k.loads = {100.0};
                    },
                    11),
                optional_lines, "car length 0 or less", "経路 G1", 1),
        refused(field_case("CarLengthNegative", {{10, "軸 -40.0 100.0"}},
                           [](ReaderCase& k) {
                               k.spacing = {-40.0, 30.0};
                           }),
                optional_lines, "car length 0 or less", "経路 G1", 1),
    };
}

class TrainBlockReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(TrainBlockReaderCases, ReadsEveryFieldAndDecides) {
    const ReaderCase& k = GetParam();
    Model m;
    name_train_model(m);
    TrainInputFiles f(joined_lines(k.lines));
    std::int32_t errors = 5;
    const TrainBlockReading r = read_train_block(m, f.input, f.chk, errors);
    const TrainDefinition& t = r.train;
    EXPECT_EQ(t.MOVE_STEP, k.step);
    EXPECT_EQ(t.STEP_FORWARD, k.forward);
    EXPECT_EQ(t.POSITION_OFFSET, k.offset);
    EXPECT_EQ(t.CAR_COUNT_MIN, k.cars_min);
    EXPECT_EQ(t.CAR_COUNT_MAX, k.cars_max);
    EXPECT_EQ(t.ROUTE_1, k.route_1);
    EXPECT_EQ(t.ROUTE_2, k.route_2);
    EXPECT_EQ(t.TRAIN_NAME, to_cp932(k.train_name));
    EXPECT_EQ(t.AXLE_COUNT, k.axle_count);
    for (std::size_t i = 0; i < k.spacing.size(); ++i) {
        const auto axle = static_cast<std::int64_t>(i) + 1;
        EXPECT_NEAR(t.AXLE_SPACING(axle), k.spacing[i], 1e-12) << "axle " << axle;
        EXPECT_NEAR(t.AXLE_LOAD(axle), k.loads[i], 1e-12) << "axle " << axle;
    }
    EXPECT_EQ(t.TRAILING_LOAD_GAP, k.gap);
    EXPECT_EQ(t.TRAILING_LOAD, k.trailing_load);
    EXPECT_EQ(r.state, k.state);
    EXPECT_EQ(r.analyse, k.analyse);
    EXPECT_EQ(r.not_analysed_reason, k.reason);
    EXPECT_EQ(errors, 5 + k.counted);
    const std::vector<std::string> chk = f.check_lines();
    if (k.message) {
        EXPECT_EQ(chk, (std::vector<std::string>{"", "  Unknown input in 215.列車荷重[TRAIN] ", "    ", *k.message}));
    } else {
        EXPECT_TRUE(chk.empty()) << chk.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, TrainBlockReaderCases, ::testing::ValuesIn(reader_cases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& i) { return std::string(i.param.name); });

// Every call reads the block afresh: the message and the count come again in
// each stage, and the request tables start empty each time.
TEST(TrainBlockReader, EveryCallReadsTheBlockAfresh) {
    Model m;
    name_train_model(m);
    TrainInputFiles f(joined_lines(with_lines({}, 5)));
    std::int32_t errors = 0;
    for (int stage = 1; stage <= 2; ++stage) EXPECT_FALSE(read_train_block(m, f.input, f.chk, errors).analyse);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(f.check_lines(),
              (std::vector<std::string>{"", "  Unknown input in 215.列車荷重[TRAIN] ", "    ", "[TRAIN]", "",
                                        "  Unknown input in 215.列車荷重[TRAIN] ", "    ", "[TRAIN]"}));
}

// Without a header there is no block: nothing is written, nothing counted.
TEST(TrainBlockReader, InputWithoutTheBlockGivesNoTrainAndNoWarning) {
    Model m;
    name_train_model(m);
    TrainInputFiles f("TITLE\n[COORDINATE]\n[END]\n");
    std::int32_t errors = 0;
    const TrainBlockReading r = read_train_block(m, f.input, f.chk, errors);
    EXPECT_EQ(r.state, TrainBlockState::Searching);
    EXPECT_FALSE(r.analyse);
    EXPECT_TRUE(r.not_analysed_reason.empty());
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(f.check_lines().empty());
}

// ---------------------------------------------------------------- requests

struct RequestCase {
    const char* name;
    std::vector<std::string> lines;  // after the block's line 11
    std::vector<std::int32_t> elements{0, 0, 0};
    std::vector<std::int32_t> displacements{0, 0, 0};
    std::vector<std::int32_t> reactions{0, 0, 0};
    std::vector<std::string> not_found{};  // the reading's requests_not_found, UTF-8
};

class TrainBlockRequestCases : public ::testing::TestWithParam<RequestCase> {};

TEST_P(TrainBlockRequestCases, MarkTheFirstEntityOfTheName) {
    const RequestCase& k = GetParam();
    Model m;
    name_train_model(m);
    std::vector<std::string> lines = complete_block();
    lines.insert(lines.end(), k.lines.begin(), k.lines.end());
    TrainInputFiles f(joined_lines(lines));
    std::int32_t errors = 0;
    const TrainBlockReading r = read_train_block(m, f.input, f.chk, errors);
    ASSERT_TRUE(r.analyse);
    const TrainDefinition& t = r.train;
    ASSERT_EQ(t.TIME_HISTORY_ELEMENT.extent(), 3);
    ASSERT_EQ(t.TIME_HISTORY_NODE.extent(1), 3);
    auto any = [](const std::vector<std::int32_t>& v) { return v != std::vector<std::int32_t>{0, 0, 0} ? 1 : 0; };
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(t.TIME_HISTORY_ELEMENT(i), k.elements[i - 1]) << "element " << i;
        EXPECT_EQ(t.TIME_HISTORY_NODE(i, 1), k.displacements[i - 1]) << "node " << i;
        EXPECT_EQ(t.TIME_HISTORY_NODE(i, 2), k.reactions[i - 1]) << "node " << i;
    }
    EXPECT_EQ(t.TIME_HISTORY_FORCE_WANTED, any(k.elements));
    EXPECT_EQ(t.TIME_HISTORY_DISPLACEMENT_WANTED, any(k.displacements));
    EXPECT_EQ(t.TIME_HISTORY_REACTION_WANTED, any(k.reactions));
    std::vector<std::string> not_found;
    for (const std::string& entity : r.requests_not_found) not_found.push_back(from_cp932(entity));
    EXPECT_EQ(not_found, k.not_found);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(f.check_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TrainBlockRequestCases,
    ::testing::Values(
        RequestCase{"Displacement", {"変位　時刻歴出力 G1-C3"}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        RequestCase{"Reaction", {"反力　時刻歴出力 G1-C1"}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        RequestCase{"EndForces", {"断面力時刻歴出力 B2"}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
        RequestCase{
            "IndentedAndAccumulated",
            {"   変位　時刻歴出力,G1-C1", "変位　時刻歴出力 G1-C3", "変位　時刻歴出力 G1-C3", "反力　時刻歴出力 G1-C3"},
            {0, 0, 0},
            {1, 1, 0},
            {0, 1, 0}},
        // The kind and the keyword as two words: the two blanks the input
        // cleaning makes of a full-width blank, one blank, a comma.
        RequestCase{"TwoBlanksOfTheCleanedFullWidthBlank", {"変位  時刻歴出力 G1-C3"}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        RequestCase{"SeparatedKindsOfEveryEntity",
                    {"断面力  時刻歴出力 B2", "反力 時刻歴出力 G1-C1", "変位,時刻歴出力,G1-C1"},
                    {0, 1, 0},
                    {1, 0, 0},
                    {1, 0, 0}},
        // A second word other than the keyword is no request.
        RequestCase{"SecondWordNotTheKeyword", {"変位  時刻歴 G1-C3", "変位 出力 時刻歴出力"}},
        RequestCase{"UnknownNameAndNoName",
                    {"変位　時刻歴出力 NOPE", "変位　時刻歴出力", "コメント", "反力　時刻歴出力 G1-C1",
                     "断面力  時刻歴出力 B9", "反力  時刻歴出力"},
                    {0, 0, 0},
                    {0, 0, 0},
                    {1, 0, 0},
                    {"node NOPE", "element B9"}},
        RequestCase{"NextBlockEndsTheRequests", {"[END]", "変位　時刻歴出力 G1-C3"}}),
    [](const ::testing::TestParamInfo<RequestCase>& i) { return std::string(i.param.name); });

// A standard train's requests straight after line 8 are lost: the first is
// read as line 9, does not parse and ends the block; the train still runs.
TEST(TrainBlockRequests, RequestsStraightAfterLineEightOfAStandardTrainAreLost) {
    Model m;
    name_train_model(m);
    TrainInputFiles f(joined_lines({"[TRAIN]", "始点 0", "終点 0", "刻み 1", "間隔 0", "両数 1 2", "経路 G1",
                                    "列車 M-16", "軸数 2", "変位　時刻歴出力 G1-C3", "反力　時刻歴出力 G1-C1"}));
    std::int32_t errors = 0;
    const TrainBlockReading r = read_train_block(m, f.input, f.chk, errors);
    EXPECT_TRUE(r.analyse);
    EXPECT_EQ(r.train.AXLE_COUNT, 2);
    EXPECT_EQ(r.train.TIME_HISTORY_DISPLACEMENT_WANTED, 0);
    EXPECT_EQ(r.train.TIME_HISTORY_REACTION_WANTED, 0);
    EXPECT_EQ(r.train.TIME_HISTORY_NODE(2, 1), 0);
    EXPECT_EQ(r.train.TIME_HISTORY_NODE(1, 2), 0);
}

// ---------------------------------------------------------------- warning

TEST(TrainWarningLine, WrittenOnceAndOnStandardErrorWhenAsked) {
    for (const bool to_standard_error : {false, true}) {
        TrainInputFiles f("");
        TrainWarning state;
        ::testing::internal::CaptureStderr();
        warn_train_not_analysed(f.chk, to_standard_error, state, "no axles");
        warn_train_not_analysed(f.chk, to_standard_error, state, "car length 0 or less");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(f.check_lines(),
                  std::vector<std::string>{" Warning in 215.列車荷重[TRAIN] : not analysed (no axles)"});
        EXPECT_EQ(err, to_standard_error ? "Warning in 215.列車荷重[TRAIN] : not analysed (no axles)\n" : "");
        EXPECT_TRUE(state.written);
    }
}

// One line per request not found, written by the first stage only.
TEST(TrainWarningLine, RequestsNotFoundOneLineEachOncePerAnalysis) {
    TrainInputFiles f("");
    TrainWarning state;
    const std::vector<std::string> not_found = {"node NOPE", "element B9"};
    ::testing::internal::CaptureStderr();
    warn_time_history_requests_not_found(f.chk, true, state, not_found);
    warn_time_history_requests_not_found(f.chk, true, state, not_found);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string lead = "Warning in 215.列車荷重[TRAIN] : time history not written (no ";
    EXPECT_EQ(f.check_lines(), (std::vector<std::string>{" " + lead + "node NOPE)", " " + lead + "element B9)"}));
    EXPECT_EQ(err, lead + "node NOPE)\n" + lead + "element B9)\n");
    // The not-analysed warning is a line of its own.
    EXPECT_FALSE(state.written);
}

}  // namespace
}  // namespace ortelan::test
