/*
 * Stores a type's name, base count and base record, and answers derivation by walking the base
 * chain upward.
 */
#include "framework/TypeInfo.h"

zuTypeInfo::zuTypeInfo(std::string name, int baseCount, zuTypeInfo* base)
    : m_Name(std::move(name)), m_BaseCount(baseCount), m_Base(base) {}

zuTypeInfo::~zuTypeInfo() = default;

bool zuTypeInfo::IsDerivedFrom(const zuTypeInfo* other) const {
    for (const zuTypeInfo* t = this; t; t = t->m_Base)
        if (t == other) return true;
    return false;
}
