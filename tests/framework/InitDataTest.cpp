// File search and the init-data registry.
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/InitMgr.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Collects names until the iterator equals a default-constructed end.
std::vector<std::string> List(const std::string& patterns, int flags = 0) {
    std::vector<std::string> names;
    for (zuFileIterator it(patterns, flags), end; it != end; ++it) names.push_back(*it);
    return names;
}

class InitDataTest : public ::testing::Test {
protected:
    // The tests build registries of their own; the global one gets its slot back.
    struct Slot : zuInitMgr {
        static void Set(zuInitMgr* registry) { s_Instance = registry; }
    };
    void TearDown() override { Slot::Set(global); }
    void Write(const std::string& relative, const std::string& text) {
        const fs::path path = fs::path(dir.Path()) / relative;
        fs::create_directories(path.parent_path());
        WriteFileText(path.string(), text);
    }
    // Builds one initData element. An empty id or type omits its tag, and extra goes before data.
    static std::string Entry(const std::string& id, const std::string& type, const std::string& data,
                             const std::string& extra = "") {
        std::string text = "<initData>";
        if (!id.empty()) text += "<uniqueID>" + id + "</uniqueID>";
        if (!type.empty()) text += "<dataType>" + type + "</dataType>";
        return text + extra + data + "</initData>";
    }

    // Captured when the fixture is built, before any test makes a registry.
    zuInitMgr* global = zuInitMgr::GetInstance();
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
};

TEST_F(InitDataTest, IteratorWalksPatternsInOrderAndSharesItsSearch) {
    Write("a/Two.XML", "");
    Write("a/one.xml", "");
    Write("a/skip.txt", "");
    Write("B/three.xml", "");
    fs::create_directories(dir.Path() + "/a/sub.xml");
    // Patterns are split at ';' with spaces allowed and walked in the given order. Within a
    // folder, names sort without case ("one", "sub", "Two"), and folders that match count too.
    EXPECT_EQ(List("a\\*.xml; b\\*.xml"), (std::vector<std::string>{"one.xml", "sub.xml", "Two.XML", "three.xml"}));
    EXPECT_EQ(List("b/*.xml;a\\t*"), (std::vector<std::string>{"three.xml", "Two.XML"}));
    // Flag 1 keeps only folders.
    EXPECT_EQ(List("a\\*.xml", 1), (std::vector<std::string>{"sub.xml"}));
    // "*" lists "." and ".." as well.
    EXPECT_EQ(List("a/*"), (std::vector<std::string>{".", "..", "one.xml", "skip.txt", "sub.xml", "Two.XML"}));
    // A missing folder or a pattern without matches yields nothing.
    EXPECT_TRUE(List("nowhere\\*.xml;a\\*.none").empty());
    zuFileIterator end;
    EXPECT_FALSE(zuFileIterator("a\\*.none", 0) != end);

    zuFileIterator first("a\\*.xml", 0);
    // The copy shares the search: first++ returns "one.xml" and moves both. Two steps of copy then
    // reach "Two.XML" and the end, which leaves first at the end as well.
    zuFileIterator copy = first;
    EXPECT_EQ(first++, "one.xml");
    EXPECT_EQ(*copy, "sub.xml");  // copies share one search
    ++copy;
    ++copy;
    EXPECT_FALSE(first != end);
    zuFileIterator assigned;
    // Assignment shares the already exhausted search.
    assigned = copy;
    EXPECT_FALSE(assigned != end);
}

// The first record with a given id wins. a.xml is read before B.xml, so mass 5 beats both 6 and 7.
// A record without dataType is filed under "Entity", and the type and id are matched with case.
// Records lacking an id or data are not stored.
TEST_F(InitDataTest, FirstRecordWinsAndTypesAreExact) {
    Write("InitData/a.xml",
          "<root>" + Entry("Crate", "", "<data><mass>5</mass></data>", "<include>Base</include><include>Wood</include>") +
              Entry("Crate", "", "<data><mass>6</mass></data>") +
              Entry("Fog", "RenderState", "<data><density>2</density></data>") +
              Entry("", "", "<data/>") + Entry("NoData", "", "") + "<other/></root>");
    Write("InitData/B.xml", "<root>" + Entry("Crate", "Entity", "<data><mass>7</mass></data>") +
                                Entry("Barrel", "Entity", "<data><mass>8</mass></data>") + "</root>");
    zuInitMgr registry;
    // The folder is found as "initdata" regardless of case.
    ASSERT_TRUE(registry.LoadFolder("initdata"));
    zuInitData* crate = registry.GetInitData("Entity", "Crate");
    ASSERT_NE(crate, nullptr);
    int mass = 0;
    EXPECT_TRUE(zuFileIO::ReadIntChild("mass", crate->data, mass));
    EXPECT_EQ(mass, 5);
    EXPECT_EQ(crate->includes, (std::vector<std::string>{"Base", "Wood"}));
    ASSERT_NE(registry.GetInitData("Entity", "Barrel"), nullptr);
    EXPECT_EQ(registry.GetInitData("entity", "Crate"), nullptr);
    EXPECT_EQ(registry.GetInitData("Entity", "crate"), nullptr);
    EXPECT_EQ(registry.GetInitData("Entity", "Fog"), nullptr);
    ASSERT_NE(registry.GetInitData("RenderState", "Fog"), nullptr);
    EXPECT_EQ(registry.GetInitData("Entity", ""), nullptr);
    EXPECT_EQ(registry.GetInitData("Entity", "NoData"), nullptr);
    registry.Clear();
    EXPECT_EQ(registry.GetInitData("Entity", "Crate"), nullptr);
    // A missing folder still counts as success.
    EXPECT_TRUE(registry.LoadFolder("missing"));
}

TEST_F(InitDataTest, DamagedFilesAreSkippedWithALogLine) {
    LogCapture log;
    // The fixed seed 7 gives the same noise bytes on every run.
    std::string noise(512, '\0');
    std::mt19937 random(7);
    for (char& c : noise) c = static_cast<char>(random());
    Write("InitData/1_damaged.xml", "<root><initData><uniqueID>A</uniqueID><data></root>");
    Write("InitData/2_truncated.xml", "<root><initData><uniqueID>B</uniqueID><data><x>1</x></da");
    Write("InitData/3_noise.xml", noise);
    // Only an element named "root" is read, so this file is logged as having no root element.
    Write("InitData/4_noroot.xml", "<other>" + Entry("C", "", "<data/>") + "</other>");
    Write("InitData/5_empty.xml", "");
    Write("InitData/6_good.xml", "<root>" + Entry("Good", "", "<data/>") + "</root>");
    // 40000 unclosed nested elements exceed the 256-level limit: the file is logged and nothing in
    // it is stored.
    std::string deep = "<root><initData><uniqueID>D</uniqueID><data>";
    for (int i = 0; i < 40000; ++i) deep += "<Entity>";
    Write("InitData/7_deep.xml", deep);
    zuInitMgr registry;
    // Damaged files do not fail the load, and the good file in the same folder still loads.
    ASSERT_TRUE(registry.LoadFolder("InitData"));
    EXPECT_NE(registry.GetInitData("Entity", "Good"), nullptr);
    for (const char* id : {"A", "B", "C"}) EXPECT_EQ(registry.GetInitData("Entity", id), nullptr) << id;
    for (const char* name : {"1_damaged", "2_truncated", "3_noise", "5_empty"}) {
        EXPECT_NE(log.Text().find("Failed to load init data file 'InitData\\" + std::string(name) + ".xml'"),
                  std::string::npos)
            << name << "\n" << log.Text();
    }
    EXPECT_NE(log.Text().find("Init data file 'InitData\\4_noroot.xml' has no root element."), std::string::npos);
    EXPECT_EQ(registry.GetInitData("Entity", "D"), nullptr);
    EXPECT_NE(log.Text().find("XML file 'InitData\\7_deep.xml' nests elements deeper than 256 levels"),
              std::string::npos);
}

TEST_F(InitDataTest, WindowsLineEndsAndSeveralTopLevelElementsLoad) {
    // Carriage returns and the XML declaration do not stop the load.
    Write("InitData/crlf.xml", "<?xml version=\"1.0\"?>\r\n<root>\r\n" + Entry("Crlf", "", "<data>\r\n<value>3</value>\r\n</data>") +
                                   "\r\n</root>\r\n<root>" + Entry("Second", "", "<data/>") + "</root>\r\n");
    zuInitMgr registry;
    registry.LoadFolder("InitData");
    zuInitData* record = registry.GetInitData("Entity", "Crlf");
    ASSERT_NE(record, nullptr);
    int v = 0;
    EXPECT_TRUE(zuFileIO::ReadIntChild("value", record->data, v));
    EXPECT_EQ(v, 3);
    // Only the first "root" element counts.
    EXPECT_EQ(registry.GetInitData("Entity", "Second"), nullptr);
}

}  // namespace
