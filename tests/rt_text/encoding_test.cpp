/*
 * Checks text conversion between UTF-32 strings, UTF-8 and code page 932 against tables of literal
 * bytes. The two encodings treat bad input differently: the UTF-8 functions put U+FFFD in its
 * place and still return a string, while the code page functions refuse the whole input, and
 * decoding can report where it failed. Code page results are therefore tested before they are
 * dereferenced. Byte strings are shown in failure messages as hex digits.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "rt/text.h"

namespace {

std::string hex(std::string_view s) {
    std::string out;
    // Room for two digits, the blank and the terminating null; with less, snprintf would cut the
    // blank off.
    char buf[4];
    // The loop variable is unsigned because a signed char such as 0x81 would widen to a negative
    // int and print as FFFFFF81.
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

TEST(Utf8, RoundTripsEveryLength) {
    // The boundary cases sit on both sides of each change in length: U+007F and U+0080, U+07FF and
    // U+0800, U+FFFF and U+10000. The null character needs an initialiser list, as a plain literal
    // would end there. U+FFFD itself must pass as an ordinary character.
    const std::vector<std::u32string> cases = {
        U"",
        U"plain ASCII \r\n",
        std::u32string{U'\0', U'a'},
        U"\u007F\u0080\u07FF\u0800\uFFFF",
        U"\U00010000\U0010FFFF",
        U"＿＿＿ひょうじＢ０４",
        U"\uFFFD",
    };
    for (const auto& c : cases) {
        const std::string u8 = rt::to_utf8(c);
        EXPECT_EQ(rt::from_utf8(u8), c) << hex(u8);
    }
    // Fixed bytes for lengths two, three and four; a round trip alone would also pass if both
    // directions shared the same mistake.
    EXPECT_EQ(rt::to_utf8(U"\u00E9\u3042\U0001F600"), "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    const char32_t R = 0xFFFD;
    struct Case {
        std::string in;
        std::u32string want;
    };
    // A sequence that starts well and breaks off costs one mark, but a byte that cannot follow its
    // lead is judged afresh. So E3 81 before "a" gives one mark, while E0 80 AF gives three: 80
    // may not follow E0, and then 80 and AF are each stray. Literals are split after an escape
    // where the next letter would be read as a further hex digit.
    const std::vector<Case> cases = {
        {"\x80", {R}},
        {"a\xFF" "b", {U'a', R, U'b'}},
        {"a\xC3", {U'a', R}},                          // cut short at the end
        {"\xE3\x81" "a", {R, U'a'}},                   // one mark for the whole broken sequence
        {"\xC0\xAF", {R, R}},                          // overlong
        {"\xE0\x80\xAF", {R, R, R}},                   // overlong three bytes
        {"\xED\xA0\x80", {R, R, R}},                   // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},            // past U+10FFFF
        {"\xF5\x80", {R, R}},
        {"\xE3\x81\x82\x80\xE3\x81\x84", {U'あ', R, U'い'}},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::from_utf8(c.in), c.want) << hex(c.in);
}

TEST(Utf8, UnencodableCodePointsBecomeReplacementCharacters) {
    // Casts are used because neither value can be written as a character literal. Each becomes the
    // three bytes EF BF BD.
    const std::u32string bad = {char32_t(0xD800), char32_t(0x110000)};
    EXPECT_EQ(rt::to_utf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Characters the story's lines and the program's messages depend on.
TEST(Cp932, CharactersOfTheStory) {
    struct Case {
        std::u32string text;
        std::string bytes;
    };
    // Half-width katakana take one byte each, so three characters give three bytes. A second byte
    // may fall in the ASCII range, as 44 does in 8D 44, so bytes cannot be classed without their
    // lead.
    const std::vector<Case> cases = {
        {U"＿", "\x81\x51"},
        {U"＜", "\x81\x83"},
        {U"＞", "\x81\x84"},
        {U"・", "\x81\x45"},
        {U"＊", "\x81\x96"},
        {U"％", "\x81\x93"},
        {U"\u3000", "\x81\x40"},
        {U"０９", "\x82\x4F\x82\x58"},
        {U"ＡＺａｚ", "\x82\x60\x82\x79\x82\x81\x82\x9A"},
        {U"ｴﾗｰ", "\xB4\xD7\xB0"},
        {U"～", "\x81\x60"},
        {U"あ好", "\x82\xA0\x8D\x44"},
        {U"kiv\\back0.bmp", "kiv\\back0.bmp"},  // 0x5C stays a backslash
        {U"~", "~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        auto enc = rt::cp932_encode(c.text);
        ASSERT_TRUE(enc);
        EXPECT_EQ(*enc, c.bytes);
        auto dec = rt::cp932_decode(c.bytes);
        ASSERT_TRUE(dec);
        EXPECT_EQ(*dec, c.text);
    }
}

TEST(Cp932, StoryLinesRoundTrip) {
    const std::vector<std::u32string> lines = {
        U"＿＿＿ひょうじＢ０４",
        U"＜みるく＞　「おはよう～」",
        U"ｴﾗｰ 517",
        U"90％ 以上 だと このあとに・・・・・・・・",
        U"１２月１７日",
        U"＊＊＊",
        U"",
    };
    for (const auto& l : lines) {
        auto enc = rt::cp932_encode(l);
        ASSERT_TRUE(enc) << rt::to_utf8(l);
        auto dec = rt::cp932_decode(*enc);
        ASSERT_TRUE(dec);
        EXPECT_EQ(*dec, l);
    }
}

// Both spellings of these characters are accepted, and the bytes always
// read back as the one form the code page gives them.
TEST(Cp932, LookAlikesShareOneMapping) {
    // Encoding accepts both a and b; decoding gives b, so a does not survive a round trip.
    struct Case {
        char32_t a, b;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {U'〜', U'～', "\x81\x60"},
        {U'‖', U'∥', "\x81\x61"},
        {U'−', U'－', "\x81\x7C"},
        {U'¢', U'￠', "\x81\x91"},
        {U'¬', U'￢', "\x81\xCA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(rt::cp932_encode(std::u32string(1, c.a)), c.bytes);
        EXPECT_EQ(rt::cp932_encode(std::u32string(1, c.b)), c.bytes);
        auto dec = rt::cp932_decode(c.bytes);
        ASSERT_TRUE(dec);
        EXPECT_EQ(*dec, std::u32string(1, c.b));
    }
}

TEST(Cp932, BadBytesAreReportedWithTheirOffset) {
    struct Case {
        std::string bytes;
        size_t offset;
    };
    // Offsets count bytes, not characters: 82 A0, "x", FF fails at 3. For a broken pair the offset
    // is that of the lead byte, so "ok" 81 20 gives 2 and not 3.
    const std::vector<Case> cases = {
        {"\x80", 0},
        {"ab\xA0", 2},
        {"\x82\xA0\xFD", 2},
        {"\x82\xA0" "x\xFF", 3},
        {"ok\x81", 2},        // a lead byte with nothing after it
        {"ok\x81\x20", 2},    // a lead byte with a bad second byte
        {"\x85\x40", 0},      // an unassigned pair
        {"fine\x81\x51\x80\x80", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        // No case expects 999, so an offset that was never written fails the comparison below.
        size_t off = 999;
        EXPECT_FALSE(rt::cp932_decode(c.bytes, &off));
        EXPECT_EQ(off, c.offset);
        EXPECT_FALSE(rt::cp932_decode(c.bytes));  // no offset wanted
    }
}

TEST(Cp932, CharactersWithoutACodeAreRefused) {
    // One character without a code refuses the whole string, even after the encodable "caf".
    for (std::u32string s : {std::u32string(U"caf\u00E9"), std::u32string(U"\U0001F600"),
                             std::u32string(1, char32_t(0xD800)), std::u32string(U"한")})
        EXPECT_FALSE(rt::cp932_encode(s)) << rt::to_utf8(s);
}

TEST(Cp932, EmptyInput) {
    // Empty input is a success holding an empty string, which must stay distinct from a refusal.
    EXPECT_EQ(rt::cp932_decode(""), std::u32string());
    EXPECT_EQ(rt::cp932_encode(U""), std::string());
}

}  // namespace
