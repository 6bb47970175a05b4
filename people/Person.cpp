#include "people/Person.h"

Person::Person() { AddKind(KIND_PERSON); }

void Person::doSay(const std::string& key, float) { m_LastSaid = key; }
