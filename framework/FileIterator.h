// Enumerates the files matching one or more wildcard patterns. Copies share one
// search, so an iterator can be passed around like a standard one.
#pragma once

#include <string>

class zuFileIterator {
public:
    // The end iterator.
    zuFileIterator();
    // patterns: one or more patterns separated by ';' (blanks around them are
    // ignored); flags 1 lists folders only. Moves to the first entry at once.
    zuFileIterator(const std::string& patterns, int flags);
    zuFileIterator(const zuFileIterator& other);
    zuFileIterator& operator=(const zuFileIterator& other);
    ~zuFileIterator();

    // The current entry's file name, without its folder.
    std::string operator*() const;
    zuFileIterator& operator++();
    std::string operator++(int);
    // True when exactly one of the two is exhausted (compare with the end only).
    bool operator!=(const zuFileIterator& other) const;

private:
    struct State;
    bool Exhausted() const;
    void Release();

    State* m_State = nullptr;
};
