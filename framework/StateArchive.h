// One list of a class's saved fields serves both loading and saving: the
// class names each field once, in one function that takes the archive, and
// the archive reads every field from the state element or writes it there.
// Keys are child elements, as the readers and writers of zuFileIO keep them.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

#include <string>

class TiXmlElement;

class zuStateArchive {
public:
    static zuStateArchive Reader(TiXmlElement* element) { return zuStateArchive(element, true); }
    static zuStateArchive Writer(TiXmlElement* element) { return zuStateArchive(element, false); }

    bool IsLoading() const { return m_Loading; }
    // Reads the field (left as it is when the key is missing or the element
    // is null) or writes it; true when it was read or written.
    bool Field(const char* key, bool& value);
    bool Field(const char* key, int& value);
    bool Field(const char* key, float& value);
    // A number read outside [low, high] is named in the log as a damaged
    // value and the field keeps what it held.
    bool Field(const char* key, float& value, float low, float high);
    bool Field(const char* key, std::string& value);
    bool Field(const char* key, D3DXVECTOR3& value);

private:
    zuStateArchive(TiXmlElement* element, bool loading) : m_Element(element), m_Loading(loading) {}

    TiXmlElement* m_Element;
    bool m_Loading;
};
