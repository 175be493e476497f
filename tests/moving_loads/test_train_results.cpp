// The load cases a train analysis appends, its progress texts and its CSV
// files: names and positions per layout, names cut on a character boundary,
// the records of the extremes and time-history files byte for byte, and the
// ends of the run when a file cannot be opened or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "moving_loads/train_results.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

using test::sj;

std::unique_ptr<Model> make_case_table(std::int32_t nc0) {
    auto m = std::make_unique<Model>();
    test::size_model_tables(*m, {.nodes = 3, .elements = 2});
    for (std::int32_t k = 1; k <= nc0; ++k) {
        m->CASE_NAME(k) = "USER" + std::to_string(k);
        m->CASE_OUTPUT_ORDER(k) = nc0 + 1 - k;
    }
    m->NUMBER_CASE_NAME = nc0;
    return m;
}

struct NamesCase {
    const char* title;
    const char* train;
    TrainLayout layout;
    std::int32_t car_min, car_max;
    std::vector<std::string> names;  // UTF-8, as stored after trimming
};

TEST(TrainCaseNames, AppendedAfterTheTableInTheLayoutsOrder) {
    const std::vector<NamesCase> cases = {
        {"A, 1 to 3 cars",
         "M-16",
         TrainLayout::A,
         1,
         3,
         {"M-16編成1両最大", "M-16編成1両最小", "M-16編成2両最大", "M-16編成2両最小", "M-16編成3両最大",
          "M-16編成3両最小", "M-16-最大", "M-16-最小"}},
        {"B, both directions",
         "K-15",
         TrainLayout::B,
         2,
         2,
         {"K-15始終方向最大", "K-15始終方向最小", "K-15終始方向最大", "K-15終始方向最小", "K-15-最大", "K-15-最小"}},
        {"C, 10 and 11 cars",
         "P",
         TrainLayout::C,
         10,
         11,
         {"P同向10両最大", "P同向10両最小", "P異向10両最大", "P異向10両最小", "P同向11両最大", "P同向11両最小",
          "P異向11両最大", "P異向11両最小", "P-最大", "P-最小"}},
        // 17 bytes of name, then 編成: the cut at 20 would split 成.
        {"long name cut",
         "ABCDEFGHIJKLMNOPQ   ",
         TrainLayout::A,
         1,
         1,
         {"ABCDEFGHIJKLMNOPQ編", "ABCDEFGHIJKLMNOPQ編", "ABCDEFGHIJKLMNOPQ-最", "ABCDEFGHIJKLMNOPQ-最"}},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::int32_t nc0 = 3;
        auto m = make_case_table(nc0);
        const std::int32_t nt = append_train_case_names(*m, c.train, c.layout, c.car_min, c.car_max);
        ASSERT_EQ(nt, nc0 + static_cast<std::int32_t>(c.names.size()));
        EXPECT_EQ(m->NUMBER_CASE_NAME, nc0);
        for (std::int32_t k = 1; k <= nc0; ++k) {
            EXPECT_EQ(m->CASE_NAME(k), "USER" + std::to_string(k));
            EXPECT_EQ(m->CASE_OUTPUT_ORDER(k), nc0 + 1 - k);
        }
        for (std::size_t j = 0; j < c.names.size(); ++j) {
            const std::int32_t pos = nc0 + 1 + static_cast<std::int32_t>(j);
            EXPECT_EQ(m->CASE_NAME(pos).padded(), fit_to_width(sj(c.names[j]), 20)) << "case " << pos;
            EXPECT_EQ(m->CASE_OUTPUT_ORDER(pos), pos);
        }
    }
}

TEST(TrainTexts, ProgressTextsAndFilePaths) {
    EXPECT_EQ(train_progress_text(TrainKind::Reaction, 3), sj("列車荷重(反力の計算)：( 3 両編成の場合)"));
    EXPECT_EQ(train_progress_text(TrainKind::Force, 12), sj("列車荷重(断面力の計算)：( 12 両編成の場合)"));
    EXPECT_EQ(train_kind_text(TrainKind::Displacement), sj("列車荷重(変位の計算)："));

    WorkFileSet files;
    files.RESULTS_FOLDER = "/r/橋_計算結果";
    EXPECT_EQ(train_csv_path(files, sj("橋   "), TrainKind::Force, false),
              std::filesystem::path("/r/橋_計算結果/橋_最大最小時列車位置_曲げ.CSV"));
    EXPECT_EQ(train_csv_path(files, sj("橋"), TrainKind::Displacement, true),
              std::filesystem::path("/r/橋_計算結果/橋_時刻歴出力_変位.CSV"));
}

// Three nodes (G1-C1 fixed in UZ, N2 free but for its rotations, G1-C3 on a
// spring in UX), two elements; one appended formation of layout A after two
// cases of the user.
class TrainCsv : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("bridge", {WF_CHK});
        files.RESULTS_FOLDER = dir.path();
        m = make_case_table(2);
        m->NUMBER_NODE = 3;
        m->NUMBER_ELEMENT = 2;
        const char* nodes[] = {"G1-C1", "N2", "G1-C3"};
        for (std::int32_t n = 1; n <= 3; ++n) m->NODE_NAME(n) = nodes[n - 1];
        m->ELEMENT_NAME(1) = "E1";
        m->ELEMENT_NAME(2) = "E2";
        m->BOUNDARY_CODE(3) = 1;       // G1-C1 UZ
        m->BOUNDARY_CODE(6 + 4) = 1;   // N2 RX only
        m->BOUNDARY_CODE(6 + 6) = 1;   // N2 RZ only
        m->BOUNDARY_CODE(12 + 1) = 3;  // G1-C3 UX spring
        nt = append_train_case_names(*m, "M-16", TrainLayout::A, 1, 1);
        nl = nt - 2;
        nodes_result.resize(3, nt, 6);
        nodes_position.resize(3, nl - 2, 6);
        elements_result.resize(2, nt, 12);
        elements_position.resize(2, nl - 2, 12);
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }
    std::string csv(TrainKind kind, bool history) { return test::read_file_bytes(path(kind, history)); }
    std::filesystem::path path(TrainKind kind, bool history) { return train_csv_path(files, "bridge", kind, history); }

    std::unique_ptr<Model> m;
    std::int32_t nt = 0, nl = 0;
    Cube<double> nodes_result, nodes_position, elements_result, elements_position;
};

std::string crlf(const std::vector<std::string>& utf8_lines) {
    std::string out;
    for (const auto& l : utf8_lines) out += sj(l) + "\r\n";
    return out;
}

const std::string Z = "   0.000000E+00,";

TEST_F(TrainCsv, ExtremesFilesWithoutRequests) {
    // G1-C1: reaction FZ 150 at 10.0 in the maximum case, 0 at 30.0 in the minimum.
    nodes_result(1, 3, 3) = 150.0;
    nodes_position(1, 1, 3) = 10.0;
    nodes_position(1, 2, 3) = 30.0;
    nodes_result(3, 4, 1) = -2.5E-4;  // G1-C3 Fx minimum
    // An earlier run's longer file must not keep its tail.
    test::write_file_bytes(path(TrainKind::Reaction, false), std::string(5000, 'x'));

    TrainCsvFiles out(files, "bridge   ");
    out.write_extremes(*m, TrainKind::Displacement, 2, nl, nodes_result, nodes_position, 0);
    out.write_extremes(*m, TrainKind::Reaction, 2, nl, nodes_result, nodes_position, 0);
    elements_result(2, 3, 5) = 562.5;
    elements_result(2, 3, 11) = -562.5;
    elements_position(2, 1, 5) = 17.5;
    elements_position(2, 1, 11) = 17.5;
    out.write_extremes(*m, TrainKind::Force, 2, nl, elements_result, elements_position, 0);
    out.close();

    const std::string dir_head = "    方向,         FX,         FY,         FZ,         MX,         MY,         MZ,";
    const std::string zeros = Z + Z + Z + Z + Z + Z;
    EXPECT_EQ(csv(TrainKind::Reaction, false), crlf({"荷重=,M-16編成1両最大     ,,,節点=,G1-C1",
                                                     dir_head,
                                                     "    反力," + Z + Z + "   0.150000E+03," + Z + Z + Z,
                                                     "    位置," + Z + Z + "   0.100000E+02," + Z + Z + Z,
                                                     " ",
                                                     "荷重=,M-16編成1両最大     ,,,節点=,G1-C3",
                                                     dir_head,
                                                     "    反力," + zeros,
                                                     "    位置," + zeros,
                                                     " ",
                                                     "荷重=,M-16編成1両最小     ,,,節点=,G1-C1",
                                                     dir_head,
                                                     "    反力," + zeros,
                                                     "    位置," + Z + Z + "   0.300000E+02," + Z + Z + Z,
                                                     " ",
                                                     "荷重=,M-16編成1両最小     ,,,節点=,G1-C3",
                                                     dir_head,
                                                     "    反力,  -0.250000E-03," + Z + Z + Z + Z + Z,
                                                     "    位置," + zeros,
                                                     " "}));

    const std::vector<std::string> disp = test::split_at(csv(TrainKind::Displacement, false), "\r\n");
    ASSERT_EQ(disp.size(), 2u * 3u * 5u);  // every node, both cases
    EXPECT_EQ(disp[5], sj("荷重=,M-16編成1両最大     ,,,節点=,N2"));
    EXPECT_EQ(disp[6], sj("    方向,         UX,         UY,         UZ,        θX,        θY,        θZ,"));
    EXPECT_EQ(disp[7], sj("    変位,") + zeros);

    const std::vector<std::string> force = test::split_at(csv(TrainKind::Force, false), "\r\n");
    ASSERT_EQ(force.size(), 2u * 2u * 7u);
    const std::vector<std::string> e2 = {force.begin() + 7, force.begin() + 14};
    EXPECT_EQ(e2,
              test::split_at(crlf({"荷重=,M-16編成1両最大     ,,,要素=,E2",
                                   "  断面力,         NX,         SY,         SZ,         MX,         MY,          MZ",
                                   "    左端," + Z + Z + Z + Z + "   0.562500E+03," + Z,
                                   "    位置," + Z + Z + Z + Z + "   0.175000E+02," + Z,
                                   "    右端," + Z + Z + Z + Z + "  -0.562500E+03," + Z,
                                   "    位置," + Z + Z + Z + Z + "   0.175000E+02," + Z, " "}),
                             "\r\n"));

    // Only the three extremes files (and the check listing) are there.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"bridge.CHK", "bridge_最大最小時列車位置_反力.CSV",
                                        "bridge_最大最小時列車位置_変位.CSV", "bridge_最大最小時列車位置_曲げ.CSV"}));
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(TrainCsv, TimeHistoryRecords) {
    TrainCsvFiles out(files, "bridge");
    out.open_time_history(TrainKind::Displacement);
    out.write_history_header(TrainKind::Displacement, "N2  ", m->CASE_NAME(3).padded());
    const double uz[6] = {0.0, 0.0, -0.0011458333333, 2.0E-6, 0.0, 0.0};
    out.write_history_row(TrainKind::Displacement, 15.0, uz);
    // Opening the reaction history finishes the displacement history.
    out.open_time_history(TrainKind::Reaction);
    EXPECT_EQ(csv(TrainKind::Displacement, true),
              crlf({"", "節点=N2     荷重=M-16編成1両", "前輪位置,Ux*1000,Uy*1000,Uz*1000,θx*1000,θy*1000,θz*1000", "",
                    "   15.000000,    0.000000,    0.000000,   -1.145833,    0.002000,    0.000000,    0.000000,"}));

    out.write_history_header(TrainKind::Reaction, "G1-C1", sj("M-16編成1両最大"));
    const double fz[6] = {0.0, 0.0, 150.0, 0.0, 0.0, 0.0};
    out.write_history_row(TrainKind::Reaction, 10.0, fz);
    const double wide[6] = {0.0, 0.0, 12345.0, 0.0, 0.0, 0.0};  // 12345.000000 needs 12 columns: fits
    out.write_history_row(TrainKind::Reaction, 10.5, wide);

    out.open_time_history(TrainKind::Force);
    // The name of K-15's second pass; one with a character across the cut;
    // one of four bytes or fewer.
    const std::string cut_name = sj("A編成X");
    out.write_history_header(TrainKind::Force, "E1", sj("K-15終始方向最大"));
    out.write_history_header(TrainKind::Force, "E1", cut_name);
    out.write_history_header(TrainKind::Force, "E1", sj("最大"));
    double forces[12] = {};
    forces[4] = 562.5;
    forces[10] = -12345678.5;  // one byte too wide for F12.3
    out.write_history_row(TrainKind::Force, 17.5, forces);
    out.close();

    EXPECT_EQ(csv(TrainKind::Reaction, true),
              crlf({"", "節点=G1-C1     荷重=M-16編成1両", "前輪位置,Fx,Fy,Fz,Mx,My,Mz", "",
                    "   10.000000,    0.000000,    0.000000,  150.000000,    0.000000,    0.000000,    0.000000,",
                    "   10.500000,    0.000000,    0.000000,12345.000000,    0.000000,    0.000000,    0.000000,"}));
    const std::string columns = "前輪位置,(始端)Nx,Sy,Sz,Tx,My,Mz,(終端)Nx,Sy,Sz,Tx,My,Mz";
    EXPECT_EQ(csv(TrainKind::Force, true),
              crlf({"", "要素=E1     荷重=K-15終始方向", columns, "", "", "要素=E1     荷重=A", columns, "", "",
                    "要素=E1     荷重=", columns, "",
                    "      17.500,       0.000,       0.000,       0.000,       0.000,     562.500,       0.000,"
                    "       0.000,       0.000,       0.000,       0.000,************,       0.000,"}));
}

// A too-wide displacement fills its field with asterisks once scaled.
TEST_F(TrainCsv, ScaledDisplacementTooWideForItsField) {
    TrainCsvFiles out(files, "bridge");
    out.open_time_history(TrainKind::Displacement);
    const double u[6] = {1000.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // 1000000.000000: 14 columns
    out.write_history_row(TrainKind::Displacement, 0.0, u);
    out.close();
    EXPECT_EQ(csv(TrainKind::Displacement, true),
              "    0.000000,************,    0.000000,    0.000000,    0.000000,    0.000000,    0.000000,\r\n");
}

TEST_F(TrainCsv, CancelInTheRetryBoxEndsWithStatus4) {
    TrainCsvFiles out(files, "bridge");
    out.write_extremes(*m, TrainKind::Displacement, 2, nl, nodes_result, nodes_position, 0);
    std::filesystem::create_directory(path(TrainKind::Reaction, false));  // held by something that is no file
    scripted->script_message_answer(MessageAnswer::Cancel);
    EXPECT_EQ(
        exit_status_of([&] { out.write_extremes(*m, TrainKind::Reaction, 2, nl, nodes_result, nodes_position, 0); }),
        EXIT_FILE_ERROR);
    ASSERT_EQ(calls("message_box").size(), 1u);
    const std::string path_text = path(TrainKind::Reaction, false).string();
    EXPECT_EQ(chk_lines(),
              std::vector<std::string>{sj(" Write Error: " + path_text +
                                          " was not written (Cancel in the write-error box); the run ends.")});
    // The displacement file, on the same unit, was finished before the open;
    // nothing was written after the box.
    EXPECT_EQ(test::split_at(csv(TrainKind::Displacement, false), "\r\n").size(), 2u * 3u * 5u);
    EXPECT_TRUE(std::filesystem::is_empty(path(TrainKind::Reaction, false)));
}

// A write that fails (a full disk) removes the file and ends the run as soon
// as the file's last record is written: the extremes at the end of their
// step, the time histories when the step's extremes follow, a history that
// no later step follows at the close.
TEST_F(TrainCsv, FailedWriteRemovesTheFileAndEndsWithStatus4) {
    struct FailureCase {
        const char* title;
        TrainKind kind;
        bool history;
        bool ends_at_extremes;  // else at close()
    };
    const std::vector<FailureCase> cases = {
        {"extremes", TrainKind::Reaction, false, true},
        {"history before its extremes", TrainKind::Displacement, true, true},
        {"history at the close", TrainKind::Force, true, false},
    };
    const double values[12] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0};
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.title);
        {
            TrainCsvFiles out(files, "bridge");
            const std::filesystem::path failing = path(c.kind, c.history);
            // The first record fits, the later ones do not.
            inject_write_failure(failing.filename().string(), 100);
            if (c.history) {
                out.open_time_history(c.kind);
                out.write_history_header(c.kind, "E1", m->CASE_NAME(3).padded());
                for (int q = 0; q < 4; ++q) out.write_history_row(c.kind, 0.5 * q, values);
            }
            if (c.ends_at_extremes) {
                EXPECT_EQ(
                    exit_status_of([&] { out.write_extremes(*m, c.kind, 2, nl, nodes_result, nodes_position, 0); }),
                    EXIT_FILE_ERROR);
                // Nothing after the failing file: the extremes of a failed
                // history are not begun.
                if (c.history) {
                    EXPECT_FALSE(std::filesystem::exists(path(c.kind, false)));
                }
            } else {
                EXPECT_EQ(exit_status_of([&] { out.close(); }), EXIT_FILE_ERROR);
            }
            clear_injected_write_failure();
            EXPECT_FALSE(std::filesystem::exists(failing));
            const auto chk = chk_lines();
            ASSERT_EQ(chk.size(), 1u);
            const std::string head = " Write Error: " + failing.string() + " could not be written completely: ";
            EXPECT_EQ(chk[0].rfind(sj(head), 0), 0u) << chk[0];
            EXPECT_NE(chk[0].find("No space left on device"), std::string::npos) << chk[0];
        }
        files.chk().rewind();
        files.chk().end_file();
    }
}

}  // namespace
}  // namespace ortelan
