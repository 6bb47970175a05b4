/*
 * Defines Release, which drops one reference and deletes the object when none remain.
 */
#include "graphics/GraphicsObject.h"

int32_t zuGraphicsObject::Release() {
    if (m_RefCount < 0 || m_RefCount > 10000) return m_RefCount;
    if (--m_RefCount < 1) {
        delete this;
        return 0;
    }
    return m_RefCount;
}
