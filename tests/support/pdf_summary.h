#pragma once
// What a test can read from a PDF file without a PDF library: its header, the
// page objects, the first page's media box and the sizes of the embedded
// images. Qt writes these dictionaries as plain text, one entry a line.
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ortelan::test {

struct PdfSummary {
    bool header = false;                       // the file starts with "%PDF"
    int pages = 0;                             // "/Type /Page" objects ("/Type /Pages" not counted)
    double media_width = 0, media_height = 0;  // the first page's media box, points
    std::vector<std::pair<int, int>> images;   // width and height of each image, pixels
};

inline PdfSummary summarise_pdf(std::string_view pdf) {
    PdfSummary s;
    s.header = pdf.starts_with("%PDF");
    auto number_after = [&](std::size_t at) { return std::strtod(std::string(pdf.substr(at, 32)).c_str(), nullptr); };
    constexpr std::string_view page = "/Type /Page";
    for (std::size_t at = pdf.find(page); at != std::string_view::npos; at = pdf.find(page, at + 1)) {
        const std::size_t next = at + page.size();
        if (next < pdf.size() && pdf[next] == 's') continue;
        ++s.pages;
    }
    constexpr std::string_view media = "/MediaBox [";
    if (const std::size_t at = pdf.find(media); at != std::string_view::npos) {
        const std::string box(pdf.substr(at + media.size(), 80));
        char* end = nullptr;
        const double x1 = std::strtod(box.c_str(), &end);
        const double y1 = std::strtod(end, &end);
        const double x2 = std::strtod(end, &end);
        const double y2 = std::strtod(end, &end);
        s.media_width = x2 - x1;
        s.media_height = y2 - y1;
    }
    constexpr std::string_view image = "/Subtype /Image";
    for (std::size_t at = pdf.find(image); at != std::string_view::npos; at = pdf.find(image, at + 1)) {
        const std::size_t w = pdf.find("/Width ", at), h = pdf.find("/Height ", at);
        if (w == std::string_view::npos || h == std::string_view::npos) break;
        s.images.emplace_back(static_cast<int>(number_after(w + 7)), static_cast<int>(number_after(h + 8)));
    }
    return s;
}

}  // namespace ortelan::test
