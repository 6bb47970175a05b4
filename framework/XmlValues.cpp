// The shared XML value forms: scalars as element text, vectors and quaternions
// as attributes, bit sets as "size" and "v0", "v1", ... A missing or unreadable
// value reads as zero (a child reader keeps the caller's value instead), and
// an unreadable one is reported with its file; nothing here throws or changes
// what it reads.
#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Set.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// A bit set larger than this is not something the game writes: treat its
// "size" as unreadable rather than allocating whatever a damaged file claims.
const int kMaxBitSetWords = 1 << 16;

// What a value's element is called in a report: its name, and its text or
// attributes as the file holds them (cut short).
std::string Quoted(const std::string& text) {
    // Example: a 50-byte text shows its first 40 bytes followed by "...".
    const size_t kShown = 40;
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// The report's kind is chosen at compile time, so a bool gets a label of its own.
template <class T>
const char* KindOf() {
    if constexpr (std::is_same_v<T, bool>) return "unreadable flag";
    else return "unreadable number";
}

// Converts the element's text into value: an empty text reads zero, an
// unreadable one is reported and leaves value as it was (false).
template <class T>
bool ParseScalar(const TiXmlElement* element, T& value) {
    // A string never fails: the text, empty or cut short, is the value.
    std::string text = zuFileIO::GetStringValue(element);
    if constexpr (std::is_same_v<T, std::string>) {
        value = std::move(text);
        return true;
    } else {
        if (text.empty()) {
            value = T{};
            return true;
        }
        // A long goes through int32_t, so text beyond 32 bits fails here even where long is wider.
        if constexpr (std::is_same_v<T, long>) {
            // A long is 32 bits wide in the files, whatever the platform's is.
            int32_t read = 0;
            if (zu::TryLexicalCast(text, read)) {
                value = read;
                return true;
            }
        } else if (zu::TryLexicalCast(text, value)) {
            return true;
        }
        // The report quotes the element's name and its text; Report keeps one line per kind for
        // each load.
        zuDamagedValues::Report(element, KindOf<T>(), "<" + element->ValueStr() + "> " + Quoted(text));
        return false;
    }
}

// A null element reads as empty text and gives zero without a report, because ParseScalar returns
// before it reaches element.
template <class T>
T ReadScalar(const TiXmlElement* element) {
    T value{};
    if (!ParseScalar(element, value)) return T{};
    return value;
}

// Reads the named float attributes in order into out (which starts as zeros):
// none when one is missing, and up to the first that does not convert. False
// (reported) when any is missing or unreadable.
bool ReadFloatAttributes(const TiXmlElement* element, const char* const* names, int count, float* out) {
    // Zeroing first means a null element, a missing attribute or a failed conversion never leaves
    // uninitialised floats behind.
    for (int i = 0; i < count; ++i) out[i] = 0.0f;
    if (!element) return false;
    std::string shown = "<" + element->ValueStr();
    bool missing = false;
    for (int i = 0; i < count; ++i) {
        const char* text = element->Attribute(names[i]);
        // Every attribute is checked before any conversion, so the report can show all the present
        // ones together.
        if (!text) missing = true;
        else shown += std::string(" ") + names[i] + "=" + Quoted(text);
    }
    shown += ">";
    if (missing) {
        zuDamagedValues::Report(element, "incomplete vector", shown);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Example: X="1" Y="abc" Z="3" leaves {1, 0, 0}, reports "unreadable number" and returns
        // false.
        if (!zu::TryLexicalCast(std::string(element->Attribute(names[i])), out[i])) {
            out[i] = 0.0f;
            zuDamagedValues::Report(element, "unreadable number", shown);
            return false;
        }
    }
    return true;
}

// Each value becomes an attribute through lexical_cast; a null parent writes nothing.
void WriteFloatAttributes(TiXmlElement* parent, const std::string& name, const char* const* names, int count,
                          const float* values) {
    TiXmlElement* element = zuFileIO::AddElement(parent, name);
    if (!element) return;
    for (int i = 0; i < count; ++i) element->SetAttribute(names[i], zu::lexical_cast<std::string>(values[i]).c_str());
}

// A type of N components takes the first N names, so a 2-vector uses X and Y only.
const char* const kVectorNames[] = {"X", "Y", "Z", "W"};

template <class T>
bool ReadScalarChild(const std::string& name, const TiXmlElement* parent, T& value) {
    // A name shorter than two characters is treated like a missing child.
    if (!parent || name.size() < 2) return false;
    const TiXmlElement* child = zuFileIO::FindChildElement(parent, name);
    if (!child) return false;
    T read{};
    // True whenever the child exists: unreadable text is reported and value is kept, while empty
    // text reads as zero and replaces it.
    if (ParseScalar(child, read)) value = std::move(read);
    return true;
}

// A vector child that cannot be read whole leaves the destination as it was.
template <class T, int N>
bool ReadVectorChildOf(const std::string& name, const TiXmlElement* parent, T& value) {
    if (!parent || name.size() < 2) return false;
    const TiXmlElement* child = zuFileIO::FindChildElement(parent, name);
    if (!child) return false;
    float v[4];
    // Only a whole, readable vector is assigned; a partial read leaves value unchanged, unlike
    // GetVectorValue.
    if (ReadFloatAttributes(child, kVectorNames, N, v)) {
        if constexpr (N == 2) value = T(v[0], v[1]);
        else if constexpr (N == 3) value = T(v[0], v[1], v[2]);
        else value = T(v[0], v[1], v[2], v[3]);
    }
    return true;
}

}  // namespace

std::string zuFileIO::GetStringValue(const TiXmlElement* element) {
    if (!element) return std::string();
    const TiXmlNode* first = element->FirstChild();
    // Only a text node as the first child counts: an element that starts with a comment or a child
    // element reads as empty.
    if (!first || !first->ToText()) return std::string();
    const std::string& text = first->ValueStr();
    if (text.size() <= zuDamagedValues::MAX_TEXT_LENGTH) return text;
    // Cut at a character's start, so a cut UTF-8 text stays well formed.
    size_t end = zuDamagedValues::MAX_TEXT_LENGTH;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    zuDamagedValues::Report(element, "text too long", "<" + element->ValueStr() + "> of " +
                                                     std::to_string(text.size()) + " bytes");
    return text.substr(0, end);
}

// These scalar getters return zero both for a missing element and for an unreadable one, and
// report only the latter.
float zuFileIO::GetFloatValue(const TiXmlElement* element) { return ReadScalar<float>(element); }

int zuFileIO::GetIntValue(const TiXmlElement* element) { return ReadScalar<int32_t>(element); }

long zuFileIO::GetLongValue(const TiXmlElement* element) { return ReadScalar<long>(element); }

unsigned int zuFileIO::GetUIntValue(const TiXmlElement* element) { return ReadScalar<uint32_t>(element); }

bool zuFileIO::GetBoolValue(const TiXmlElement* element) { return ReadScalar<bool>(element); }

// The read's result is ignored, so a partial read yields its partial values; for example, X="1"
// Y="bad" Z="3" gives (1, 0, 0).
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
    // A missing "size" is not damage: it gives an empty set without a report.
    int words = 0;
    if (element && element->Attribute("size") &&
        (!zu::TryLexicalCast(std::string(element->Attribute("size")), words) || words < 0 ||
         words > kMaxBitSetWords)) {
        zuDamagedValues::Report(element, "unreadable bit set", "<" + element->ValueStr() + " size=" +
                                                              Quoted(element->Attribute("size")) + ">");
        words = 0;
    }
    // The set's own sizing rounds past a whole word: one bit less keeps the
    // words written, so a set read and written again keeps its size.
    set.Resize(words * zuSet::BITS_PER_WORD - 1);
    // The set is resized even for a null element.
    if (!element) return;
    // Words are read from v0 upward until the first missing attribute, and those beyond the set's
    // word count are ignored.
    for (int k = 0;; ++k) {
        char name[16];
        std::snprintf(name, sizeof(name), "v%d", k);
        const char* text = element->Attribute(name);
        if (!text) break;
        int32_t word = 0;
        // Reading through int32_t matches WriteBitSet's signed form: a word written as -1 reads
        // back with all bits set.
        zu::TryLexicalCast(std::string(text), word);
        if (k < set.GetWordCount()) set.SetWord(k, static_cast<uint32_t>(word));
    }
}

// Only the first child of that name is found, so every child reader ignores later siblings of the
// same name.
TiXmlElement* zuFileIO::FindChildElement(const TiXmlElement* parent, const std::string& name) {
    if (!parent) return nullptr;
    return const_cast<TiXmlElement*>(parent->FirstChildElement(name.c_str()));
}

bool zuFileIO::ReadStringChild(const std::string& name, const TiXmlElement* parent, std::string& value) {
    return ReadScalarChild<std::string>(name, parent, value);
}

bool zuFileIO::ReadFloatChild(const std::string& name, const TiXmlElement* parent, float& value) {
    return ReadScalarChild<float>(name, parent, value);
}

bool zuFileIO::ReadIntChild(const std::string& name, const TiXmlElement* parent, int& value) {
    return ReadScalarChild<int>(name, parent, value);
}

namespace {

template <class T>
bool ReadChildWithin(const std::string& name, const TiXmlElement* parent, T& value, T low, T high) {
    // Starting from value means that an unreadable child, which ParseScalar leaves untouched,
    // keeps the caller's value.
    T read = value;
    if (!ReadScalarChild(name, parent, read)) return false;
    if (read >= low && read <= high) {
        value = read;
    } else {
        // Example: with the range 0 to 10, the text "12" is reported as out of range, value is
        // kept, and the function still returns true.
        const std::string text = zuFileIO::GetStringValue(zuFileIO::FindChildElement(parent, name));
        zuDamagedValues::Report(parent, "out of range",
                                "<" + name + "> " + Quoted(text) + " (from " + zu::lexical_cast<std::string>(low) +
                                    " to " + zu::lexical_cast<std::string>(high) + ")");
    }
    return true;
}

}  // namespace

bool zuFileIO::ReadIntChildWithin(const std::string& name, const TiXmlElement* parent, int& value, int low,
                                  int high) {
    return ReadChildWithin<int>(name, parent, value, low, high);
}

bool zuFileIO::ReadFloatChildWithin(const std::string& name, const TiXmlElement* parent, float& value, float low,
                                    float high) {
    return ReadChildWithin<float>(name, parent, value, low, high);
}

bool zuFileIO::ReadLongChild(const std::string& name, const TiXmlElement* parent, long& value) {
    return ReadScalarChild<long>(name, parent, value);
}

bool zuFileIO::ReadUIntChild(const std::string& name, const TiXmlElement* parent, unsigned int& value) {
    return ReadScalarChild<unsigned int>(name, parent, value);
}

// Unlike the other child readers, unreadable text here yields 0, because read starts at 0 and
// ReadIntChild still reports success.
bool zuFileIO::ReadByteChild(const std::string& name, const TiXmlElement* parent, unsigned char& value) {
    int read = 0;
    if (!ReadIntChild(name, parent, read)) return false;
    // Only the low eight bits are kept; for example, 300 gives 44.
    value = static_cast<unsigned char>(read & 0xFF);
    return true;
}

bool zuFileIO::ReadBoolChild(const std::string& name, const TiXmlElement* parent, bool& value) {
    return ReadScalarChild<bool>(name, parent, value);
}

bool zuFileIO::ReadVectorChild(const std::string& name, const TiXmlElement* parent, D3DXVECTOR3& value) {
    return ReadVectorChildOf<D3DXVECTOR3, 3>(name, parent, value);
}

bool zuFileIO::ReadVector2Child(const std::string& name, const TiXmlElement* parent, D3DXVECTOR2& value) {
    return ReadVectorChildOf<D3DXVECTOR2, 2>(name, parent, value);
}

bool zuFileIO::ReadQuatChild(const std::string& name, const TiXmlElement* parent, D3DXQUATERNION& value) {
    return ReadVectorChildOf<D3DXQUATERNION, 4>(name, parent, value);
}

// Same rules as the scalar child readers: false only when there is no parent, the name is too
// short or the child is missing.
bool zuFileIO::ReadBitSetChild(const std::string& name, const TiXmlElement* parent, zuSet& value) {
    if (!parent || name.size() < 2) return false;
    const TiXmlElement* child = FindChildElement(parent, name);
    if (!child) return false;
    ReadBitSet(child, value);
    return true;
}

// LinkEndChild hands the new element to parent's tree, which then owns it.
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

// Any nonzero byte writes "1".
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
    // An empty set writes a bare element with no "size", which ReadBitSet reads back as an empty
    // set.
    if (!element || set.GetWordCount() == 0) return;
    element->SetAttribute("size", set.GetWordCount());
    for (int k = 0; k < set.GetWordCount(); ++k) {
        char attribute[16];
        std::snprintf(attribute, sizeof(attribute), "v%d", k);
        // Words are written as signed 32-bit numbers, the form ReadBitSet reads back.
        element->SetAttribute(attribute, static_cast<int>(static_cast<int32_t>(set.GetWord(k))));
    }
}

void zuFileIO::ReplaceChildText(TiXmlElement* parent, const std::string& name, const std::string& text) {
    TiXmlElement* child = FindChildElement(parent, name);
    // A child with no content is left alone, and only its first node is replaced; no text is added
    // where none existed.
    if (!child || !child->FirstChild()) return;
    child->ReplaceChild(child->FirstChild(), TiXmlText(text));
}

void zuFileIO::ReplaceBoolChild(TiXmlElement* parent, const std::string& name, bool value) {
    ReplaceChildText(parent, name, value ? "1" : "0");
}

void zuFileIO::ReplaceFloatChild(TiXmlElement* parent, const std::string& name, float value) {
    ReplaceChildText(parent, name, zu::lexical_cast<std::string>(value));
}
