// The rule for texts that go into a meter's frames, judged by the bytes a 7-bit line delivers.
#include "common/frametext.h"

#include <gtest/gtest.h>

namespace {

using frametext::Fault;
using frametext::Grammar;

// One call of frametext::check(). position is the 0-based byte offset of the expected fault; it is
// -1 and goes unchecked when no fault is expected.
struct TextCase {
    const char *name;
    Grammar grammar;
    QByteArray bytes;
    Fault::Kind kind;
    qsizetype position;
};

// Makes GoogleTest print a failing case by its name instead of its raw bytes.
void PrintTo(const TextCase &c, std::ostream *os) {
    *os << c.name;
}

class FrameText : public testing::TestWithParam<TextCase> {};

TEST_P(FrameText, JudgesTheBytesTheLineDelivers) {
    const Fault fault = frametext::check(GetParam().bytes, GetParam().grammar);
    EXPECT_EQ(fault.kind, GetParam().kind);
    if (GetParam().kind != Fault::Kind::None) {
        EXPECT_EQ(fault.position, GetParam().position);
    }
}

// Positions count bytes from 0. In "GROU1(A\x82)" the byte \x82 sits at 7, and its low seven bits
// give 0x02, a control byte. "UnclosedValue" is blamed on its opening parenthesis at 5.
// "SecondDataSetInOneValue" is blamed at 8, the first byte after ")". In "RawSmuggledWrite" the
// SOH that opens a second frame after the ETX sits at 15. Literals such as "\x01" "B0" are split
// because a following hex digit would otherwise extend the escape.
const TextCase kCases[] = {
    {"EmptyRequest", Grammar::DataSet, "TIME_()", Fault::Kind::None, -1},
    {"Value", Grammar::DataSet, "GRF01(06:30:03)", Fault::Kind::None, -1},
    {"SeveralValues", Grammar::DataSet, "ADDR(1)(2)", Fault::Kind::None, -1},
    {"AddressAlone", Grammar::DataSet, "ET0PE", Fault::Kind::None, -1},
    {"CyrillicValue", Grammar::DataSet, "GROU1(\xd2\xcf-5)", Fault::Kind::None, -1},
    {"EtxEndsTheReadFrame", Grammar::DataSet, "TAVER(\x03\x01W1\x02TAVER(30)",
     Fault::Kind::ControlByte, 6},
    {"Cp1251LetterArrivesAsStx", Grammar::DataSet, "GROU1(A\x82)", Fault::Kind::ControlByte, 7},
    {"Del", Grammar::DataSet, "GROU1(\x7f)", Fault::Kind::ControlByte, 6},
    {"LetterYaArrivesAsDel", Grammar::DataSet, "GROU1(\xff)", Fault::Kind::ControlByte, 6},
    {"CrLf", Grammar::DataSet, "GROU1(A\r\nB)", Fault::Kind::ControlByte, 7},
    {"SecondDataSetInOneValue", Grammar::DataSet, "GROU1(A)PASSW(111111)",
     Fault::Kind::TextAfterValue, 8},
    {"OpenInsideValue", Grammar::DataSet, "GROU1(A(B)", Fault::Kind::Parenthesis, 7},
    {"UnclosedValue", Grammar::DataSet, "GROU1(AB", Fault::Kind::Parenthesis, 5},
    {"CloseInAddress", Grammar::DataSet, "GRO)U1()", Fault::Kind::Parenthesis, 3},
    {"LetterYoArrivesAsParenthesis", Grammar::DataSet, "GROU1(\xa8)", Fault::Kind::Parenthesis, 6},
    {"BlockLine", Grammar::BlockLine, "NUMBER(000010)", Fault::Kind::None, -1},
    {"BlockEndLine", Grammar::BlockLine, "!", Fault::Kind::FrameEnd, 0},
    {"BlockLineWithCr", Grammar::BlockLine, "PASSW(1\r)", Fault::Kind::ControlByte, 7},
    {"Password", Grammar::Password, "503218", Fault::Kind::None, -1},
    {"PasswordClosingItsGroup", Grammar::Password, "1)(2", Fault::Kind::Parenthesis, 1},
    {"PasswordWithEtx", Grammar::Password, "12\x03", Fault::Kind::ControlByte, 2},
    {"Address", Grammar::Address, "12345", Fault::Kind::None, -1},
    {"AddressEndingTheSignOn", Grammar::Address, "12!\r\n", Fault::Kind::ControlByte, 3},
    {"AddressWithBang", Grammar::Address, "12!34", Fault::Kind::FrameEnd, 2},
    {"QuickReadFrame", Grammar::Raw, "/?12!\x01R1\x02TIME_()\x03", Fault::Kind::None, -1},
    {"QuickReadFrameWithCheck", Grammar::Raw, "/?!\x01R1\x02TIME_()\x03g", Fault::Kind::None, -1},
    {"RawSignOn", Grammar::Raw, "/?!\r\n", Fault::Kind::None, -1},
    {"RawBreak", Grammar::Raw,
     "\x01"
     "B0\x03",
     Fault::Kind::None, -1},
    {"RawOptionSelect", Grammar::Raw,
     "\x06"
     "051\r\n",
     Fault::Kind::None, -1},
    {"RawPlainText", Grammar::Raw, "AT", Fault::Kind::None, -1},
    {"PlainWithParentheses", Grammar::Plain, "(1)(2", Fault::Kind::None, -1},
    {"PlainWithSohAfterBit7", Grammar::Plain, "ab\x81", Fault::Kind::ControlByte, 2},
    {"PlainLineEnd", Grammar::Plain, "111\r\n222", Fault::Kind::ControlByte, 3},
    {"RawSmuggledWrite", Grammar::Raw, "/?!\x01R1\x02TAVER()\x03\x01W1\x02TAVER(30)\x03",
     Fault::Kind::ControlByte, 15},
    {"RawDataSetWithStx", Grammar::Raw, "\x01R1\x02TA\x82VER()\x03", Fault::Kind::ControlByte, 6},
    {"RawAddressWithEtx", Grammar::Raw, "/?1\x03!\x01R1\x02TIME_()\x03", Fault::Kind::ControlByte,
     3},
    {"RawTextWithControl", Grammar::Raw,
     "AB\x03"
     "CD",
     Fault::Kind::ControlByte, 2},
};

// Each case's name becomes its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Texts, FrameText, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Wraps every byte in "A(" ")" and expects a fault exactly when its low seven bits are a control
// byte or a parenthesis. For example, 0xA8 becomes '(' and is refused, while 0xC0 becomes '@' and
// passes.
TEST(FrameText, EveryByteIsJudgedByItsLowSevenBits) {
    for (int b = 0; b < 256; ++b) {
        const QByteArray text = "A(" + QByteArray(1, char(b)) + ")";
        const int line = b & 0x7F;
        const bool control = line < 0x20 || line == 0x7F;
        const bool parenthesis = line == '(' || line == ')';
        EXPECT_EQ(bool(frametext::check(text, Grammar::DataSet)), control || parenthesis) << b;
    }
}

// reason() names the byte as the line delivers it: 0x81 at offset 3 is reported as 0x01 at
// position 4, counted from 1. visible() shows raw bytes of 0x80 and above, and control bytes, as
// <0xNN> but keeps Cyrillic characters of a QString. A character cp1251 lacks is NotEncodable, and
// its position counts characters.
TEST(FrameText, ReasonAndVisibleTextNameTheByte) {
    const Fault fault = frametext::check(QByteArray("AB(\x81)"), Grammar::DataSet);
    EXPECT_EQ(frametext::reason(fault), QStringLiteral("управляющий символ 0x01 (позиция 4)"));
    EXPECT_EQ(frametext::visible(QByteArray("AB(\x81\x03)")), QStringLiteral("AB(<0x81><0x03>)"));
    EXPECT_EQ(frametext::visible(QStringLiteral("Ж(\x02)")), QStringLiteral("Ж(<0x02>)"));
    const Fault foreign = frametext::check(QStringLiteral("A(\u4e2d)"), Grammar::DataSet);
    EXPECT_EQ(foreign.kind, Fault::Kind::NotEncodable);
    EXPECT_EQ(foreign.position, 2);
}

} // namespace
