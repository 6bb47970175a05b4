// The base through which every manager publishes its one instance.
#pragma once

template <class T>
class zuSingleton {
public:
    zuSingleton() { s_Instance = static_cast<T*>(this); }
    ~zuSingleton() { s_Instance = nullptr; }

    zuSingleton(const zuSingleton&) = delete;
    zuSingleton& operator=(const zuSingleton&) = delete;

    static T* GetSingleton() { return s_Instance; }

protected:
    static inline T* s_Instance = nullptr;
};
