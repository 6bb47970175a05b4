// One field list read and written through the state archive: what it writes
// reads back the same, and a missing key leaves the field as it was.
#include "framework/StateArchive.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

struct Saved {
    bool flag = false;
    int count = 0;
    float rest = 0.0f;
    std::string name;
    D3DXVECTOR3 home{0.0f, 0.0f, 0.0f};

    // Each key written once, for both directions; the number of fields found.
    int Archive(zuStateArchive& archive) {
        return int(archive.Field("flag", flag)) + int(archive.Field("count", count)) +
               int(archive.Field("rest", rest)) + int(archive.Field("name", name)) +
               int(archive.Field("home", home));
    }
};

TEST(StateArchive, WhatOneFieldListWritesItReadsBack) {
    Saved out;
    out.flag = true;
    out.count = -7;
    out.rest = 2.5f;
    out.name = "Ridge hut";
    out.home = D3DXVECTOR3(1.0f, -2.0f, 3.5f);
    TiXmlElement element("State");
    zuStateArchive writer = zuStateArchive::Writer(&element);
    EXPECT_FALSE(writer.IsLoading());
    EXPECT_EQ(out.Archive(writer), 5);

    Saved in;
    zuStateArchive reader = zuStateArchive::Reader(&element);
    EXPECT_TRUE(reader.IsLoading());
    EXPECT_EQ(in.Archive(reader), 5);
    EXPECT_TRUE(in.flag);
    EXPECT_EQ(in.count, -7);
    EXPECT_FLOAT_EQ(in.rest, 2.5f);
    EXPECT_EQ(in.name, "Ridge hut");
    EXPECT_FLOAT_EQ(in.home.x, 1.0f);
    EXPECT_FLOAT_EQ(in.home.y, -2.0f);
    EXPECT_FLOAT_EQ(in.home.z, 3.5f);
}

TEST(StateArchive, MissingKeysAndANullElementLeaveTheFields) {
    TiXmlElement element("State");
    TiXmlElement* count = new TiXmlElement("count");
    count->LinkEndChild(new TiXmlText("4"));
    element.LinkEndChild(count);
    Saved in;
    in.rest = 9.0f;
    in.name = "kept";
    zuStateArchive reader = zuStateArchive::Reader(&element);
    EXPECT_EQ(in.Archive(reader), 1);
    EXPECT_EQ(in.count, 4);
    EXPECT_FLOAT_EQ(in.rest, 9.0f);
    EXPECT_EQ(in.name, "kept");

    zuStateArchive nothing = zuStateArchive::Reader(nullptr);
    EXPECT_EQ(in.Archive(nothing), 0);
    zuStateArchive nowhere = zuStateArchive::Writer(nullptr);
    EXPECT_EQ(in.Archive(nowhere), 0);
    EXPECT_EQ(in.count, 4);
}

}  // namespace
