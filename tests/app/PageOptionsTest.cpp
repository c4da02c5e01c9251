/*
 * Checks how a page's query string becomes typed options plus a list of messages about what was
 * ignored. Each test hands text straight to `ParsePageOptions` and inspects the returned value, so
 * the tests share no state and can run in any order. Together they cover accepted values and
 * defaults, exact refusal messages, repeated keys, percent escapes and very long queries. Refused
 * input never stops the parse: the pairs after it must still take effect.
 */
#include "app/game_web/PageOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessfall::game {
namespace {

TEST(PageOptions, AQueryChoosesTheGameThePageStarts) {
    const ParsedPageOptions parsed = ParsePageOptions(
        "?tess=Hexa2&scheme=dark&ads=none&seed=42&autoplay=1&dpr=1.5&log=1&mute=1");
    EXPECT_TRUE(parsed.ignored.empty());
    const PageOptions& o = parsed.options;
    EXPECT_EQ(o.tess, Tess::TessTypes::Hexa2);
    EXPECT_EQ(o.scheme, ColorScheme::Scheme::DARK);
    EXPECT_EQ(o.ads, engine::AdMode::None);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.autoplay, PageOptions::Autoplay::Greedy);
    EXPECT_DOUBLE_EQ(o.maxPixelRatio, 1.5);
    EXPECT_TRUE(o.log);
    EXPECT_EQ(o.muted, true);
    // An explicit 0 is a choice of its own, distinct from the unset value that an empty query
    // leaves.
    EXPECT_EQ(ParsePageOptions("?mute=0").options.muted, false);

    // No query: the player's last tiling and colours (none named here), simulated ads, a clock
    // seed, a cap of 2.
    const ParsedPageOptions none = ParsePageOptions("");
    EXPECT_TRUE(none.ignored.empty());
    EXPECT_FALSE(none.options.tess.has_value());
    EXPECT_FALSE(none.options.scheme.has_value());
    EXPECT_EQ(none.options.ads, engine::AdMode::Sim);
    EXPECT_FALSE(none.options.seed.has_value());
    EXPECT_EQ(none.options.autoplay, PageOptions::Autoplay::Off);
    EXPECT_DOUBLE_EQ(none.options.maxPixelRatio, 2.0);
    EXPECT_FALSE(none.options.log);
    EXPECT_FALSE(none.options.muted.has_value()) << "the stored choice holds";
}

TEST(PageOptions, EachBadValueIsIgnoredWithOneLineAndTheOthersStillApply) {
    // One refused pair and the exact message it must produce.
    struct Case {
        const char* query;
        const char* line;
    };
    // The cases sit at the edges of each rule. 4294967296 is one more than 32 bits can hold, and
    // "12abc" starts with a number but must be refused whole. "1e0" equals 1, which is in range,
    // yet its spelling is refused. A bare "autoplay" counts as having an empty value, and names
    // are case-sensitive, so "hexa2" fails.
    const Case cases[] = {
        {"tess=Tri2", "page: ignoring ?tess=\"Tri2\" (expected Tri1 or Hexa2)"},
        {"tess=hexa2", "page: ignoring ?tess=\"hexa2\" (expected Tri1 or Hexa2)"},
        {"scheme=blue", "page: ignoring ?scheme=\"blue\" (expected light, dark or contrast)"},
        {"ads=always",
         "page: ignoring ?ads=\"always\" (expected sim, none, fail-load, fail-show, no-reward, "
         "slow)"},
        {"seed=-1", "page: ignoring ?seed=\"-1\" (expected a whole number from 0 to 4294967295)"},
        {"seed=4294967296",
         "page: ignoring ?seed=\"4294967296\" (expected a whole number from 0 to 4294967295)"},
        {"seed=12abc",
         "page: ignoring ?seed=\"12abc\" (expected a whole number from 0 to 4294967295)"},
        {"seed=", "page: ignoring ?seed=\"\" (expected a whole number from 0 to 4294967295)"},
        {"autoplay=yes", "page: ignoring ?autoplay=\"yes\" (expected 1, drop or 0)"},
        {"autoplay", "page: ignoring ?autoplay=\"\" (expected 1, drop or 0)"},
        {"log=2", "page: ignoring ?log=\"2\" (expected 1 or 0)"},
        {"mute=yes", "page: ignoring ?mute=\"yes\" (expected 1 or 0)"},
        {"dpr=0.5", "page: ignoring ?dpr=\"0.5\" (expected a pixel ratio from 1 to 4)"},
        {"dpr=1e0", "page: ignoring ?dpr=\"1e0\" (expected a pixel ratio from 1 to 4)"},
        {"dpr=Infinity", "page: ignoring ?dpr=\"Infinity\" (expected a pixel ratio from 1 to 4)"},
        {"dpr=2..", "page: ignoring ?dpr=\"2..\" (expected a pixel ratio from 1 to 4)"},
        {"level=3", "page: ignoring the unknown option ?level"},
    };
    for (const Case& c : cases) {
        // The good pair comes after the bad one, so it applies only if parsing carries on. In the
        // first two cases it also shows that a refused tiling doesn't block a later valid one.
        const ParsedPageOptions parsed = ParsePageOptions(std::string(c.query) + "&tess=Hexa2");
        // Comparing the whole list demands exactly one message, with no extra line for the good
        // pair.
        EXPECT_EQ(parsed.ignored, std::vector<std::string>{c.line}) << c.query;
        EXPECT_EQ(parsed.options.tess, Tess::TessTypes::Hexa2) << c.query;
    }
}

TEST(PageOptions, AutoplayChoosesItsBot) {
    EXPECT_EQ(ParsePageOptions("autoplay=drop").options.autoplay, PageOptions::Autoplay::Drop);
    // Both values are valid, so the later one wins.
    EXPECT_EQ(ParsePageOptions("autoplay=1&autoplay=0").options.autoplay,
              PageOptions::Autoplay::Off);
}

TEST(PageOptions, ABadRepeatKeepsTheEarlierGoodValue) {
    // "seed=x" is refused and leaves 7 in place, while "light" is valid and replaces "dark". Only
    // the refusal is reported; replacing a good value adds no message, hence the single line.
    const ParsedPageOptions parsed = ParsePageOptions("?seed=7&seed=x&scheme=dark&scheme=light");
    EXPECT_EQ(parsed.options.seed, 7u);
    EXPECT_EQ(parsed.options.scheme, ColorScheme::Scheme::LIGHT);
    EXPECT_EQ(parsed.ignored.size(), 1u);
}

TEST(PageOptions, EscapedTextIsDecodedAndEchoedOnlyAsShortPrintableText) {
    // %48exa2 is "Hexa2": the value is compared after decoding, as the browser's own parser does.
    EXPECT_EQ(ParsePageOptions("tess=%48exa2").options.tess, Tess::TessTypes::Hexa2);
    // A script, a newline and a long value come back cut and defanged, never as markup or lines.
    const ParsedPageOptions parsed = ParsePageOptions(
        "tess=%3Cscript%3Ealert(1)%3C%2Fscript%3E%0Aforged%20line&ads=" + std::string(100, 'x'));
    // The checks below index both entries, so the test must stop here if either is absent.
    ASSERT_EQ(parsed.ignored.size(), 2u);
    // The decoded newline is echoed as "?", which keeps the message on one line, while the decoded
    // space and angle brackets are printable and stay.
    EXPECT_EQ(parsed.ignored[0],
              "page: ignoring ?tess=\"<script>alert(1)</script>?forged line\" (expected Tri1 or "
              "Hexa2)");
    EXPECT_EQ(parsed.ignored[1].find('\n'), std::string::npos);
    // Of the 100 characters, exactly 40 are echoed before the dots: a run of 40 must be found
    // here, and the next check rules out 41.
    EXPECT_NE(parsed.ignored[1].find(std::string(40, 'x') + "...\""), std::string::npos);
    EXPECT_EQ(parsed.ignored[1].find(std::string(41, 'x')), std::string::npos);
    // A malformed escape stays as written; empty pairs are skipped.
    const ParsedPageOptions odd = ParsePageOptions("&&tess=%4&&");
    EXPECT_EQ(odd.ignored,
              std::vector<std::string>{"page: ignoring ?tess=\"%4\" (expected Tri1 or Hexa2)"});
}

TEST(PageOptions, OptionsFarIntoALongQueryAreReadWhole) {
    // Past 2 KiB of an unknown option: each value is taken as written, not cut anywhere.
    const std::string query = "?pad=" + std::string(3000, 'x') +
                              "&dpr=1.75&seed=123456789&tess=Hexa2&ads=" + std::string(5000, 'y') +
                              "&scheme=dark";
    const ParsedPageOptions parsed = ParsePageOptions(query);
    EXPECT_DOUBLE_EQ(parsed.options.maxPixelRatio, 1.75);
    EXPECT_EQ(parsed.options.seed, 123456789u);
    EXPECT_EQ(parsed.options.tess, Tess::TessTypes::Hexa2);
    EXPECT_EQ(parsed.options.scheme, ColorScheme::Scheme::DARK);
    ASSERT_EQ(parsed.ignored.size(), 2u);
    // An unknown option is reported by name alone; its 3000 characters aren't echoed.
    EXPECT_EQ(parsed.ignored[0], "page: ignoring the unknown option ?pad");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The 5000 characters are cut to 40 in the message.
    EXPECT_EQ(parsed.ignored[1].rfind("page: ignoring ?ads=\"" + std::string(40, 'y') + "...\"", 0),
              0u);
}

}  // namespace
}  // namespace tessfall::game
