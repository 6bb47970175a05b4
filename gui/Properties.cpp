/*
 * Stores named property entries in a fixed array of bucket lists chosen by a shift-xor hash, and
 * builds each entry's text form from its typed value for the AddProperty overloads. Every addition
 * goes through Add, which stamps a running sequence number; Find and FindText then look entries up
 * by exact name within one bucket.
 */
#include "gui/Properties.h"

#include <sstream>

guiPropertyTable::guiPropertyTable(unsigned bucketCount) : m_Buckets(bucketCount) {}

uint32_t guiPropertyTable::Hash(const std::string& name) {
    uint32_t h = 0;
    // Each character is sign-extended and xored in, then the whole value shifts left one bit, so a
    // character's bits fall out after 32 more characters. For "ab": (0^97)<<1 = 194, then
    // (194^98)<<1 = 320, which lands in bucket 320 % 61 = 15.
    for (char c : name) h = (h ^ uint32_t(int32_t(static_cast<signed char>(c)))) << 1;
    return h;
}

bool guiPropertyTable::Add(const std::string& name, const std::string& text, const zu::any& value) {
    // The sequence counts every call, even one no bucket stores, so it can exceed GetEntryCount.
    ++m_Sequence;
    auto entry = std::make_shared<guiPropertyEntry>();
    entry->name = name;
    entry->textForm = text;
    entry->value = value;
    entry->sequence = m_Sequence;
    if (!m_Buckets.empty()) {
        // Appending keeps earlier entries of the same name ahead of later ones; list nodes and
        // shared_ptr keep each entry's address stable for the pointers Find returns.
        m_Buckets[Hash(name) % m_Buckets.size()].emplace_back(name, entry);
        ++m_EntryCount;
    }
    return true;
}

const guiPropertyEntry* guiPropertyTable::Find(const std::string& name) const {
    if (m_Buckets.empty()) return nullptr;
    for (const auto& element : m_Buckets[Hash(name) % m_Buckets.size()])
        if (element.first == name) return element.second.get();
    return nullptr;
}

bool guiPropertyTable::FindText(const std::string& name, std::string& text) const {
    const guiPropertyEntry* entry = Find(name);
    if (!entry) return false;
    text = zu::any_cast<std::string>(entry->value);
    return true;
}

namespace {

template <class T, class Writer>
std::string TextOf(const T& value, Writer write) {
    std::ostringstream out;
    // write receives the stream and the value, so any function that prints a value to an ostream
    // can build its text form.
    write(out, value);
    return out.str();
}

}  // namespace

bool guiPropertyTable::AddProperty(const std::string& name, bool value) {
    // Bools become "1" or "0", the text guiWindow::SetProperties compares with.
    return Add(name, value ? "1" : "0", zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, int32_t value) {
    return Add(name, std::to_string(value), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, uint32_t value) {
    return Add(name, std::to_string(value), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, float value) {
    // Default ostream formatting: 0.5f gives "0.5", 1e7f gives "1e+07".
    return Add(name, TextOf(value, [](std::ostream& o, float v) { o << v; }), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const std::string& value) {
    return Add(name, value, zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const zuColor& value) {
    return Add(name, TextOf(value, WriteColorText), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const guiVector& value) {
    return Add(name, TextOf(value, WriteVectorText), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const guiCoord& value) {
    return Add(name, TextOf(value, WriteCoordText), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const gui::ActiveFilename& value) {
    return Add(name, value.filename + "\n" + value.filter + "\n", zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const gui::ActiveAlign& value) {
    return Add(name, std::to_string(value.align), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const gui::ActiveChildIndex& value) {
    return Add(name, std::to_string(value.index), zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const gui::ActiveList& value) {
    // The choices live only in the typed value; the text form stays empty.
    return Add(name, "", zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const gui::ActiveMultiLine& value) {
    return Add(name, value.text + "\n", zu::any(value));
}
bool guiPropertyTable::AddProperty(const std::string& name, const gui::ActiveFontName& value) {
    return Add(name, value.name + "\n", zu::any(value));
}
