/*
 * Each Field overload follows the same pattern: with no element it returns false, when loading it
 * returns what the zuFileIO reader reports, and when saving it writes the value as a child element
 * and returns true.
 */
#include "framework/StateArchive.h"

#include "framework/FileIO.h"

bool zuStateArchive::Field(const char* key, bool& value) {
    if (!m_Element) return false;
    if (m_Loading) return zuFileIO::ReadBoolChild(key, m_Element, value);
    zuFileIO::WriteBoolElement(m_Element, key, value);
    return true;
}

bool zuStateArchive::Field(const char* key, int& value) {
    if (!m_Element) return false;
    if (m_Loading) return zuFileIO::ReadIntChild(key, m_Element, value);
    zuFileIO::WriteIntElement(m_Element, key, value);
    return true;
}

bool zuStateArchive::Field(const char* key, float& value) {
    if (!m_Element) return false;
    if (m_Loading) return zuFileIO::ReadFloatChild(key, m_Element, value);
    zuFileIO::WriteFloatElement(m_Element, key, value);
    return true;
}

bool zuStateArchive::Field(const char* key, float& value, float low, float high) {
    if (!m_Element) return false;
    // The range limits only reading; the value is written as it stands.
    if (m_Loading) return zuFileIO::ReadFloatChildWithin(key, m_Element, value, low, high);
    zuFileIO::WriteFloatElement(m_Element, key, value);
    return true;
}

bool zuStateArchive::Field(const char* key, std::string& value) {
    if (!m_Element) return false;
    if (m_Loading) return zuFileIO::ReadStringChild(key, m_Element, value);
    // The string is written as a text element and read back by the string child reader.
    zuFileIO::AddTextElement(m_Element, key, value);
    return true;
}

bool zuStateArchive::Field(const char* key, D3DXVECTOR3& value) {
    if (!m_Element) return false;
    if (m_Loading) return zuFileIO::ReadVectorChild(key, m_Element, value);
    zuFileIO::WriteVectorElement(m_Element, key, value);
    return true;
}
