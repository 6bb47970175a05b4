// The base through which every manager publishes its one instance.
#pragma once

template <class T>
class zuSingleton {
public:
    // The base may sit at an offset inside T; the pointer is converted to the
    // complete object only when asked for, once T has been built.
    zuSingleton() { s_Instance = this; }
    // A second instance (a test's own, beside the global one) takes the slot;
    // whichever goes first must not empty a slot that names the other.
    ~zuSingleton() {
        if (s_Instance == this) s_Instance = nullptr;
    }

    zuSingleton(const zuSingleton&) = delete;
    zuSingleton& operator=(const zuSingleton&) = delete;

    static T* GetSingleton() { return static_cast<T*>(s_Instance); }

protected:
    static inline zuSingleton* s_Instance = nullptr;
};
