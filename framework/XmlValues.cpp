// The shared XML value forms: scalars as element text, vectors and quaternions
// as attributes, bit sets as "size" and "v0", "v1", ... A missing or unreadable
// value reads as zero; nothing here logs, throws or changes what it reads.
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Set.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>

namespace {

// A bit set larger than this is not something the game writes: treat its
// "size" as unreadable rather than allocating whatever a damaged file claims.
const int kMaxBitSetWords = 1 << 16;

template <class T>
T ReadScalar(const TiXmlElement* element) {
    const std::string text = zuFileIO::GetStringValue(element);
    T value{};
    if (text.empty() || !zu::TryLexicalCast(text, value)) return T{};
    return value;
}

// Reads the named float attributes in order into out (which starts as zeros):
// none when one is missing, and up to the first that does not convert.
void ReadFloatAttributes(const TiXmlElement* element, const char* const* names, int count, float* out) {
    for (int i = 0; i < count; ++i) out[i] = 0.0f;
    if (!element) return;
    for (int i = 0; i < count; ++i) {
        if (!element->Attribute(names[i])) return;
    }
    for (int i = 0; i < count; ++i) {
        if (!zu::TryLexicalCast(std::string(element->Attribute(names[i])), out[i])) return;
    }
}

void WriteFloatAttributes(TiXmlElement* parent, const std::string& name, const char* const* names, int count,
                          const float* values) {
    TiXmlElement* element = zuFileIO::AddElement(parent, name);
    if (!element) return;
    for (int i = 0; i < count; ++i) element->SetAttribute(names[i], zu::lexical_cast<std::string>(values[i]).c_str());
}

const char* const kVectorNames[] = {"X", "Y", "Z", "W"};

template <class T>
bool ReadChild(const std::string& name, const TiXmlElement* parent, T& value, T (*reader)(const TiXmlElement*)) {
    if (!parent || name.size() < 2) return false;
    const TiXmlElement* child = zuFileIO::FindChildElement(parent, name);
    if (!child) return false;
    value = reader(child);
    return true;
}

}  // namespace

std::string zuFileIO::GetStringValue(const TiXmlElement* element) {
    if (!element) return std::string();
    const TiXmlNode* first = element->FirstChild();
    if (!first || !first->ToText()) return std::string();
    return first->ValueStr();
}

float zuFileIO::GetFloatValue(const TiXmlElement* element) { return ReadScalar<float>(element); }

int zuFileIO::GetIntValue(const TiXmlElement* element) { return ReadScalar<int32_t>(element); }

long zuFileIO::GetLongValue(const TiXmlElement* element) { return ReadScalar<int32_t>(element); }

unsigned int zuFileIO::GetUIntValue(const TiXmlElement* element) { return ReadScalar<uint32_t>(element); }

bool zuFileIO::GetBoolValue(const TiXmlElement* element) { return ReadScalar<bool>(element); }

D3DXVECTOR3 zuFileIO::GetVectorValue(const TiXmlElement* element) {
    float v[3];
    ReadFloatAttributes(element, kVectorNames, 3, v);
    return D3DXVECTOR3(v[0], v[1], v[2]);
}

D3DXVECTOR2 zuFileIO::GetVector2Value(const TiXmlElement* element) {
    float v[2];
    ReadFloatAttributes(element, kVectorNames, 2, v);
    return D3DXVECTOR2(v[0], v[1]);
}

D3DXQUATERNION zuFileIO::GetQuatValue(const TiXmlElement* element) {
    float v[4];
    ReadFloatAttributes(element, kVectorNames, 4, v);
    return D3DXQUATERNION(v[0], v[1], v[2], v[3]);
}

void zuFileIO::ReadBitSet(const TiXmlElement* element, zuSet& set) {
    int words = 0;
    if (element && element->Attribute("size")) zu::TryLexicalCast(std::string(element->Attribute("size")), words);
    if (words > kMaxBitSetWords) words = 0;
    // The set's own sizing rounds past a whole word: one bit less keeps the
    // words written, so a set read and written again keeps its size.
    set.Resize(words * zuSet::BITS_PER_WORD - 1);
    if (!element) return;
    for (int k = 0;; ++k) {
        char name[16];
        std::snprintf(name, sizeof(name), "v%d", k);
        const char* text = element->Attribute(name);
        if (!text) break;
        int32_t word = 0;
        zu::TryLexicalCast(std::string(text), word);
        if (k < set.GetWordCount()) set.SetWord(k, static_cast<uint32_t>(word));
    }
}

TiXmlElement* zuFileIO::FindChildElement(const TiXmlElement* parent, const std::string& name) {
    if (!parent) return nullptr;
    return const_cast<TiXmlElement*>(parent->FirstChildElement(name.c_str()));
}

bool zuFileIO::ReadStringChild(const std::string& name, const TiXmlElement* parent, std::string& value) {
    return ReadChild<std::string>(name, parent, value, &GetStringValue);
}

bool zuFileIO::ReadFloatChild(const std::string& name, const TiXmlElement* parent, float& value) {
    return ReadChild<float>(name, parent, value, &GetFloatValue);
}

bool zuFileIO::ReadIntChild(const std::string& name, const TiXmlElement* parent, int& value) {
    return ReadChild<int>(name, parent, value, &GetIntValue);
}

bool zuFileIO::ReadLongChild(const std::string& name, const TiXmlElement* parent, long& value) {
    return ReadChild<long>(name, parent, value, &GetLongValue);
}

bool zuFileIO::ReadUIntChild(const std::string& name, const TiXmlElement* parent, unsigned int& value) {
    return ReadChild<unsigned int>(name, parent, value, &GetUIntValue);
}

bool zuFileIO::ReadByteChild(const std::string& name, const TiXmlElement* parent, unsigned char& value) {
    int read = 0;
    if (!ReadIntChild(name, parent, read)) return false;
    value = static_cast<unsigned char>(read & 0xFF);
    return true;
}

bool zuFileIO::ReadBoolChild(const std::string& name, const TiXmlElement* parent, bool& value) {
    return ReadChild<bool>(name, parent, value, &GetBoolValue);
}

bool zuFileIO::ReadVectorChild(const std::string& name, const TiXmlElement* parent, D3DXVECTOR3& value) {
    return ReadChild<D3DXVECTOR3>(name, parent, value, &GetVectorValue);
}

bool zuFileIO::ReadVector2Child(const std::string& name, const TiXmlElement* parent, D3DXVECTOR2& value) {
    return ReadChild<D3DXVECTOR2>(name, parent, value, &GetVector2Value);
}

bool zuFileIO::ReadQuatChild(const std::string& name, const TiXmlElement* parent, D3DXQUATERNION& value) {
    return ReadChild<D3DXQUATERNION>(name, parent, value, &GetQuatValue);
}

bool zuFileIO::ReadBitSetChild(const std::string& name, const TiXmlElement* parent, zuSet& value) {
    if (!parent || name.size() < 2) return false;
    const TiXmlElement* child = FindChildElement(parent, name);
    if (!child) return false;
    ReadBitSet(child, value);
    return true;
}

TiXmlElement* zuFileIO::AddElement(TiXmlElement* parent, const std::string& name) {
    if (!parent) return nullptr;
    TiXmlElement* element = new TiXmlElement(name);
    parent->LinkEndChild(element);
    return element;
}

void zuFileIO::AddTextElement(TiXmlElement* parent, const std::string& name, const std::string& text) {
    TiXmlElement* element = AddElement(parent, name);
    if (element) element->LinkEndChild(new TiXmlText(text));
}

void zuFileIO::WriteFloatElement(TiXmlElement* parent, const std::string& name, float value) {
    AddTextElement(parent, name, zu::lexical_cast<std::string>(value));
}

void zuFileIO::WriteIntElement(TiXmlElement* parent, const std::string& name, int value) {
    AddTextElement(parent, name, zu::lexical_cast<std::string>(value));
}

void zuFileIO::WriteUIntElement(TiXmlElement* parent, const std::string& name, unsigned int value) {
    AddTextElement(parent, name, zu::lexical_cast<std::string>(value));
}

void zuFileIO::WriteULongElement(TiXmlElement* parent, const std::string& name, unsigned long value) {
    AddTextElement(parent, name, zu::lexical_cast<std::string>(value));
}

void zuFileIO::WriteByteElement(TiXmlElement* parent, const std::string& name, unsigned char value) {
    AddTextElement(parent, name, zu::lexical_cast<std::string>(static_cast<int>(value)));
}

void zuFileIO::WriteBoolElement(TiXmlElement* parent, const std::string& name, bool value) {
    AddTextElement(parent, name, value ? "1" : "0");
}

void zuFileIO::WriteBoolRefElement(TiXmlElement* parent, const std::string& name, const unsigned char& value) {
    AddTextElement(parent, name, value != 0 ? "1" : "0");
}

void zuFileIO::WriteVectorElement(TiXmlElement* parent, const std::string& name, const D3DXVECTOR3& value) {
    const float v[3] = {value.x, value.y, value.z};
    WriteFloatAttributes(parent, name, kVectorNames, 3, v);
}

void zuFileIO::WriteVector2Element(TiXmlElement* parent, const std::string& name, const D3DXVECTOR2& value) {
    const float v[2] = {value.x, value.y};
    WriteFloatAttributes(parent, name, kVectorNames, 2, v);
}

void zuFileIO::WriteQuatElement(TiXmlElement* parent, const std::string& name, const D3DXQUATERNION& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    WriteFloatAttributes(parent, name, kVectorNames, 4, v);
}

void zuFileIO::WriteBitSet(TiXmlElement* parent, const std::string& name, const zuSet& set) {
    TiXmlElement* element = AddElement(parent, name);
    if (!element || set.GetWordCount() == 0) return;
    element->SetAttribute("size", set.GetWordCount());
    for (int k = 0; k < set.GetWordCount(); ++k) {
        char attribute[16];
        std::snprintf(attribute, sizeof(attribute), "v%d", k);
        element->SetAttribute(attribute, static_cast<int>(static_cast<int32_t>(set.GetWord(k))));
    }
}

void zuFileIO::ReplaceChildText(TiXmlElement* parent, const std::string& name, const std::string& text) {
    TiXmlElement* child = FindChildElement(parent, name);
    if (!child || !child->FirstChild()) return;
    child->ReplaceChild(child->FirstChild(), TiXmlText(text));
}

void zuFileIO::ReplaceBoolChild(TiXmlElement* parent, const std::string& name, bool value) {
    ReplaceChildText(parent, name, value ? "1" : "0");
}

void zuFileIO::ReplaceFloatChild(TiXmlElement* parent, const std::string& name, float value) {
    ReplaceChildText(parent, name, zu::lexical_cast<std::string>(value));
}
