// Reading the switching-state server's answer into the switching flags, without a network: the
// twice-encoded body, "status" 1 first, then "1002", "1011" and "1014" in order, stopping at the
// first member of another form with the flags set before it kept.

#include "game/bridge/ServerAnswer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <tuple>

namespace {

using Outcome = ServerAnswer::Outcome;

// The answer object's text, encoded once more as a JSON string: the server's body.
std::string Twice(const std::string& answer) {
    // Dumping a JSON string adds the outer quotes and escapes the inner ones, so {"status":"1"}
    // becomes "{\"status\":\"1\"}". Text that is not JSON can be wrapped too, which lets a case
    // have a valid outer string with bad content.
    return nlohmann::json(answer).dump();
}

// adShow, permanent_banner, forceToExit, autoVedio.
using Four = std::tuple<bool, bool, bool, bool>;
// Packs the four flags into one comparable value. The order must match the std::tie in the test
// below and the braces of every case, because four bools in the wrong order would still compile.
Four FourOf(const Const::Switches& f) {
    return {f.adShow, f.permanent_banner, f.forceToExit, f.autoVedio};
}

// Only the value of "data", not a whole answer: the cases splice it in after "data": and add the
// closing brace themselves.
const std::string kAllOn = R"({"1002":{"status":"1"},"1011":{"status":"1"},"1014":{"status":"1"}})";

// One answer and its expected effect. The body is the raw text handed to Apply, so a case that
// wants the double encoding must call Twice itself.
struct AnswerCase {
    const char* name;
    std::string body;
    Four before;  // the flags when the answer arrives
    // Where reading stops partway, this holds the flags set up to that point, not a rollback to
    // the ones before.
    Four after;
    Outcome outcome;
    // Dotted path of the member where reading stopped, such as data.1002.status. Cases that do not
    // stop at a member leave it empty, and the test then requires the result to name none.
    const char* stoppedAt = "";
};

class ServerAnswerTest : public testing::TestWithParam<AnswerCase> {};

// Starts from the case's own flags rather than from defaults, so that a flag wrongly cleared shows
// up as well as one wrongly set.
TEST_P(ServerAnswerTest, SetsTheFlagsItReachesAndNoOthers) {
    const AnswerCase& c = GetParam();
    Const::Switches flags;
    // Assigning to the tie writes through to the four fields, in the order FourOf reads them back.
    std::tie(flags.adShow, flags.permanent_banner, flags.forceToExit, flags.autoVedio) = c.before;
    const ServerAnswer::Result result = ServerAnswer::Apply(c.body, flags);
    EXPECT_EQ(FourOf(flags), c.after);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.member, c.stoppedAt);
    // Flags no answer writes keep their initial values.
    const Const::Switches initial;
    // Compared with a fresh Switches instead of literal values, so a changed default does not
    // break these checks.
    EXPECT_EQ(flags.inference_status, initial.inference_status);
    EXPECT_EQ(flags.table_screen_rate, initial.table_screen_rate);
    EXPECT_EQ(flags.excludeForce, initial.excludeForce);
}

constexpr Four kOff{false, false, false, false};
// Starting point for cases that must show a flag kept or cleared; from kOff, an Apply that wrongly
// cleared everything would go unnoticed.
constexpr Four kOn{true, true, true, true};

// "status" sets adShow, and "1002", "1011" and "1014" set permanent_banner, forceToExit and
// autoVedio. An absent feature is skipped and its flag kept: FeatureStatusTwo has no "1011", so
// forceToExit stays true while the other two go off. The two levels treat a bad status
// differently: the number 1 at the top gives AdvertisingOff and changes nothing, but inside a
// feature it gives StoppedAtMember with adShow already set. BodyCutShort keeps 10 characters,
// ending after the word status, so the outer string never closes and the result is NotAString.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAnswerTest,
    testing::Values(
        AnswerCase{"TwiceEncodedAllOn", Twice(R"({"status":"1","data":)" + kAllOn + "}"), kOff, kOn,
                   Outcome::Applied},
        // the same object sent once-encoded is not a JSON string
        AnswerCase{"OnceEncoded", R"({"status":"1","data":)" + kAllOn + "}", kOff, kOff,
                   Outcome::NotAString},
        AnswerCase{"StatusWithoutData",
                   Twice(R"({"status":"1"})"),
                   kOff,
                   {true, false, false, false},
                   Outcome::Applied},
        AnswerCase{"StatusZero", Twice(R"({"status":"0","data":)" + kAllOn + "}"), kOff, kOff,
                   Outcome::AdvertisingOff},
        // advertising off changes nothing, also flags that were on
        AnswerCase{"StatusZeroKeepsFlags", Twice(R"({"status":"0","data":{}})"), kOn, kOn,
                   Outcome::AdvertisingOff},
        AnswerCase{"ExitSwitchedOff",
                   Twice(R"({"status":"1","data":{"1011":{"status":"0"}}})"),
                   {false, true, true, true},
                   {true, true, false, true},
                   Outcome::Applied},
        // any status other than 1 switches a feature off
        AnswerCase{"FeatureStatusTwo",
                   Twice(R"({"status":"1","data":{"1002":{"status":"2"},"1014":{"status":"-1"}}})"),
                   kOn,
                   {true, false, true, false},
                   Outcome::Applied},
        // the JSON number 1 is not a string: reading stops there, adShow stays set
        AnswerCase{"FeatureStatusNumber",
                   Twice(R"({"status":"1","data":{"1002":{"status":1},"1011":{"status":"1"},)"
                         R"("1014":{"status":"1"}}})"),
                   kOff,
                   {true, false, false, false},
                   Outcome::StoppedAtMember,
                   "data.1002.status"},
        // a later feature of another form keeps the earlier ones and leaves the later ones
        AnswerCase{"SecondFeatureLetters",
                   Twice(R"({"status":"1","data":{"1002":{"status":"1"},"1011":{"status":"on"},)"
                         R"("1014":{"status":"1"}}})"),
                   kOff,
                   {true, true, false, false},
                   Outcome::StoppedAtMember,
                   "data.1011.status"},
        AnswerCase{"FeatureWithoutStatus",
                   Twice(R"({"status":"1","data":{"1002":{"status":"1"},"1011":{},)"
                         R"("1014":{"status":"1"}}})"),
                   kOff,
                   {true, true, false, false},
                   Outcome::StoppedAtMember,
                   "data.1011.status"},
        AnswerCase{"FeatureNullStatus",
                   Twice(R"({"status":"1","data":{"1014":{"status":null}}})"),
                   kOff,
                   {true, false, false, false},
                   Outcome::StoppedAtMember,
                   "data.1014.status"},
        AnswerCase{"FeatureNotAnObject",
                   Twice(R"({"status":"1","data":{"1002":"1","1011":{"status":"1"}}})"),
                   kOff,
                   {true, false, false, false},
                   Outcome::StoppedAtMember,
                   "data.1002"},
        AnswerCase{"DataNotAnObject",
                   Twice(R"({"status":"1","data":["1002","1011"]})"),
                   kOff,
                   {true, false, false, false},
                   Outcome::StoppedAtMember,
                   "data"},
        // the features are read in their fixed order, not the answer's
        AnswerCase{
            "FeaturesInAnyOrder",
            Twice(R"({"data":{"1014":{"status":"1"},"1002":{"status":"bad"}},"status":"1"})"),
            kOff,
            {true, false, false, false},
            Outcome::StoppedAtMember,
            "data.1002.status"},
        AnswerCase{"OtherMembersIgnored",
                   Twice(R"({"status":"1","gamename":7,"data":{"9999":null,"1011":{"status":"1",)"
                         R"("x":[]}}})"),
                   kOff,
                   {true, false, true, false},
                   Outcome::Applied},
        AnswerCase{"StatusAsNumber", Twice(R"({"status":1,"data":)" + kAllOn + "}"), kOff, kOff,
                   Outcome::AdvertisingOff},
        AnswerCase{"StatusMissing", Twice(R"({"data":)" + kAllOn + "}"), kOff, kOff,
                   Outcome::AdvertisingOff},
        AnswerCase{"StatusWithSpace", Twice(R"({"status":" 1"})"), kOff, kOff,
                   Outcome::AdvertisingOff},
        AnswerCase{"StatusLeadingZero",
                   Twice(R"({"status":"01"})"),
                   kOff,
                   {true, false, false, false},
                   Outcome::Applied},
        AnswerCase{"ContentAnArray", Twice(R"([{"status":"1"}])"), kOff, kOff,
                   Outcome::NotAnObject},
        AnswerCase{"ContentNotJson", Twice("status=1"), kOff, kOff, Outcome::NotAnObject},
        AnswerCase{"ContentEmpty", Twice(""), kOff, kOff, Outcome::NotAnObject},
        AnswerCase{"BodyEmpty", "", kOff, kOff, Outcome::NotAString},
        AnswerCase{"BodyNull", "null", kOff, kOff, Outcome::NotAString},
        AnswerCase{"BodyCutShort", Twice(R"({"status":"1"})").substr(0, 10), kOff, kOff,
                   Outcome::NotAString},
        // white space around either encoding is still JSON
        AnswerCase{"WhiteSpace",
                   " \n" + Twice(R"( {"status":"1"} )") + "\r\n",
                   kOff,
                   {true, false, false, false},
                   Outcome::Applied}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A text and the integer it should read as; an empty optional means the text is refused, which
// keeps a refusal distinct from a valid 0.
struct DecimalCase {
    const char* name;
    const char* text;
    std::optional<int> value;
};

class ServerAnswerDecimalTest : public testing::TestWithParam<DecimalCase> {};

// The whole text has to be a number: a valid start followed by anything else, as in "1a", "1.0" or
// "1 ", is refused rather than read as 1.
TEST_P(ServerAnswerDecimalTest, ReadsOnlyDecimalIntegers) {
    EXPECT_EQ(ServerAnswer::ReadDecimal(GetParam().text), GetParam().value);
}

// The limits are tested on both sides: 2147483647 is read and 2147483648 is refused, not wrapped.
// The longer run of nines exceeds 64 bits as well, so reading into a wider type and then checking
// the int range is not enough by itself. The smallest value is written as a subtraction because
// 2147483648 does not fit a 32-bit int, and negating it would give a wider type. Each name becomes
// part of a test's name, so it must be unique here and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAnswerDecimalTest,
    testing::Values(
        DecimalCase{"One", "1", 1}, DecimalCase{"Zero", "0", 0}, DecimalCase{"Plus", "+1", 1},
        DecimalCase{"Minus", "-12", -12}, DecimalCase{"LeadingZeros", "0001", 1},
        DecimalCase{"Largest", "2147483647", 2147483647},
        DecimalCase{"Smallest", "-2147483648", -2147483647 - 1},
        DecimalCase{"PastInt", "2147483648", std::nullopt},
        DecimalCase{"PastLongLong", "99999999999999999999999", std::nullopt},
        DecimalCase{"Empty", "", std::nullopt}, DecimalCase{"SignAlone", "-", std::nullopt},
        DecimalCase{"TwoSigns", "+-1", std::nullopt}, DecimalCase{"Fraction", "1.0", std::nullopt},
        DecimalCase{"Exponent", "1e0", std::nullopt}, DecimalCase{"Letters", "one", std::nullopt},
        DecimalCase{"TrailingLetter", "1a", std::nullopt},
        DecimalCase{"Space", "1 ", std::nullopt}),
    [](const testing::TestParamInfo<DecimalCase>& info) { return info.param.name; });

}  // namespace
