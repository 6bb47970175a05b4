/*
 * Owns at most one heap stream, deleted on destruction or when move-assignment replaces it; an
 * object without one hands out a single shared stream on which every read fails.
 */
#include "framework/ManagedStream.h"

#include <istream>

zuManagedStream::~zuManagedStream() { delete m_Stream; }

zuManagedStream& zuManagedStream::operator=(zuManagedStream&& other) noexcept {
    if (this != &other) {
        delete m_Stream;
        m_Stream = other.m_Stream;
        other.m_Stream = nullptr;
    }
    return *this;
}

std::istream& zuManagedStream::GetStream() {
    if (m_Stream) return *m_Stream;
    static std::istream s_NoStream(nullptr);
    // Keep it failing even if a caller cleared its state.
    s_NoStream.setstate(std::ios::badbit);
    return s_NoStream;
}
