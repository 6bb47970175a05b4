#include "people/Person.h"

Person::Person() { AddKind(21); }

void Person::doSay(const std::string& key, float) { m_LastSaid = key; }
