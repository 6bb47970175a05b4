// An input stream owned by whoever asked the file service for it.
#pragma once

#include <iosfwd>

class zuManagedStream {
public:
    zuManagedStream() = default;
    explicit zuManagedStream(std::istream* stream) : m_Stream(stream) {}
    virtual ~zuManagedStream();

    zuManagedStream(zuManagedStream&& other) noexcept : m_Stream(other.m_Stream) { other.m_Stream = nullptr; }
    zuManagedStream& operator=(zuManagedStream&& other) noexcept;
    zuManagedStream(const zuManagedStream&) = delete;
    zuManagedStream& operator=(const zuManagedStream&) = delete;

    // The stream; without one, a shared stream on which every read fails.
    std::istream& GetStream();

private:
    std::istream* m_Stream = nullptr;
};
