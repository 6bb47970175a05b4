// The small shared-ownership pointer of the mesh code: the object pointer and
// a separately allocated 32-bit count; the object is deleted with the last
// pointer to it.
#pragma once

#include <cstdint>
#include <utility>

template <class T>
class zuCountedPtr {
public:
    zuCountedPtr() = default;
    explicit zuCountedPtr(T* object) : m_Object(object), m_Count(object ? new int32_t(1) : nullptr) {}
    zuCountedPtr(const zuCountedPtr& other) : m_Object(other.m_Object), m_Count(other.m_Count) {
        if (m_Count) ++*m_Count;
    }
    zuCountedPtr(zuCountedPtr&& other) noexcept : m_Object(other.m_Object), m_Count(other.m_Count) {
        other.m_Object = nullptr;
        other.m_Count = nullptr;
    }
    zuCountedPtr& operator=(zuCountedPtr other) {
        std::swap(m_Object, other.m_Object);
        std::swap(m_Count, other.m_Count);
        return *this;
    }
    ~zuCountedPtr() { Reset(); }

    void Reset() {
        if (m_Count && --*m_Count == 0) {
            delete m_Object;
            delete m_Count;
        }
        m_Object = nullptr;
        m_Count = nullptr;
    }

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    int32_t UseCount() const { return m_Count ? *m_Count : 0; }

private:
    T* m_Object = nullptr;
    int32_t* m_Count = nullptr;
};
