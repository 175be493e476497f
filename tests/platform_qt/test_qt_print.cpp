// Printing the active child window through the Qt backend (Qt's offscreen
// platform): the print dialog answered by the backend's hook, the PDF file of
// ORTELAN_PRINT_TO, and the message boxes of a print that cannot be made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/qt/qt_platform.h"
#include "runtime/cp932.h"
#include "support/pdf_summary.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

namespace fs = std::filesystem;
using test::sj;

// ORTELAN_PRINT_TO for the life of the object.
class PrintTo {
public:
    // The third argument of setenv replaces a value that is already set.
    explicit PrintTo(const std::string& value) { ::setenv("ORTELAN_PRINT_TO", value.c_str(), 1); }
    // The variable is removed, not put back to an earlier value, so two of these objects must not
    // overlap: the end of the inner one would leave the outer one without its value.
    ~PrintTo() { ::unsetenv("ORTELAN_PRINT_TO"); }
};

// The hooks set in SetUp stand in for the person at the screen. They fill boxes and dialogs and
// read dialog_answer at the moment a dialog is asked for, so a test can change the answer between
// two prints on the same platform object.
class QtPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORTELAN_PRINT_TO");
        // Box texts arrive in CP932 and are kept as UTF-8, so that they compare with the literals
        // of this source.
        p.set_message_auto_answer([this](const MessageBoxRequest& box) -> std::optional<MessageAnswer> {
            boxes.push_back(from_cp932(box.text));
            return MessageAnswer::Ok;
        });
        // An empty dialog_answer stands for a cancelled dialog, a path for the file chosen in it.
        p.set_print_dialog_auto_answer([this]() -> std::optional<fs::path> {
            ++dialogs;
            return dialog_answer;
        });
    }

    // A window with a filled red rectangle over its middle.
    void draw_window(int unit) {
        p.open_text_window(unit, "bridge.abd");
        p.write_line(unit, " FILE_INPUT=bridge.abd");
        // With a view of 0 to 100 both ways, the rectangle from 20 to 80 covers the middle and
        // leaves a margin on each side.
        p.set_view_window(unit, 0, 0, 100, 100);
        p.set_colour(unit, make_rgb(255, 0, 0));
        p.rectangle(unit, Fill::Filled, 20, 20, 80, 80);
    }

    // The name has 15 characters and its closing null fills the sixteenth, so a longer name needs
    // a larger array.
    char arg0[16] = "ortelan-solverx";
    // Members are built in the order of declaration and destroyed in reverse, so arg0 and argv
    // must stay above p: QApplication needs its argument strings for as long as it lives.
    char* argv[2] = {arg0, nullptr};
    QtPlatform p{1, argv};
    test::TempDir dir;
    std::vector<std::string> boxes;  // texts of the message boxes, UTF-8
    int dialogs = 0;
    std::optional<fs::path> dialog_answer;
};

TEST_F(QtPrintTest, DialogPrintsTheActiveWindowToTheChosenPdfAndCancelPrintsNothing) {
    const auto user_main = [&] {
        draw_window(1);
        const WindowSize size = p.window_size(1);
        EXPECT_GT(size.pixel_width, size.pixel_height) << "the test wants a window wider than tall";

        dialog_answer = std::nullopt;  // cancelled: nothing is printed, nothing said
        p.print_active_window();
        // The count shows that the dialog was really asked for, so the empty folder comes from the
        // cancel and not from a print that did not start.
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(fs::is_empty(dir.path()));
        EXPECT_TRUE(boxes.empty());

        dialog_answer = dir / "窓.pdf";
        p.print_active_window();
        EXPECT_EQ(dialogs, 2);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        const test::PdfSummary pdf = test::summarise_pdf(test::read_file_bytes(dir / "窓.pdf"));
        EXPECT_TRUE(pdf.header);
        EXPECT_EQ(pdf.pages, 1);
        EXPECT_GT(pdf.media_width, pdf.media_height) << "landscape for a picture wider than tall";
        // The window's own picture, at its own size.
        EXPECT_EQ(pdf.images, (std::vector<std::pair<int, int>>{{size.pixel_width, size.pixel_height}}));
        return 0;
    };
    // The 0 returned by user_main is expected back as the result of run.
    EXPECT_EQ(p.run({}, user_main), 0);
}

TEST_F(QtPrintTest, PrintToNamesAPdfWrittenWithoutTheDialogAndOtherNamesOrFailuresAreToldInABox) {
    const auto user_main = [&] {
        draw_window(1);
        const WindowSize size = p.window_size(1);
        {
            // The inner scope takes the variable away again before the results are checked.
            PrintTo to((dir / "view.pdf").string());
            p.print_active_window();
        }
        EXPECT_EQ(dialogs, 0);
        EXPECT_TRUE(boxes.empty());
        const test::PdfSummary pdf = test::summarise_pdf(test::read_file_bytes(dir / "view.pdf"));
        EXPECT_TRUE(pdf.header);
        EXPECT_EQ(pdf.pages, 1);
        EXPECT_EQ(pdf.images, (std::vector<std::pair<int, int>>{{size.pixel_width, size.pixel_height}}));

        struct Case {
            fs::path target;
            std::string said;  // a part of the box's text
        };
        // Two names without the .pdf ending and one good name in a folder that does not exist. For
        // the last one only the path and the colon are fixed here, as the reason that follows
        // depends on the system.
        const Case cases[] = {
            {dir / "view.png", "must name a PDF file (a name ending in .pdf):\n" + (dir / "view.png").string()},
            {dir / "view", "must name a PDF file"},
            {dir / "no such folder" / "view.pdf", (dir / "no such folder" / "view.pdf").string() + ": "},
        };
        for (const Case& c : cases) {
            boxes.clear();
            {
                PrintTo to(c.target.string());
                p.print_active_window();
            }
            EXPECT_EQ(dialogs, 0) << c.target;
            EXPECT_EQ(boxes.size(), 1u) << c.target;
            // Without exactly one box there is no text to compare, so the loop goes on to the next
            // target instead of indexing boxes.
            if (boxes.size() != 1u) continue;
            EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
            EXPECT_FALSE(fs::exists(c.target)) << c.target;
        }
        // A write that fails says why, after the file's name.
        if (!boxes.empty()) {
            // boxes still holds the text of the last case, the missing folder. The position of ":
            // " plus 2 is where the reason starts, so a larger size means that at least one
            // character of it is there.
            EXPECT_GT(boxes[0].size(), boxes[0].find(": ") + 2) << boxes[0];
        }

        // The program goes on: the window still prints.
        boxes.clear();
        {
            // The ending in capitals must be accepted as well as .pdf.
            PrintTo to((dir / "again.PDF").string());
            p.print_active_window();
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(test::summarise_pdf(test::read_file_bytes(dir / "again.PDF")).pages, 1);
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
}

TEST_F(QtPrintTest, WithoutAWindowTheBoxSaysThereIsNoneToPrint) {
    const auto user_main = [&] {
        // The target is a valid PDF name, so the missing window is the only reason for the box.
        PrintTo to((dir / "view.pdf").string());
        p.print_active_window();
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"印刷するウィンドウがありません。\nThere is no window to print."});
    EXPECT_FALSE(fs::exists(dir / "view.pdf"));
    EXPECT_EQ(dialogs, 0);
}

// ORTELAN_QT_AUTO_ANSWER: the print dialog is cancelled as nobody can answer
// it, like every other dialog.
TEST(QtPrintAutoAnswer, PrintDialogIsCancelled) {
    ::setenv("ORTELAN_QT_AUTO_ANSWER", "1", 1);
    ::unsetenv("ORTELAN_PRINT_TO");
    char arg0[16] = "ortelan-solverx";
    char* argv[2] = {arg0, nullptr};
    // The platform is built while ORTELAN_QT_AUTO_ANSWER is set and the variable is removed right
    // after, so the setting has to be taken up during construction. No answering hooks are
    // installed here.
    QtPlatform p{1, argv};
    ::unsetenv("ORTELAN_QT_AUTO_ANSWER");
    test::TempDir dir;
    const auto user_main = [&] {
        p.open_text_window(1, "bridge.abd");
        // A dialog left open would stop the test: closed here and reported.
        QMetaObject::invokeMethod(qApp, [] {
            // invokeMethod runs this in the thread of qApp, whose event loop drives the timer.
            // Without an open modal widget after the ten seconds nothing happens.
            QTimer::singleShot(10000, qApp, [] {
                if (QWidget* open = QApplication::activeModalWidget()) {
                    ADD_FAILURE() << "the print dialog waits for a person";
                    // Closing the dialog lets the blocked print call return, so the test ends with
                    // a failure instead of hanging.
                    open->close();
                }
            });
        });
        p.print_active_window();
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(QtPrintTest, PdfPageIsLandscapeOnlyForAPictureWiderThanTall) {
    struct Case {
        int width, height;
        bool landscape;
    };
    // The square picture fixes the limit case: equal sides give a portrait page.
    const Case cases[] = {{300, 200, true}, {200, 300, false}, {250, 250, false}};
    for (const Case& c : cases) {
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const fs::path pdf = dir / (std::to_string(c.width) + "x" + std::to_string(c.height) + ".pdf");
        // An empty optional is the result of a successful write.
        EXPECT_EQ(print_picture_to_pdf(picture, pdf), std::nullopt);
        const test::PdfSummary s = test::summarise_pdf(test::read_file_bytes(pdf));
        EXPECT_EQ(s.pages, 1);
        EXPECT_EQ(s.media_width > s.media_height, c.landscape) << c.width << "x" << c.height;
        // A4: 595 by 842 points.
        EXPECT_NEAR(std::min(s.media_width, s.media_height), 595, 1);
        EXPECT_NEAR(std::max(s.media_width, s.media_height), 842, 1);
    }
}

}  // namespace
}  // namespace ortelan
