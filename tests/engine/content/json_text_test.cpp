// The JSON reader takes well-formed UTF-8 text only, and says where it is not.
#include <gtest/gtest.h>

#include "engine/content/json.h"

using namespace engine;

namespace {

// Feeds the JSON parser text with bad bytes, bad escapes or bad syntax and checks the refusal, the
// reported line and the message, then checks that valid characters survive unchanged. The bad
// inputs sit in a table whose rows give the text, the expected line counted from 1, and a part of
// the message.
struct BadText {
    const char* what;
    std::string text;
    int line;
    const char* message;
};

TEST(JsonText, RefusesMalformedTextWithFileAndLine) {
    // The bytes C0 AF would decode to 2F, a slash that needs one byte only; ED A0 80 is U+D800; F4
    // 90 80 80 is U+110000, one past the last code point.
    const BadText cases[] = {
        {"raw byte", "{\n \"a\": \"x\xff y\"\n}", 2, "invalid UTF-8"},
        {"cut-off sequence", "{\"a\": \"\xc3\"}", 1, "invalid UTF-8"},
        {"overlong slash", "{\n\n\"a\": \"\xc0\xaf\"}", 3, "invalid UTF-8"},
        {"encoded surrogate", "{\"a\": \"\xed\xa0\x80\"}", 1, "invalid UTF-8"},
        {"past U+10FFFF", "{\"a\": \"\xf4\x90\x80\x80\"}", 1, "invalid UTF-8"},
        {"lone low surrogate escape", "{\n\"a\": \"\\uDC00\"}", 2, "lone surrogate"},
        {"lone high surrogate escape", "{\"a\": \"\\uD800x\"}", 1, "lone surrogate"},
        {"raw control character", "{\"a\": \"tab\there\"}", 1, "control character"},
        {"raw byte in a member name", "{\"\xfe\": 1}", 1, "invalid UTF-8"},
        {"raw byte outside a string", "[1,\n \xff]", 2, "unexpected byte 0xFF"},
    };
    for (const BadText& c : cases) {
        JsonError err;
        EXPECT_FALSE(parseJson(c.text, "units/Bad.json", err)) << c.what;
        EXPECT_EQ(err.line, c.line) << c.what;
        EXPECT_NE(err.text().find("units/Bad.json:" + std::to_string(c.line) + ":"), std::string::npos) << c.what;
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.what << ": " << err.message;
    }
}

TEST(JsonText, KeepsEveryWellFormedCharacterAndDumpsIt) {
    JsonError err;
    // Two, three and four byte forms, raw and escaped (a surrogate pair makes U+1F600).
    auto doc = parseJson("{\"a\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", \"b\": \"\\ud83d\\ude00\\u20ac\"}", "t.json", err);
    ASSERT_TRUE(doc) << err.text();
    EXPECT_EQ(doc->root["a"].get<std::string>(), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, stored as four bytes;
    // U+20AC takes three.
    EXPECT_EQ(doc->root["b"].get<std::string>(), "\xf0\x9f\x98\x80\xe2\x82\xac");
    EXPECT_NO_THROW(doc->root.dump());
}

// Names a message quotes from the file keep the message on one line.
TEST(JsonText, MessagesQuotingTheFileStayOnOneLine) {
    JsonError err;
    EXPECT_FALSE(parseJson("{\"a\\nb\": 1 2}", "t.json", err));
    // This name holds a real line break and a control character once its escapes are decoded, so
    // the message has to escape them again. The missing colon makes the parser quote the name.
    EXPECT_FALSE(parseJson("{\"x\\ny\\u0001\" 1}", "t.json", err));
    EXPECT_EQ(err.text().find('\n'), std::string::npos) << err.text();
    EXPECT_NE(err.message.find("x\\ny\\u0001"), std::string::npos) << err.message;
}

}  // namespace
