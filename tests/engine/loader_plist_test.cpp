// The property-list reader: what each element becomes, and the documents it refuses.
#include "engine/content/PlistParser.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The type of a value follows from its element, not from how the text looks. The document also
// holds a repeated key, padded digits and empty elements, each of which has a rule checked below.
TEST(PlistParser, ReadsEveryKindOfValue) {
    const std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>Tom &amp; Jerry</string>
  <key>empty</key><string/>
  <key>count</key><integer> -42 </integer>
  <key>ratio</key><real>0.25</real>
  <key>whole</key><real>3</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>list</key><array><integer>1</integer><dict><key>deep</key><array/></dict></array>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
  <key>name</key><string>later keys win</string>
</dict>
</plist>)";
    std::string error;
    const Value v = PlistParser::parse(doc, &error);
    // Fatal on failure, because the lookups below need a map; the parser's reason is printed with
    // it.
    ASSERT_EQ(v.getType(), Value::Type::Map) << error;
    const ValueMap& m = v.asValueMap();
    // The key "name" stands twice in the document, and the second value replaces the first.
    EXPECT_EQ(m.at("name"), Value("later keys win"));
    EXPECT_EQ(m.at("empty"), Value(""));
    // The spaces around -42 in the document are ignored.
    EXPECT_EQ(m.at("count"), Value(int64_t(-42)));
    EXPECT_EQ(m.at("ratio"), Value(0.25));
    // A <real> without a fraction stays a real and does not turn into an integer.
    EXPECT_EQ(m.at("whole").getType(), Value::Type::Real);
    EXPECT_EQ(m.at("yes"), Value(true));
    EXPECT_EQ(m.at("no"), Value(false));
    // A date is kept as its plain text.
    EXPECT_EQ(m.at("when"), Value("2020-01-01T00:00:00Z"));
    const ValueVector& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], Value(int64_t(1)));
    // An empty <array/> becomes an empty vector, which is not the same as a null value.
    EXPECT_EQ(list[1].asValueMap().at("deep").getType(), Value::Type::Vector);

    // Entities are decoded as well: &lt;b&gt; comes out as <b>.
    EXPECT_EQ(PlistParser::parse("<dict><key>a</key><string>&lt;b&gt;</string></dict>").asValueMap().at("a"),
              Value("<b>"))
        << "a bare value without <plist> is accepted";
}

// Arrays inside each other with nothing in the innermost: nested(2) gives
// <plist><array><array></array></array></plist>.
std::string nested(int depth) {
    std::string s = "<plist>";
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return s + "</plist>";
}

// One flat array of n <true/> elements. The array is a value too, so a document made with n holds
// n + 1 values.
std::string manyValues(size_t n) {
    std::string s = "<plist><array>";
    for (size_t i = 0; i < n; ++i)
        s += "<true/>";
    return s + "</array></plist>";
}

// The text is a std::string, because some cases build theirs at run time with nested() and
// manyValues().
struct Refused {
    const char* label;
    std::string text;
    const char* reason;
};

class PlistRefuses : public ::testing::TestWithParam<Refused> {};

// A refusal has two parts that callers can rely on: the result is null, and the error text holds
// the reason.
TEST_P(PlistRefuses, WithAReasonAndANullValue) {
    std::string error;
    const Value v = PlistParser::parse(GetParam().text, &error);
    EXPECT_TRUE(v.isNull());
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << "reason given: " << error;
}

// The order of the parser's checks shows in the reasons. A text of nothing but spaces is refused
// as too large, so its size is checked before its form. One level past kMaxDepth meets the
// parser's own limit, while 5000 levels already fail as XML. The numbers 99999999999999999999 and
// 1e999 lie beyond a 64-bit integer and a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlistRefuses,
    ::testing::Values(
        Refused{"empty", "", "not well-formed"}, Refused{"text", "hello", "not well-formed"},
        Refused{"unclosed", "<plist><dict><key>a</key><real>1</real>", "not well-formed"},
        Refused{"empty plist", "<plist></plist>", "no value"},
        Refused{"unknown element", "<plist><dict><key>a</key><colour>red</colour></dict></plist>", "unknown element"},
        Refused{"value without key", "<plist><dict><string>a</string></dict></plist>", "without <key>"},
        Refused{"key without value", "<plist><dict><key>a</key></dict></plist>", "has no value"},
        Refused{"integer too big", "<plist><integer>99999999999999999999</integer></plist>", "bad integer"},
        Refused{"integer words", "<plist><integer>twelve</integer></plist>", "bad integer"},
        Refused{"real overflow", "<plist><real>1e999</real></plist>", "bad real"},
        Refused{"real nan", "<plist><real>nan</real></plist>", "bad real"},
        Refused{"real empty", "<plist><real></real></plist>", "bad real"},
        Refused{"nested past the limit", nested(PlistParser::kMaxDepth + 1), "nested too deeply"},
        Refused{"nested past the XML limit", nested(5000), "not well-formed"},
        Refused{"too many values", manyValues(PlistParser::kMaxValues + 1), "too many values"},
        Refused{"too large", std::string(PlistParser::kMaxBytes + 1, ' '), "too large"}),
    NameFromLabel());

// The other side of the limits refused above: exactly kMaxDepth levels pass, and so do kMaxValues
// - 1 elements, which make kMaxValues values together with their array.
TEST(PlistParser, AcceptsDocumentsUpToItsLimits) {
    EXPECT_FALSE(PlistParser::parse(nested(PlistParser::kMaxDepth)).isNull());
    EXPECT_EQ(PlistParser::parse(manyValues(PlistParser::kMaxValues - 1)).asValueVector().size(),
              PlistParser::kMaxValues - 1);
}

} // namespace
