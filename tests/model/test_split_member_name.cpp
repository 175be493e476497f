// The girder and cross-beam parts of a grid node name.
#include <gtest/gtest.h>

#include <string>

#include "model/lookup.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

struct SplitCase {
    const char* kind;
    const char* name;  // UTF-8
    std::size_t width;
    const char* part;  // UTF-8, before padding to the width
};

TEST(SplitMemberName, GirderAndCrossBeamParts) {
    const SplitCase cases[] = {
        {"SWAY", "G1-C3", 20, "C3"},
        {"GIRDER", "G1-C3", 20, "G1"},
        {"SWAY", "G1", 20, ""},
        {"GIRDER", "G1", 20, "G1"},
        {"X", "G1-C3", 20, ""},
        {"", "G1-C3", 20, ""},
        {"S", "G1-C3-D", 20, "C3-D"},             // only the first hyphen splits
        {"G", "-C3", 20, ""},                     // nothing before the hyphen
        {"SWAY", "主桁１-横桁２", 20, "横桁２"},  // double-byte names
        {"GIRDER", "主桁１-横桁２", 20, "主桁１"},
        {"SWAY", "G1-C3", 1, "C"},                                         // cut to the result's width
        {"GIRDER", "ABCDEFGHIJKLMNOPQRST-U", 20, "ABCDEFGHIJKLMNOPQRST"},  // hyphen past byte 20
        {"SWAY", "ABCDEFGHIJKLMNOPQRST-U", 20, ""},
        {"SWAY", "ABCDEFGHIJKLMNOPQR-UV", 6, "U"},  // only 20 bytes of the name count
        {"SWAY", "G1-主桁横桁", 5, "主桁"},         // cut on a character boundary
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name);
        const std::string part = split_member_name(c.kind, test::sj(c.name), c.width);
        EXPECT_EQ(part.size(), c.width);
        std::string expected = test::sj(c.part);
        expected.resize(c.width, ' ');
        EXPECT_EQ(part, expected);
    }
}

}  // namespace
}  // namespace ortelan
