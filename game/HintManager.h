// The catalogue of hints: every XML file of a folder holds a list of hints,
// filed by category, each with a count of how often it was shown. The game
// asks for a hint by category and name when the player first meets a
// situation; the hint window shows it once (or as often as the caller
// allows), unless hints are off or the player is busy placing something.
#pragma once

#include "framework/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

class Hint {
public:
    // Fills the fields whose child elements are present.
    void Read(const TiXmlElement* element);
    // Appends a "hint" element with "name", "text", "category" and
    // "displayCount" to the parent.
    void Write(TiXmlElement* parent) const;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetText() const { return m_Text; }
    const std::string& GetCategory() const { return m_Category; }
    int GetDisplayCount() const { return m_DisplayCount; }
    void SetCategory(const std::string& category) { m_Category = category; }
    void SetDisplayCount(int count) { m_DisplayCount = count; }

private:
    std::string m_Name;
    std::string m_Text;
    std::string m_Category;
    int m_DisplayCount = 0;
};

// The hint window as the catalogue fills it (found by its name, "hint
// window").
class HintView {
public:
    virtual ~HintView() = default;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetText(const std::string& text) = 0;
};

class HintManager : public zuSingleton<HintManager> {
public:
    // Reads the folder's hint files unless the folder name is empty.
    explicit HintManager(const std::string& folder);
    ~HintManager();
    HintManager(const HintManager&) = delete;
    HintManager& operator=(const HintManager&) = delete;

    void Clear();
    // Reads every "*.xml" of the folder; returns the number of files read.
    int LoadFolder(const std::string& folder);
    // Appends a record for each "hint" child of the element. A hint without
    // a category is filed under its file's base name.
    void ReadHints(const TiXmlElement* element);
    // Appends a "hints" element holding every hint shown at least once.
    void Save(TiXmlElement* parent) const;
    // Reads a saved game's "hints" child of the world element: each saved
    // count replaces the count of the record of the same category and name;
    // a saved hint the folder lacks is appended.
    void LoadSaved(const TiXmlElement* worldElement);

    // The category is matched exactly, the name without regard to case;
    // the first record read answers.
    Hint* FindHint(const std::string& category, const std::string& name) const;
    // True when the hint window was filled (and shown, unless another
    // window was modal already). maxCount below 0 means no limit. No hint
    // interrupts the player while he places, demolishes or leaves, except
    // one that explains the placing he has just begun (whilePlacing).
    bool ShowHint(const std::string& category, const std::string& name, int maxCount, bool whilePlacing = false);
    bool ShowHintRecord(Hint* hint, int maxCount, bool whilePlacing = false);

    int GetCategoryCount() const { return int(m_Categories.size()); }

private:
    // Keeps the record, files it in its category's list and, when it is the
    // first of its category and name, in the index that answers FindHint.
    void AddRecord(Hint&& hint);
    // The index slot that holds the record of this category and name, or the
    // empty slot where it would go.
    size_t FindSlot(uint32_t key, const std::string& category, const std::string& name) const;
    void GrowIndex();

    // A save may hold a great many hints and each saved count looks its
    // record up, so loading must stay linear in the entries read, with
    // little memory touched for each: the index is one open-addressed table
    // of small slots, with no allocation per entry.
    struct Slot {
        uint32_t key = 0;     // the key's low half: where it goes, and a check before the record is read
        uint32_t record = 0;  // the record's place plus one; 0 is an empty slot
    };
    std::vector<std::unique_ptr<Hint>> m_Records;
    std::map<std::string, std::vector<Hint*>> m_Categories;
    std::vector<Slot> m_Index;
};
