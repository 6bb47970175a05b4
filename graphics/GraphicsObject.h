// The reference-counted root of every device-bound object.
#pragma once

#include <cstdint>

class zuGraphicsObject {
public:
    zuGraphicsObject() = default;
    zuGraphicsObject(const zuGraphicsObject&) = delete;
    zuGraphicsObject& operator=(const zuGraphicsObject&) = delete;
    virtual ~zuGraphicsObject() = default;
    // Re-create device data after a device reset.
    virtual void RestoreDeviceObjects() {}
    // Drop device data before a device reset.
    virtual void InvalidateDeviceObjects() {}

    // Returns the count before the increment.
    int32_t AddRef() { return m_RefCount++; }
    // Counts from 0 to 10000 go down by one, and the object is deleted when
    // the new count is below 1 (0 returned). A count outside that range is
    // taken as a damaged object: left alone and returned.
    int32_t Release();
    int32_t GetRefCount() const { return m_RefCount; }

protected:
    int32_t m_RefCount = 0;
};
