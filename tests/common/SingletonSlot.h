// Gives a singleton's slot back to the instance it named (the program's
// global one) when a test's own instance of the class is gone, so that the
// tests after it in the same process still find the global.
#pragma once

#include "framework/Singleton.h"

template <class T>
class SingletonSlotGuard {
public:
    SingletonSlotGuard() : m_Held(T::GetSingleton()) {}
    ~SingletonSlotGuard() { Slot::Put(m_Held); }
    SingletonSlotGuard(const SingletonSlotGuard&) = delete;
    SingletonSlotGuard& operator=(const SingletonSlotGuard&) = delete;
    // Leaves the slot empty until a new instance takes it (or the guard ends).
    void Empty() { Slot::Put(nullptr); }

private:
    struct Slot : zuSingleton<T> {
        static void Put(T* instance) { zuSingleton<T>::s_Instance = instance; }
    };
    T* m_Held;
};
