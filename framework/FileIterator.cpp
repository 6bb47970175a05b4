/*
 * Walks find-first and find-next over each ';'-separated pattern in turn, keeping the search in a
 * reference-counted State shared by copies. Advancing one copy advances them all, and the last
 * copy released closes the find handle.
 */
#include "framework/FileIterator.h"

#include "framework/StringUtil.h"
#include "platform/win32/FileSystem.h"

#include <vector>

struct zuFileIterator::State {
    HANDLE find = INVALID_HANDLE_VALUE;
    int flags = 0;
    // Starts at 1 for the iterator that creates the state.
    int references = 1;
    std::vector<std::string> patterns;
    size_t pattern = 0;
    WIN32_FIND_DATAA data{};

    // The next entry of the current search, or of the next pattern that matches.
    bool Step() {
        if (find != INVALID_HANDLE_VALUE) {
            if (FindNextFileA(find, &data)) return true;
            FindClose(find);
            find = INVALID_HANDLE_VALUE;
            // A finished pattern moves the search on, and patterns that match nothing are skipped.
            ++pattern;
        }
        while (pattern < patterns.size()) {
            find = FindFirstFileA(patterns[pattern].c_str(), &data);
            if (find != INVALID_HANDLE_VALUE) return true;
            ++pattern;
        }
        find = INVALID_HANDLE_VALUE;
        return false;
    }

    void Advance() {
        while (Step()) {
            // With flags 1 entries that are not folders are skipped; any other value lists
            // everything.
            if (flags != 1 || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return;
        }
    }
};

zuFileIterator::zuFileIterator() = default;

zuFileIterator::zuFileIterator(const std::string& patterns, int flags) : m_State(new State) {
    m_State->flags = flags;
    size_t start = 0;
    // The <= test makes a trailing ';' add a final empty pattern; "*.xml; *.txt" gives "*.xml" and
    // "*.txt".
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        m_State->patterns.push_back(Trim(patterns.substr(start, end - start)));
        start = end + 1;
    }
    m_State->Advance();
}

zuFileIterator::zuFileIterator(const zuFileIterator& other) : m_State(other.m_State) {
    if (m_State) ++m_State->references;
}

zuFileIterator& zuFileIterator::operator=(const zuFileIterator& other) {
    // The count is raised before Release, so self-assignment does not delete the shared state.
    if (other.m_State) ++other.m_State->references;
    Release();
    m_State = other.m_State;
    return *this;
}

zuFileIterator::~zuFileIterator() { Release(); }

void zuFileIterator::Release() {
    if (!m_State) return;
    if (--m_State->references == 0) {
        if (m_State->find != INVALID_HANDLE_VALUE) FindClose(m_State->find);
        delete m_State;
    }
    m_State = nullptr;
}

bool zuFileIterator::Exhausted() const { return !m_State || m_State->find == INVALID_HANDLE_VALUE; }

std::string zuFileIterator::operator*() const {
    if (Exhausted()) return std::string();
    return m_State->data.cFileName;
}

zuFileIterator& zuFileIterator::operator++() {
    if (!Exhausted()) m_State->Advance();
    return *this;
}

std::string zuFileIterator::operator++(int) {
    std::string current = **this;
    ++*this;
    return current;
}

// Two running iterators compare equal, so this only tells a running iterator from the end.
bool zuFileIterator::operator!=(const zuFileIterator& other) const { return Exhausted() != other.Exhausted(); }
