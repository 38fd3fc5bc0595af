/*
 * Checks the low-level record encoding on records built in code, round-tripped through
 * encodeRecord and StreamParser::parseAll. Integers must come back in the smallest signed tag that
 * holds them, and strings switch to the long form past 255 bytes. A record whose values carry
 * explicit tags must re-encode byte for byte. The writer must refuse values that their tag or
 * length cannot hold.
 */
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamwriter.h"

#include <gtest/gtest.h>

namespace {

using Tag = StreamValue::Tag;

// A one-property record named Value, with fixed class and component names.
StreamRecord recordWith(StreamValue value) {
    StreamRecord record;
    record.className = "TLEFixture";
    record.componentName = "LEFixture1";
    record.properties.push_back({"Value", std::move(value)});
    return record;
}

// The value of the record's property after writing and reading the record again.
StreamValue writtenAndRead(StreamValue value) {
    auto bytes = encodeRecord(recordWith(std::move(value)));
    EXPECT_TRUE(bytes);
    auto records = StreamParser::parseAll(*bytes);
    EXPECT_TRUE(records);
    return records->at(0).properties.at(0).value;
}

struct IntegerCase {
    const char *name;
    qint32 value;
    Tag tag;
};

class SmallestTag : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SmallestTag, HoldsTheIntegerSigned) {
    const IntegerCase &c = GetParam();
    const StreamValue read = writtenAndRead(StreamValue::integerValue(c.value));
    EXPECT_EQ(read.tag, c.tag);
    EXPECT_EQ(read.integer, c.value);
}

// Each boundary and its neighbour: 127 and -128 still fit Int8, 128 and -129 need Int16, and 32767
// fits Int16 while 32768 and -32769 need Int32.
const IntegerCase kIntegers[] = {
    {"Zero", 0, Tag::Int8},
    {"Largest8", 127, Tag::Int8},
    {"Smallest8", -128, Tag::Int8},
    {"Above8", 128, Tag::Int16},
    {"Below8", -129, Tag::Int16},
    {"Largest16", 32767, Tag::Int16},
    {"Above16", 32768, Tag::Int32},
    {"Below16", -32769, Tag::Int32},
    {"Smallest32", INT32_MIN, Tag::Int32},
};

INSTANTIATE_TEST_SUITE_P(Integers, SmallestTag, ::testing::ValuesIn(kIntegers),
                         [](const auto &info) { return std::string(info.param.name); });

// 255 bytes is the longest String; 256 becomes a LongString with its content intact.
TEST(StreamFormat, TextsOver255BytesBecomeLongStrings) {
    const StreamValue shortText = writtenAndRead(StreamValue::stringValue(QByteArray(255, 'x')));
    const StreamValue longText = writtenAndRead(StreamValue::stringValue(QByteArray(256, 'x')));
    EXPECT_EQ(shortText.tag, Tag::String);
    EXPECT_EQ(longText.tag, Tag::LongString);
    EXPECT_EQ(longText.bytes, QByteArray(256, 'x'));
}

// The value 5 carries an explicit Int32 tag, and the second property is an empty symbol.
// Re-encoding must keep both as given rather than narrowing the tag.
TEST(StreamFormat, WhatItReadsIsWrittenBackByteForByte) {
    StreamValue wide;
    wide.tag = Tag::Int32;
    wide.integer = 5;
    StreamRecord record = recordWith(wide);
    record.properties.push_back({"Hint", StreamValue::symbolValue({})});
    const QByteArray bytes = *encodeRecord(record);
    EXPECT_EQ(*encodeRecords(*StreamParser::parseAll(bytes)), bytes);
}

// Refusals: 300 tagged Int8, a 256-byte symbol, and a set whose only member is empty.
TEST(StreamFormat, WriterRefusesWhatTheEncodingCannotHold) {
    StreamValue narrow;
    narrow.tag = Tag::Int8;
    narrow.integer = 300;
    EXPECT_FALSE(encodeRecord(recordWith(narrow)));
    EXPECT_FALSE(encodeRecord(recordWith(StreamValue::symbolValue(QByteArray(256, 'a')))));
    EXPECT_FALSE(encodeRecord(recordWith(StreamValue::setValue({QByteArray()}))));
}

} // namespace
