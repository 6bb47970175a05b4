// The program's own run-time type record.
#pragma once

#include <string>

class zuTypeInfo {
public:
    zuTypeInfo(std::string name, int baseCount, zuTypeInfo* base);
    virtual ~zuTypeInfo();

    int GetBaseCount() const { return m_BaseCount; }
    zuTypeInfo* GetBaseType() const { return m_Base; }
    const std::string& GetName() const { return m_Name; }

    // True when other is this record or any record on its base chain.
    bool IsDerivedFrom(const zuTypeInfo* other) const;

private:
    std::string m_Name;
    int m_BaseCount;
    zuTypeInfo* m_Base;
};

// The object when its type record derives from type, else null. The object's
// class answers GetTypeInfo() through its own virtual query.
template <class T>
T* TypeInfoCast(T* object, const zuTypeInfo* type) {
    if (!object) return nullptr;
    const zuTypeInfo* info = object->GetTypeInfo();
    return info && info->IsDerivedFrom(type) ? object : nullptr;
}
