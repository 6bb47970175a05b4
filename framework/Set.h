// The growable bit set that holds an entity's kind numbers.
#pragma once

#include <cstdint>

class zuSet {
public:
    static constexpr int BITS_PER_WORD = 32;

    zuSet();
    virtual ~zuSet();
    zuSet(const zuSet& other);
    zuSet& operator=(const zuSet& other);

    // Rounds up past the next multiple of 32 (32 gives 64) and clears every bit.
    bool Resize(int bits);
    void Reset() { Resize(32); }

    void Set(int i);
    void Clear(int i);
    bool Test(int i) const;

    int GetSize() const { return m_Words ? m_Size : 0; }
    int GetWordCount() const { return m_Words ? m_Size / BITS_PER_WORD : 0; }
    unsigned GetWord(int index) const;
    void SetWord(int index, unsigned value);

private:
    bool InRange(int i) const { return m_Words && i >= 0 && i < m_Size; }

    uint32_t* m_Words = nullptr;
    int m_Size = 0;
};
