// The number readers of script lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "player/numbers.h"
#include "rt/error.h"

namespace {

using namespace player;

// Runs f and turns its outcome into one integer: the number carried by a caught rt::RuntimeError,
// or 0 when f returns normally. Other exception types are not caught here and fail the test
// through gtest.
int error_number(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return e.number;
    }
    // 0 stands for success, so the tests can compare one value for both outcomes.
    return 0;
}

// One row of a reader table. The flag defaults to false, so rows that expect a number leave it
// out.
struct Case {
    const char* text;  // UTF-8
    int value;         // or the error number, when `error`
    bool error = false;
};

// Drives one table through readers with different return types. The result is stored in an int, so
// a uint8_t is compared and printed as a number, not as a character.
template <class R>
void check(const std::vector<Case>& cases, R (*read)(const rt::ustring&)) {
    for (const auto& c : cases) {
        const rt::ustring s = rt::from_utf8(c.text);
        if (c.error) {
            EXPECT_EQ(error_number([&] { read(s); }), c.value) << '"' << c.text << '"';
        } else {
            // Lies outside the ranges of uint8_t and int16_t, so a reader that throws also fails
            // the value comparison instead of matching by chance.
            int got = -99999;
            EXPECT_EQ(error_number([&] { got = read(s); }), 0) << '"' << c.text << '"';
            EXPECT_EQ(got, c.value) << '"' << c.text << '"';
        }
    }
}

// The two characters must form a number before the byte range is tested. "ん４" fails with 13, while
// "-1" is a number and fails later with 6.
TEST(TwoDigitArgument, ReadsTheLastTwoCharacters) {
    check<uint8_t>(
        {
            {"＿＿＿ひょうじＢ０６", 6},
            {"＿＿＿こうかん１１", 11},
            {"＿＿＿こうかん０４ ", 4},       // a digit and an ASCII blank
            {"＿＿＿ひょうじＬ１２３", 23},   // three digits: the last two
            {"＿＿＿えをだす99", 99},          // ASCII digits read alike
            {"＿＿＿こうかん ７", 7},
            {"＿＿＿こうかん００", 0},
            {"０９", 9},
            {"８", 8},                          // a line of one character is all of it
            {"＿＿＿こうかん４", 13, true},    // "ん４": no number
            {"＿＿＿ひょうじＢＡＢ", 13, true},
            {"＿＿＿ひょうじＢ", 13, true},
            {"＿＿＿こうかん  ", 13, true},     // blanks only
            {"＿＿＿こうかん　４", 13, true},   // the ideographic space is no blank
            {"", 13, true},
            {"＿＿＿こうかん-1", 6, true},      // a number, out of the byte's range
        },
        &two_digit_argument);
}

// Blanks go first, then the longest leading number is read, rounded and range-tested. "254.5"
// rounds to 254 and fits; "255.5" rounds to 256 and gives 6. Text with no number yields 0, not an
// error.
TEST(ChapterNumber, ReadsTheLeadingDecimalNumber) {
    check<uint8_t>(
        {
            {"12", 12},
            {"1", 1},
            {" 1 2", 12},  // blanks anywhere vanish
            {"1\t0", 10},
            {"1\n1", 11},
            {"", 0},
            {"abc", 0},
            {"7 chapters", 7},  // stops at what cannot continue the number
            {"2.5", 2},         // halves go to the even neighbour
            {"3.5", 4},
            {"0.5", 0},
            {"254.5", 254},
            {"2.49", 2},
            {"+3", 3},
            {"- 0.4", 0},
            {"1e2", 100},
            {"1e", 1},          // an exponent without digits is not part of it
            {"1e+", 1},
            {"１２", 12},       // full-width digits count
            {"１ １", 11},
            {"255", 255},
            {"256", 6, true},
            {"255.5", 6, true},
            {"-1", 6, true},
            {"3e3", 6, true},
        },
        &chapter_number);
}

// Stricter than chapter_number: the whole line must be one number, with blanks allowed only around
// it. "1 2" is 12 there but error 13 here.
TEST(Coordinate, ReadsASigned16BitNumber) {
    check<int16_t>(
        {
            {"90", 90},
            {" 320 ", 320},
            {"１２０", 120},
            {"-5", -5},
            {"32767", 32767},
            {"10.5", 10},
            {"32768", 6, true},
            {"-32769", 6, true},
            {"x", 13, true},
            {"", 13, true},
            {"1 2", 13, true},
            {"12a", 13, true},
        },
        &coordinate);
}

TEST(DigitValue, ReadsOneCharacter) {
    struct D {
        char32_t c;
        int value;
        bool error;
    };
    const std::vector<D> cases = {
        {U'０', 0, false}, {U'１', 1, false}, {U'９', 9, false}, {U'5', 5, false},
        {U'Ａ', 13, true}, {U' ', 13, true},  {U'.', 13, true},  {U'　', 13, true},
    };
    for (const auto& d : cases) {
        // No row expects -1, so an unexpected throw in a digit row still shows up in the value
        // comparison.
        int got = -1;
        const int err = error_number([&] { got = digit_value(d.c); });
        if (d.error)
            EXPECT_EQ(err, d.value) << uint32_t(d.c);
        else
            EXPECT_EQ(got, d.value) << uint32_t(d.c);
    }
}

TEST(TextToNumber, AcceptsTheClassicFormsOnly) {
    struct T {
        const char* text;
        double value;  // NaN: type mismatch
    };
    // NaN marks the rows that must fail. It compares unequal to itself, so the loop below has to
    // ask std::isnan.
    const double bad = std::nan("");
    const std::vector<T> cases = {
        {"3", 3},       {" 3 ", 3},   {"-2.5", -2.5}, {"+4", 4},  {".5", 0.5}, {"1.", 1},
        {"1e2", 100},   {"2E-1", 0.2}, {"1d1", 10},   {"１．５", 1.5},
        {"", bad},      {" ", bad},   {"+", bad},     {".", bad}, {"1 2", bad}, {"1e", bad},
        {"abc", bad},   {"1,5", bad},
    };
    for (const auto& t : cases) {
        double got = 0;
        const int err = error_number([&] { got = text_to_number(rt::from_utf8(t.text)); });
        if (std::isnan(t.value)) {
            EXPECT_EQ(err, rt::ERR_TYPE_MISMATCH) << t.text;
        } else {
            EXPECT_EQ(err, 0) << t.text;
            EXPECT_DOUBLE_EQ(got, t.value) << t.text;
        }
    }
}

// Rounding comes before the range test: 255.4 becomes 255 and passes, 255.5 becomes 256 and
// overflows. Likewise -0.5 becomes 0, but -0.6 becomes -1 and overflows.
TEST(ToByte, RoundsHalfToEvenThenChecksTheRange) {
    EXPECT_EQ(to_byte(0.5), 0);
    EXPECT_EQ(to_byte(1.5), 2);
    EXPECT_EQ(to_byte(-0.5), 0);
    EXPECT_EQ(to_byte(254.5), 254);
    EXPECT_EQ(to_byte(255.4), 255);
    EXPECT_EQ(error_number([] { to_byte(255.5); }), rt::ERR_OVERFLOW);
    EXPECT_EQ(error_number([] { to_byte(-0.6); }), rt::ERR_OVERFLOW);
    EXPECT_EQ(to_int16(-32768.4), -32768);
    EXPECT_EQ(error_number([] { to_int16(32767.5); }), rt::ERR_OVERFLOW);
}

// A message quotes the head of a text that is no number, never the whole:
// a coordinate line of a megabyte must give a message a box shows at once.
TEST(NumberErrors, QuoteOnlyTheHeadOfTheText) {
    struct Case {
        const char* what;
        rt::ustring text;
        const char* quoted;  // the start of the detail
    };
    const Case cases[] = {
        {"a short text, whole", U"12x", "not a number: \"12x\""},
        {"a megabyte of letters", rt::ustring(1 << 20, U'x'),
         "not a number: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"... (1048576 characters)"},
        {"a megabyte of digits, then a letter", rt::ustring(1 << 20, U'７') + U"x",
         "not a number: \"７７７７７７７７７７７７７７７７７７７７７７７７７７７７７７７７\"... (1048577 characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            coordinate(c.text);
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number, rt::ERR_TYPE_MISMATCH);
            EXPECT_EQ(e.where, c.quoted);
        }
    }
    try {
        text_to_number(U"abc", "kiv\\sd.txt, item 2");
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.where, "kiv\\sd.txt, item 2: not a number: \"abc\"");
    }
}

}  // namespace
