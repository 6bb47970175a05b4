// Name lists: reading the sectioned files, registering them by file name,
// finding a generator by name and drawing names; the committed lists load.
#include "framework/Log.h"
#include "framework/Random.h"
#include "people/NameGenerator.h"
#include "people/Person.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

// The process id in the file name gives each test process running at the same time its own log
// file; the static string is built on the first call, and every later call returns that same path.
const std::string& LogPath() {
    static const std::string path = "/tmp/people_test_log_" + std::to_string(getpid()) + ".html";
    return path;
}

// Opens the global log on this path only when nothing has opened it yet. Because LogText holds the
// only instance as a function-local static, the destructor runs at program exit and deletes the
// file then.
struct LogOpener {
    LogOpener() {
        if (!g_Log.IsOpen()) g_Log.Open(LogPath().c_str());
    }
    ~LogOpener() { unlink(LogPath().c_str()); }
};

// The opener comes into being on the first call only. Each call runs a zero-length log update and
// then rereads the whole file, so the returned text only ever grows, and LogWatch can take a
// suffix of it by byte offset.
std::string LogText() {
    static LogOpener opener;
    g_Log.Update(0.0f);
    return ReadFileText(LogPath());
}

// What the log gained since the object was made.
class LogWatch {
public:
    // Records how long the log is now. Text then returns only what was appended later, so a check
    // cannot match a line left by an earlier case: if the log is 120 bytes here and 180 bytes
    // later, Text returns the last 60.
    LogWatch() : m_Start(LogText().size()) {}
    std::string Text() const { return LogText().substr(m_Start); }
    // Has is a plain substring search, so a line prefix such as "... were loaded in " matches
    // whatever timing text follows it.
    bool Has(const std::string& line) const { return Text().find(line) != std::string::npos; }

private:
    // Byte offset into the log text at the moment the watch was made.
    size_t m_Start;
};

// The smallest list that loads: one name in each of the three sections.
const char* const kSmallList = "[MALE]\nAdam\n[FEMALE]\nBeth\n[LASTNAMES]\nStonebarrow\n";

// A registry of the test's own in a fresh folder of name files; the global
// registry keeps its slot.
class NameLists : public ::testing::Test {
protected:
    // Creates the names subfolder first, because every fixture file is written under names/ inside
    // the temp folder.
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(m_Dir.Path() + "/names");
        WriteFileText(m_Dir.File("names/" + file), text);
    }
    // Switches to the temp folder for the length of the call, so the relative "names" folder
    // resolves there. For the same reason, the logged paths and GetPath read "names/...". Returns
    // the registry's count of loaded files.
    int Initialize() {
        ScopedWorkingDir here(m_Dir.Path());
        return m_Registry.Initialize("names");
    }
    // Overwrites one.nm on each call, so every case parses a fresh file. The caller owns the
    // returned generator and must delete it; a rejected file returns null.
    DynamicName* LoadOne(const std::string& text) {
        WriteFileText(m_Dir.File("one.nm"), text);
        return DynamicName::Load(m_Dir.File("one.nm"));
    }

    TempDir m_Dir;
    // Declared before m_Registry, so it is constructed before the registry and destroyed after it.
    SingletonSlotGuard<zuNameGenerator> m_Slot;
    zuNameGenerator m_Registry;
};

TEST_F(NameLists, AFileReadsItsSectionsInOrder) {
    // Sections repeat and come in any order; lines before the first section,
    // comments and empty lines give no names; "#" is a comment only as the
    // first character; CR LF lines read like LF ones; nothing is trimmed.
    DynamicName* names = LoadOne(
        "Stray\n# a comment\n[LASTNAMES]\r\nOakhurne\r\n\r\n[MALE]\nAdam\n#Hidden\nTom#2\n # kept\n"
        "[FEMALE]\nBeth\n[MALE]\nKen \n[male]\n[LASTNAMES] \n\n");
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->IsValid());
    EXPECT_EQ(names->GetPath(), m_Dir.File("one.nm"));
    // Traced: "Stray" comes before any section and is dropped. "#Hidden" is a comment. "Tom#2" and
    // " # kept" stay, because their "#" is not the first character. The second [MALE] appends "Ken
    // " with its space. "[male]" and "[LASTNAMES] " are not exact headers, so they become male
    // names.
    EXPECT_EQ(names->m_MaleNames,
              (std::vector<std::string>{"Adam", "Tom#2", " # kept", "Ken ", "[male]", "[LASTNAMES] "}));
    EXPECT_EQ(names->m_FemaleNames, std::vector<std::string>{"Beth"});
    // The CR LF header still opens the last-name section, and the empty CR LF line after Oakhurne
    // adds no name.
    EXPECT_EQ(names->m_LastNames, std::vector<std::string>{"Oakhurne"});
    delete names;

    // A CR LF file whose last line has no line feed: no CR in the last name.
    names = LoadOne("[MALE]\r\nAdam\r\n[FEMALE]\r\nBeth\r\n[LASTNAMES]\r\nOakhurne\r\nLund\r");
    ASSERT_NE(names, nullptr);
    // "Lund\r" ends the file without a line feed, and its CR is still dropped.
    EXPECT_EQ(names->m_LastNames, (std::vector<std::string>{"Oakhurne", "Lund"}));
    delete names;
}

TEST_F(NameLists, AFileLackingAListIsRejected) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"female section without entries", "[MALE]\nAdam\n[FEMALE]\n\n[LASTNAMES]\nOakhurne\n"},
        {"female names only as comments", "[MALE]\nAdam\n[FEMALE]\n#Beth\n[LASTNAMES]\nOakhurne\n"},
        {"no male section", "[FEMALE]\nBeth\n[LASTNAMES]\nOakhurne\n"},
        {"no last names", "[MALE]\nAdam\n[FEMALE]\nBeth\n"},
        {"names before any section", "Adam\nBeth\nOakhurne\n"},
        {"empty file", ""},
    };
    // Every case lacks at least one of the three lists, or has no names under any section; each
    // must come back null and log the full path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogWatch log;
        EXPECT_EQ(LoadOne(c.text), nullptr);
        EXPECT_TRUE(log.Has("Unable to create a name generator from '" + m_Dir.File("one.nm") + "'."));
    }
    LogWatch log;
    // A file that does not exist fails with the same message as a malformed one.
    EXPECT_EQ(DynamicName::Load(m_Dir.File("missing.nm")), nullptr);
    EXPECT_TRUE(log.Has("Unable to create a name generator from '" + m_Dir.File("missing.nm") + "'."));
}

TEST_F(NameLists, TheFolderRegistersEachFileUnderItsNameBeforeTheLastDot) {
    Write("common.nm", kSmallList);
    Write("north.east.nm", kSmallList);
    Write("broken.nm", "[MALE]\nAdam\n");
    Write("notes.txt", kSmallList);
    LogWatch log;
    // Four files are present, but only two load: broken.nm has no female or last names and logs a
    // rejection, and notes.txt is not counted at all.
    EXPECT_EQ(Initialize(), 2);
    EXPECT_TRUE(log.Has("2 dynamic name generators were loaded in "));
    EXPECT_TRUE(log.Has("names/common.nm was loaded in "));
    EXPECT_TRUE(log.Has("Unable to create a name generator from 'names/broken.nm'."));
    ASSERT_EQ(m_Registry.GetCount(), 2u);
    // Only the part after the last dot is cut, so the inner dot in "north.east" stays in the name.
    ASSERT_NE(m_Registry.GetGenerator("north.east"), nullptr);
    EXPECT_EQ(m_Registry.GetGenerator("north.east")->GetName(), "north.east");
    EXPECT_EQ(m_Registry.GetGenerator("north.east")->GetPath(), "names/north.east.nm");

    // A second load counts every file again; the first generator of a name stays.
    DynamicName* first = m_Registry.GetGenerator("common");
    // A reload returns 2 again, although nothing new is registered. The returned number counts the
    // files loaded, not the generators added.
    EXPECT_EQ(Initialize(), 2);
    EXPECT_EQ(m_Registry.GetCount(), 2u);
    // The same pointer as before the reload: the second generator made for "common" does not
    // replace the first.
    EXPECT_EQ(m_Registry.GetGenerator("common"), first);

    LogWatch cleared;
    m_Registry.Clear();
    EXPECT_EQ(m_Registry.GetCount(), 0u);
    EXPECT_TRUE(cleared.Has("Deleting all name generators."));
}

TEST_F(NameLists, AMissingFolderLoadsNothing) {
    LogWatch log;
    // With no names folder at all, nothing loads, yet the summary line is still logged, with 0.
    EXPECT_EQ(Initialize(), 0);
    EXPECT_TRUE(log.Has("0 dynamic name generators were loaded in "));
    EXPECT_EQ(m_Registry.GetCount(), 0u);
}

TEST_F(NameLists, RequestsFindGeneratorsExactlyLooselyOrNotAtAll) {
    {
        LogWatch log;
        // The empty registry has its own message, which differs from the not-found one.
        EXPECT_EQ(m_Registry.GetGenerator("common"), nullptr);
        EXPECT_TRUE(log.Has("A named generator was requested, but none have been loaded."));
    }
    Write("common.nm", kSmallList);
    Write("Commonwealth.nm", kSmallList);
    Write("rural.nm", kSmallList);
    ASSERT_EQ(Initialize(), 3);

    const struct {
        const char* request;
        const char* found;  // null: none
        const char* line;
    } cases[] = {
        {"common", "common", "The requested name generator was found."},
        {"Commonwealth", "Commonwealth", "The requested name generator was found."},
        // Byte order puts "Commonwealth" before "common": the loose match takes it.
        {"COMMON", "Commonwealth",
         "The name generator 'Commonwealth' was found which loosely matches the requested 'COMMON' generator."},
        {"RU", "rural", "The name generator 'rural' was found which loosely matches the requested 'RU' generator."},
        {"ural", nullptr, "No name generator was found that matched your request 'ural'."},
        {"commonest", nullptr, "No name generator was found that matched your request 'commonest'."},
    };
    // Traced against the cases: an exact match wins first. Otherwise the first name, in byte
    // order, that starts with the request ignoring case is taken. That is why "RU" finds "rural",
    // while "ural" (not at the start) and "commonest" (longer than every name) find none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        LogWatch log;
        DynamicName* found = m_Registry.GetGenerator(c.request);
        if (c.found) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetName(), c.found);
        } else {
            EXPECT_EQ(found, nullptr);
        }
        // On failure, prints everything logged during this request.
        EXPECT_TRUE(log.Has(c.line)) << log.Text();
    }
}

TEST_F(NameLists, AnyDrawsAGeneratorByRandModuloTheCount) {
    Write("a.nm", kSmallList);
    Write("b.nm", kSmallList);
    Write("c.nm", kSmallList);
    ASSERT_EQ(Initialize(), 3);
    // Listed in byte order, the order the draw indexes into: if rand returned 7, 7 % 3 = 1 would
    // pick "b".
    const char* const names[] = {"a", "b", "c"};
    // Records 30 draws and then reseeds, so the registry's own rand calls replay the same
    // sequence. This matches only if each "any" request calls rand exactly once and nothing else
    // calls it in between.
    std::srand(1234);
    std::vector<int> expected;
    for (int i = 0; i < 30; ++i) expected.push_back(std::rand() % 3);
    std::srand(1234);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        LogWatch log;
        // Alternates the case of the keyword, showing that "any" is matched ignoring case.
        DynamicName* drawn = m_Registry.GetGenerator(i % 2 ? "ANY" : "any");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->GetName(), names[expected[i]]);
        EXPECT_TRUE(log.Has(std::string("'") + names[expected[i]] + "' was chosen randomly, as requested."));
    }
}

TEST_F(NameLists, NamesAreAFirstNameOfTheAskedSexAndALastName) {
    DynamicName* names = LoadOne("[MALE]\nAdam\nBen\n[FEMALE]\nBeth\nCora\n[LASTNAMES]\nOakhurne\nWexmoor\n");
    ASSERT_NE(names, nullptr);
    // Two names per list, so 40 draws per sex are expected to hit every name.
    const std::set<std::string> male = {"Adam", "Ben"}, female = {"Beth", "Cora"}, last = {"Oakhurne", "Wexmoor"};
    SeedRandom(77);
    std::map<int, std::set<std::string>> firsts;
    // Sex 0 draws male first names, 2 draws from both lists, and 1, 5 and -1 all draw female first
    // names, as the checks below expect.
    for (int sex : {0, 1, 2, 5, -1}) {
        for (int i = 0; i < 40; ++i) {
            const std::string name = names->GenerateName(sex);
            // A name is a first name, one blank and a last name; splitting at the first blank
            // recovers both parts.
            const size_t blank = name.find(' ');
            ASSERT_NE(blank, std::string::npos) << name;
            EXPECT_EQ(last.count(name.substr(blank + 1)), 1u) << name;
            firsts[sex].insert(name.substr(0, blank));
        }
    }
    EXPECT_EQ(firsts[0], male);
    EXPECT_EQ(firsts[1], female);
    EXPECT_EQ(firsts[5], female);
    EXPECT_EQ(firsts[-1], female);
    std::set<std::string> both = male;
    both.insert(female.begin(), female.end());
    EXPECT_EQ(firsts[2], both);
    delete names;
}

TEST_F(NameLists, ASeedGivesTheSameNames) {
    DynamicName* names = LoadOne("[MALE]\nAdam\nBert\nCarl\n[FEMALE]\nDora\n[LASTNAMES]\nAmes\nBell\nCole\nDunn");
    ASSERT_NE(names, nullptr);
    const struct {
        unsigned seed;
        int sex;
        const char* name;
    } cases[] = {{42, 0, "Bert Cole"}, {42, 2, "Dora Bell"}, {0, 0, "Adam Cole"}};
    for (const auto& c : cases) {
        SeedRandom(c.seed);
        EXPECT_EQ(names->GenerateName(c.sex), c.name) << c.seed << " " << c.sex;
    }
    delete names;
}

TEST_F(NameLists, APersonWithoutAFirstNameIsNamedFromCommonOnEntering) {
    Write("common.nm", "[MALE]\nAdam\n[FEMALE]\nDora\n[LASTNAMES]\nAmes\n");
    ASSERT_EQ(Initialize(), 1);
    Person man, woman, named;
    woman.SetMale(false);
    named.SetFirstName("Carl");
    // Initialize fills in a missing first name from the "common" list. A default person draws a
    // male name, and SetMale(false) gives a female one.
    for (Person* person : {&man, &woman, &named}) person->Initialize();
    EXPECT_EQ(man.GetFullName(), "Adam Ames");
    EXPECT_EQ(woman.GetFullName(), "Dora Ames");
    // A person with a preset first name is not named, and gets no last name either, so the full
    // name keeps a trailing blank.
    EXPECT_EQ(named.GetFullName(), "Carl ");
}

TEST_F(NameLists, TheCommittedListsLoadAndCommonIsThere) {
    // Runs against the content folder set at build time, so the relative data/names path finds the
    // shipped lists.
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    const int count = m_Registry.Initialize("data/names");
    EXPECT_GE(count, 1);
    // The returned count and the registry size agree, so every committed file loads under a
    // distinct name.
    EXPECT_EQ(size_t(count), m_Registry.GetCount());
    DynamicName* common = m_Registry.GetGenerator("common");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetName(), "common");
    EXPECT_GE(common->m_MaleNames.size(), 10u);
    EXPECT_GE(common->m_FemaleNames.size(), 10u);
    EXPECT_GE(common->m_LastNames.size(), 10u);
}

}  // namespace
