// The property table: every glyph kind lists its editable settings by name,
// each with its text form and its typed value, for an editing tool.
#pragma once

#include "framework/Any.h"
#include "framework/Color.h"
#include "gui/Coord.h"
#include "gui/Messages.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gui {

// The value types below only tell an editor how to edit the value.
class ActiveFilename : public guiMessage {
public:
    ActiveFilename(std::string filename, std::string filter) : filename(std::move(filename)), filter(std::move(filter)) {}
    std::string filename;
    std::string filter;
};

class ActiveAlign : public guiMessage {
public:
    explicit ActiveAlign(int32_t align) : align(align) {}
    int32_t align;
};

class ActiveChildIndex : public guiMessage {
public:
    explicit ActiveChildIndex(int32_t index) : index(index) {}
    int32_t index;
};

class ActiveList : public guiMessage {
public:
    explicit ActiveList(int32_t value) : current(std::to_string(value)) {}
    void AddChoice(int32_t value, const std::string& label) { choices.emplace_back(std::to_string(value), label); }
    std::vector<std::pair<std::string, std::string>> choices;
    std::string current;
};

class ActiveMultiLine : public guiMessage {
public:
    explicit ActiveMultiLine(std::string text) : text(std::move(text)) {}
    std::string text;
};

class ActiveFontName : public guiMessage {
public:
    explicit ActiveFontName(std::string name) : name(std::move(name)) {}
    std::string name;
};

}  // namespace gui

struct guiPropertyEntry {
    std::string name;
    std::string textForm;
    zu::any value;
    int32_t sequence = 0;
};

class guiPropertyTable {
public:
    explicit guiPropertyTable(unsigned bucketCount = 61);

    // Always true; a table without buckets keeps nothing.
    bool Add(const std::string& name, const std::string& text, const zu::any& value);
    // The first entry added under exactly that name, or null.
    const guiPropertyEntry* Find(const std::string& name) const;

    bool AddProperty(const std::string& name, bool value);
    bool AddProperty(const std::string& name, int32_t value);
    bool AddProperty(const std::string& name, uint32_t value);
    bool AddProperty(const std::string& name, float value);
    bool AddProperty(const std::string& name, const std::string& value);
    bool AddProperty(const std::string& name, const char* value) { return AddProperty(name, std::string(value)); }
    bool AddProperty(const std::string& name, const zuColor& value);
    bool AddProperty(const std::string& name, const guiVector& value);
    bool AddProperty(const std::string& name, const guiCoord& value);
    bool AddProperty(const std::string& name, const gui::ActiveFilename& value);
    bool AddProperty(const std::string& name, const gui::ActiveAlign& value);
    bool AddProperty(const std::string& name, const gui::ActiveChildIndex& value);
    bool AddProperty(const std::string& name, const gui::ActiveList& value);
    bool AddProperty(const std::string& name, const gui::ActiveMultiLine& value);
    bool AddProperty(const std::string& name, const gui::ActiveFontName& value);

    static uint32_t Hash(const std::string& name);
    int32_t GetEntryCount() const { return m_EntryCount; }
    int32_t GetSequence() const { return m_Sequence; }

    // The value text of an entry found by name (the editor stores edits as
    // text); false when absent. A value that is not text throws bad_any_cast.
    bool FindText(const std::string& name, std::string& text) const;

private:
    std::vector<std::list<std::pair<std::string, std::shared_ptr<guiPropertyEntry>>>> m_Buckets;
    int32_t m_EntryCount = 0;
    int32_t m_Sequence = 0;
};
