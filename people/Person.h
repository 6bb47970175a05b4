// A person on the job site.
#pragma once

#include "entities/EntityAnimator.h"

#include <string>

class Person : public EntityAnimator {
public:
    enum { KIND_PERSON = 21 };
    Person();
    // Speaks the voice-over of the key when the chance allows. Stand-in until
    // the people are built: it remembers the last key it was asked to say.
    virtual void doSay(const std::string& key, float chance);
    const std::string& GetLastSaid() const { return m_LastSaid; }

private:
    std::string m_LastSaid;
};
