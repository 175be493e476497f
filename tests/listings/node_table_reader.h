#pragma once
// Reading the node detail tables back from the listing: the tables split at
// their form feeds, each with its heading, head rows, body and checked foot.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/cp932.h"

namespace ortelan::test {

inline std::string right(std::string_view s, std::size_t w) { return std::string(w - s.size(), ' ') + std::string(s); }

// One table of the listing (CP932 records): its heading and head rows, the
// lines between the head rows and the foot, and the whole table.
struct Table {
    std::string heading, numbers, names;
    std::vector<std::string> body;
    std::vector<std::string> all;
};

// Splits the listing at its form feeds. A table is: form feed, title, note,
// blank, heading, blank, numbers, names, body, then the foot of five lines.
inline std::vector<Table> tables_of(const std::vector<std::string>& records) {
    std::vector<Table> tables;
    for (std::size_t i = 0; i < records.size();) {
        EXPECT_EQ(records[i], "\f") << "record " << i;
        std::size_t next = i + 1;
        while (next < records.size() && records[next] != "\f") ++next;
        Table t;
        t.all.assign(records.begin() + static_cast<std::ptrdiff_t>(i),
                     records.begin() + static_cast<std::ptrdiff_t>(next));
        if (t.all.size() < 13) {
            ADD_FAILURE() << "table of " << t.all.size() << " records";
            return tables;
        }
        t.heading = t.all[4];
        t.numbers = t.all[6];
        t.names = t.all[7];
        t.body.assign(t.all.begin() + 8, t.all.end() - 5);
        const std::vector<std::string> foot(t.all.end() - 5, t.all.end());
        EXPECT_EQ(foot, (std::vector<std::string>{"  ", t.names, t.numbers, "  ", t.heading}));
        EXPECT_EQ(t.all[5], "  ");
        tables.push_back(std::move(t));
        i = next;
    }
    return tables;
}

// A body as UTF-8 lines, each case row shown as "> " and its label.
inline std::vector<std::string> shown_body(const std::vector<std::string>& body) {
    std::vector<std::string> shown;
    for (const std::string& r : body) {
        if (r.size() > 19 && r[0] == ' ')
            shown.push_back("> " + from_cp932(trim_right(r.substr(1, 18))));
        else
            shown.push_back(from_cp932(r));
    }
    return shown;
}

}  // namespace ortelan::test
