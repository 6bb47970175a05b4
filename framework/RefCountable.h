// The reference-counted root of every entity and every GUI glyph.
#pragma once

class IRefCountable {
public:
    IRefCountable() = default;
    virtual ~IRefCountable() = default;

    // Returns the count before the increment.
    int AddRef() { return m_RefCount++; }

    // Deletes the object when the count does not stay above 0; returns the
    // new count, 0 when the object is gone.
    int Release() {
        if (--m_RefCount > 0) return m_RefCount;
        delete this;
        return 0;
    }

    int GetRefCount() const { return m_RefCount; }

private:
    int m_RefCount = 0;
};
