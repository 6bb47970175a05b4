/*
 * A fixed array of 32-bit words holds the bits, bit i sitting in word i / 32 at position i % 32
 * (bit 37 is bit 5 of word 1), and m_Size counts bits and is a multiple of 32 once words exist.
 * Every access checks its index against the words present, so calls on a set without words do
 * nothing or read 0.
 */
#include "framework/Set.h"

#include <algorithm>
#include <cstring>
#include <new>

zuSet::zuSet() { Resize(32); }

zuSet::~zuSet() { delete[] m_Words; }

zuSet::zuSet(const zuSet& other) { *this = other; }

zuSet& zuSet::operator=(const zuSet& other) {
    if (this == &other) return *this;
    uint32_t* words = nullptr;
    if (other.m_Words) {
        // On a failed allocation the set is returned as it was, not half copied.
        words = new (std::nothrow) uint32_t[other.m_Size / BITS_PER_WORD];
        if (!words) return *this;
        std::memcpy(words, other.m_Words, sizeof(uint32_t) * (other.m_Size / BITS_PER_WORD));
    }
    delete[] m_Words;
    m_Words = words;
    m_Size = words ? other.m_Size : 0;
    return *this;
}

bool zuSet::Resize(int bits) {
    bits = std::max(bits, 32);
    // This step always adds at least one word: 32 gives 32 + 32 = 64, and 40 gives 40 + 24 = 64.
    bits = bits + (BITS_PER_WORD - bits % BITS_PER_WORD);
    const int count = bits / BITS_PER_WORD;
    if (!m_Words) {
        m_Words = new (std::nothrow) uint32_t[count]();
        if (!m_Words) return false;
        m_Size = bits;
        return true;
    }
    if (bits != m_Size) {
        uint32_t* words = new (std::nothrow) uint32_t[count];
        if (words) {
            delete[] m_Words;
            m_Words = words;
            m_Size = bits;
        }
    }
    std::memset(m_Words, 0, sizeof(uint32_t) * (m_Size / BITS_PER_WORD));
    return true;
}

void zuSet::Set(int i) {
    if (InRange(i)) m_Words[i / BITS_PER_WORD] |= 1u << (i % BITS_PER_WORD);
}

void zuSet::Clear(int i) {
    if (InRange(i)) m_Words[i / BITS_PER_WORD] &= ~(1u << (i % BITS_PER_WORD));
}

bool zuSet::Test(int i) const {
    return InRange(i) && (m_Words[i / BITS_PER_WORD] & (1u << (i % BITS_PER_WORD))) != 0;
}

unsigned zuSet::GetWord(int index) const {
    if (!m_Words || index < 0 || index >= GetWordCount()) return 0;
    return m_Words[index];
}

void zuSet::SetWord(int index, unsigned value) {
    if (m_Words && index >= 0 && index < GetWordCount()) m_Words[index] = value;
}
