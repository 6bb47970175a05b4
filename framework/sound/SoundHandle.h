// The value that names a sound of the sound service.
#pragma once

#include <cstdint>
#include <string>

struct SoundHandle {
    int32_t id = -1;
    std::string name;
    int32_t tag = -1;
    int32_t grooveLevel = -1;

    bool IsValid() const { return id > -1; }
    bool operator==(const SoundHandle& o) const { return id == o.id && tag == o.tag; }
    bool operator!=(const SoundHandle& o) const { return !(*this == o); }
};
