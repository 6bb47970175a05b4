/*
 * Filesystem helpers for the tests. TempDir and ScopedWorkingDir each record in their constructor
 * what their destructor must undo, and the destructors use the error_code overloads so that a
 * failed cleanup throws nothing.
 */
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gametest-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX of the buffer and creates the folder. On failure m_Path
    // stays empty, so the destructor removes nothing.
    char* made = mkdtemp(pattern.data());
    m_Path = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& path) {
    // The old folder is saved before the change. If the change throws, the constructor fails and
    // no destructor runs.
    m_Previous = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
}

ScopedWorkingDir::~ScopedWorkingDir() {
    std::error_code ec;
    std::filesystem::current_path(m_Previous, ec);
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened reads as an empty string.
    ss << in.rdbuf();
    return ss.str();
}

int ExpectFilesEqualContent(const std::string& written, const std::string& root, const std::string& content) {
    namespace fs = std::filesystem;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(written)) {
        if (!entry.is_regular_file()) continue;
        // For example, with written = root = dir, the file dir/a/b.tga is compared with
        // content/a/b.tga. A missing counterpart reads as empty and fails the expectation.
        const std::string relative = fs::relative(entry.path(), root).string();
        SCOPED_TRACE(relative);
        EXPECT_EQ(ReadFileText(entry.path().string()), ReadFileText(content + "/" + relative));
        ++compared;
    }
    return compared;
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
