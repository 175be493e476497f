// File > Print_screen in the built program's window (Qt's offscreen
// platform): the bundled example's stored results in the deformation view,
// printed to the PDF file named by ORTELAN_PRINT_TO.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <memory>

#include "platform/qt/qt_platform.h"
#include "support/pdf_summary.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

namespace fs = std::filesystem;
using test::ProgramOptions;
using test::ProgramRun;
using test::run_program;

TEST(PrintScreen, DeformationViewOfTheExampleIsPrintedToOnePdfPage) {
    test::TempDir dir;
    fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp", dir / "bridge.inp");
    // The results are calculated first on the console; option b shows them.
    const ProgramRun calculation = run_program(dir.path(), {"bridge.inp"});
    ASSERT_EQ(calculation.status, 0) << calculation.output;

    // In the window: File (menu 1) item 3 is chosen once the frame has been
    // shown for the delay, and the frame is closed after the delay once more.
    const fs::path pdf = dir / "view.pdf";
    ProgramOptions window;
    window.environment = {
        {"DISPLAY", ":0"},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"ORTELAN_QT_AUTO_ANSWER", "1"},
        {"ORTELAN_SCREENSHOT", (dir / "frame.png").string()},
        {"ORTELAN_SCREENSHOT_DELAY_MS", "4000"},
        {"ORTELAN_SCREENSHOT_MENU", "1,3"},
        {"ORTELAN_PRINT_TO", pdf.string()},
    };
    const ProgramRun shown = run_program(dir.path(), {"bridge.inp", "b"}, window);
    ASSERT_FALSE(shown.timed_out) << shown.output;
    ASSERT_TRUE(fs::exists(dir / "frame.png")) << shown.output;
    ASSERT_TRUE(fs::exists(pdf)) << shown.output;

    const std::string bytes = test::read_file_bytes(pdf);
    const test::PdfSummary view = test::summarise_pdf(bytes);
    EXPECT_TRUE(view.header);
    EXPECT_EQ(view.pages, 1);
    ASSERT_EQ(view.images.size(), 1u);
    const auto [width, height] = view.images.front();
    EXPECT_GT(width, 200);
    EXPECT_GT(height, 150);
    EXPECT_EQ(view.media_width > view.media_height, width > height);

    // A window of the same size with nothing drawn, printed the same way.
    int argc = 1;
    char arg0[] = "test_app_qt";
    char* argv[] = {arg0, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    QImage empty(width, height, QImage::Format_RGB32);
    empty.fill(Qt::white);
    ASSERT_EQ(print_picture_to_pdf(empty, dir / "empty.pdf"), std::nullopt);
    const std::string empty_bytes = test::read_file_bytes(dir / "empty.pdf");
    EXPECT_EQ(test::summarise_pdf(empty_bytes).pages, 1);
    EXPECT_GT(bytes.size(), empty_bytes.size() + 1000) << "the page holds no drawing";
}

}  // namespace
}  // namespace ortelan
