#include "people/NameGenerator.h"

DynamicName* DynamicName::Load(const std::string&) { return nullptr; }
std::string DynamicName::GenerateName(int) const { return std::string(); }
zuNameGenerator::~zuNameGenerator() { Clear(); }
int zuNameGenerator::Initialize(const std::string&) { return 0; }
DynamicName* zuNameGenerator::GetGenerator(const std::string&) { return nullptr; }
void zuNameGenerator::Clear() {
    for (auto& entry : m_Generators) delete entry.second;
    m_Generators.clear();
}
