#include "people/Person.h"

Person::Person() { AddKind(21); }
