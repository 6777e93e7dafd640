// The URL-encoded form: every byte but the unreserved ones percent-encoded, fields joined in the
// order they were added.

#include "engine/net/WebForm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    const char* encoded;
};

class WebFormEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(WebFormEscapeTest, EncodesEveryReservedByte) {
    EXPECT_EQ(engine::WebForm::Escape(GetParam().text), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebFormEscapeTest,
    testing::Values(
        // letters, digits and the four unreserved marks pass as they are
        EscapeCase{"Unreserved", "Az09-._~", "Az09-._~"}, EscapeCase{"Empty", "", ""},
        // the form's own separators would split or join fields
        EscapeCase{"Separators", "a&b=c", "a%26b%3Dc"},
        // a space is %20, a plus sign is escaped so no decoder reads it as a space
        EscapeCase{"SpaceAndPlus", "a b+c", "a%20b%2Bc"}, EscapeCase{"Percent", "100%", "100%25"},
        // UTF-8 byte by byte, upper-case hex
        EscapeCase{"Utf8", "\xE5\x85\xB3", "%E5%85%B3"},
        EscapeCase{"ControlAndNul", std::string("a\n\0b", 4), "a%0A%00b"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

TEST(WebFormTest, JoinsFieldsInOrderWithDecimalValues) {
    engine::WebForm form;
    form.AddField("gameid", 1061);
    form.AddField("platid", 1117);
    form.AddField("name", "a b&c");
    form.AddField("negative", -5);
    EXPECT_EQ(form.Encoded(), "gameid=1061&platid=1117&name=a%20b%26c&negative=-5");
}

TEST(WebFormTest, EmptyFormAndEmptyValue) {
    engine::WebForm form;
    EXPECT_EQ(form.Encoded(), "");
    form.AddField("a", "");
    form.AddField("b c", "1");
    EXPECT_EQ(form.Encoded(), "a=&b%20c=1");
}

}  // namespace
