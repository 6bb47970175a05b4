/*
 * Keeps a catalogue of hints read from XML files, looks them up by exact category and any-case
 * name, and decides when the hint window may show one. Records are owned by m_Records in read
 * order. m_Categories lists raw pointers to them by category for saving. m_Index is an
 * open-addressed table whose size is a power of two and which is kept at most half full; it maps
 * IndexKey's key to the first record of each category and name. LoadFolder (through ReadHints) and
 * LoadSaved both add records with AddRecord. FindHint and ShowHintRecord answer the game, and Save
 * writes back only counts above zero.
 */
#include "game/HintManager.h"

#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/Log.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"

#include <tinyxml.h>

#include <cstdio>
#include <utility>

// Each field keeps its previous value when its child element is missing. A negative displayCount
// is reported as a damaged value and read as 0, so counts compared against maxCount never start
// below zero.
void Hint::Read(const TiXmlElement* element) {
    zuFileIO::ReadStringChild("name", element, m_Name);
    zuFileIO::ReadStringChild("text", element, m_Text);
    zuFileIO::ReadStringChild("category", element, m_Category);
    zuFileIO::ReadIntChild("displayCount", element, m_DisplayCount);
    if (m_DisplayCount < 0) {
        zuDamagedValues::Report(element, "negative count", "<displayCount> of '" + m_Name + "'");
        m_DisplayCount = 0;
    }
}

void Hint::Write(TiXmlElement* parent) const {
    TiXmlElement* hint = zuFileIO::AddElement(parent, "hint");
    // When the element cannot be added, nothing is written.
    if (!hint) return;
    zuFileIO::AddTextElement(hint, "name", m_Name);
    zuFileIO::AddTextElement(hint, "text", m_Text);
    zuFileIO::AddTextElement(hint, "category", m_Category);
    zuFileIO::WriteIntElement(hint, "displayCount", m_DisplayCount);
}

HintManager::HintManager(const std::string& folder) {
    if (!folder.empty()) LoadFolder(folder);
}

HintManager::~HintManager() { Clear(); }

// Drops the index and the category lists together with the records they point into. Afterwards
// FindHint answers null, and the next AddRecord starts a fresh 16-slot index.
void HintManager::Clear() {
    m_Categories.clear();
    m_Index.clear();
    m_Records.clear();
}

namespace {

// Only A to Z are lowered; every other byte, non-ASCII ones included, compares and hashes as it
// is.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The category, a NUL and the name lowered, hashed (FNV-1a, then mixed so
// the low bits that pick a slot depend on every byte).
uint32_t IndexKey(const std::string& category, const std::string& name) {
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    };
    // The category goes in as written and only the name is lowered, matching FindSlot's
    // exact-category, any-case-name test. The NUL between them keeps ("ab","c") and ("a","bc")
    // apart.
    for (char c : category) add(c);
    add('\0');
    for (char c : name) add(LowerAscii(c));
    // The shifts fold the upper bits into the lower 32 before the cast keeps only those.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return uint32_t(hash);
}

bool SameNameAnyCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

// Needs a non-empty index whose size is a power of two (GrowIndex keeps 16, 32, 64 and so on), so
// key & mask is a valid start. Probing steps one slot at a time, wrapping around, and ends only at
// a match or an empty slot, which AddRecord's half-full rule guarantees.
size_t HintManager::FindSlot(uint32_t key, const std::string& category, const std::string& name) const {
    const size_t mask = m_Index.size() - 1;
    for (size_t slot = key & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = m_Index[slot];
        if (!entry.record) return slot;
        // The stored key is compared first, so a record is read only on a hash match.
        if (entry.key != key) continue;
        const Hint& hint = *m_Records[entry.record - 1];
        if (hint.GetCategory() == category && SameNameAnyCase(hint.GetName(), name)) return slot;
    }
}

void HintManager::GrowIndex() {
    // The new, larger table is built in old and swapped in, so old ends up holding the previous
    // slots. Example: 8 records fill 16 slots half; the 9th gives 18 > 16, and the table becomes
    // 32 slots.
    std::vector<Slot> old(m_Index.size() < 16 ? 16 : m_Index.size() * 2);
    old.swap(m_Index);
    const size_t mask = m_Index.size() - 1;
    // Entries are already unique, so reinsertion only needs the stored key to reach the first
    // empty slot, with no name comparison.
    for (const Slot& entry : old) {
        if (!entry.record) continue;
        size_t slot = entry.key & mask;
        while (m_Index[slot].record) slot = (slot + 1) & mask;
        m_Index[slot] = entry;
    }
}

void HintManager::AddRecord(Hint&& hint) {
    // Records are held by unique_ptr, so the raw pointers kept in m_Categories stay valid when
    // m_Records reallocates.
    Hint* record = m_Records.emplace_back(std::make_unique<Hint>(std::move(hint))).get();
    m_Categories[record->GetCategory()].push_back(record);
    // At most half full, so a probe meets an empty slot soon.
    if (m_Records.size() * 2 > m_Index.size()) GrowIndex();
    // The slot is sought only after any growth, since a slot number from the smaller table would
    // be wrong after rehashing.
    const uint32_t key = IndexKey(record->GetCategory(), record->GetName());
    Slot& slot = m_Index[FindSlot(key, record->GetCategory(), record->GetName())];
    // An occupied slot means an earlier record has this category and name, and that record keeps
    // the slot. The duplicate stays in m_Records and its category list, but FindHint never returns
    // it. The stored number is the new record's position plus one.
    if (!slot.record) slot = Slot{key, uint32_t(m_Records.size())};
}

// Files that cannot be opened are skipped without a log line, and a parse failure is logged only
// when tinyxml reports an error. The count includes files whose hint list is empty.
int HintManager::LoadFolder(const std::string& folder) {
    int count = 0;
    for (zuFileIterator it(folder + "/*.xml", 0), end; it != end; ++it) {
        const std::string path = folder + "/" + *it;
        FILE* file = zuFileIO::Open(path.c_str(), "rb");
        if (!file) continue;
        // The document is named by its path, which DocumentBaseName later turns into a default
        // category.
        TiXmlDocument document(path);
        const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
        // The file is closed right after parsing, before any of the skips below.
        std::fclose(file);
        if (!loaded) {
            if (document.Error())
                g_Log.Log("Failed to load hint file '%s': %s (row %d, column %d).", path.c_str(),
                          document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
            continue;
        }
        // A file without a hint list holds no hints.
        const TiXmlElement* hints = document.FirstChildElement("hints");
        if (!hints) {
            const TiXmlElement* root = document.RootElement();
            g_Log.Log("The hint file '%s' has the root element '%s', not 'hints'; it holds no hints.", path.c_str(),
                      root ? root->Value() : "");
            continue;
        }
        ReadHints(hints);
        ++count;
    }
    return count;
}

namespace {

// The name of the file the element was read from, without its folder and
// its extension.
std::string DocumentBaseName(const TiXmlElement* element) {
    // Example: a document named "data/hints/Building.xml" gives "Building". Backslashes cut the
    // same way, and only the last extension goes, so "a.b.xml" gives "a.b". A missing element or
    // document name gives an empty string.
    const TiXmlDocument* document = element ? element->GetDocument() : nullptr;
    std::string name = document && document->Value() ? document->Value() : "";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

void HintManager::ReadHints(const TiXmlElement* element) {
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("hint"); child;
         child = child->NextSiblingElement("hint")) {
        Hint hint;
        hint.Read(child);
        // The category is filled in before AddRecord, because the record is filed and hashed by
        // it.
        if (hint.GetCategory().empty()) hint.SetCategory(DocumentBaseName(child));
        AddRecord(std::move(hint));
    }
}

void HintManager::Save(TiXmlElement* parent) const {
    TiXmlElement* hints = zuFileIO::AddElement(parent, "hints");
    if (!hints) return;
    // Categories come out in the map's sorted order, each list in read order. Hints never shown
    // are left out, so a fresh catalogue writes an empty hints element.
    for (const auto& [category, list] : m_Categories)
        for (const Hint* hint : list)
            if (hint->GetDisplayCount() > 0) hint->Write(hints);
}

void HintManager::LoadSaved(const TiXmlElement* worldElement) {
    const TiXmlElement* hints = worldElement ? worldElement->FirstChildElement("hints") : nullptr;
    if (!hints) return;
    for (const TiXmlElement* child = hints->FirstChildElement("hint"); child;
         child = child->NextSiblingElement("hint")) {
        Hint saved;
        saved.Read(child);
        if (saved.GetCategory().empty()) saved.SetCategory(DocumentBaseName(child));
        // A saved hint already in the catalogue only lends its count; the record's text and the
        // name's spelling from the folder stay.
        if (Hint* known = FindHint(saved.GetCategory(), saved.GetName())) {
            known->SetDisplayCount(saved.GetDisplayCount());
            continue;
        }
        // A saved hint the folder lacks becomes a record of its own, so its count survives the
        // next Save.
        AddRecord(std::move(saved));
    }
}

Hint* HintManager::FindHint(const std::string& category, const std::string& name) const {
    // An empty index has no mask to probe with, so this answers null before FindSlot runs.
    if (m_Index.empty()) return nullptr;
    const Slot& slot = m_Index[FindSlot(IndexKey(category, name), category, name)];
    return slot.record ? m_Records[slot.record - 1].get() : nullptr;
}

bool HintManager::ShowHint(const std::string& category, const std::string& name, int maxCount, bool whilePlacing) {
    return ShowHintRecord(FindHint(category, name), maxCount, whilePlacing);
}

bool HintManager::ShowHintRecord(Hint* hint, int maxCount, bool whilePlacing) {
    Game* game = Game::GetInstance();
    // The checks run in order: hints switched off, a busy HUD, a missing record, then the count
    // limit. Each refusal leaves the count unchanged.
    if (!game || !game->GetShowHints()) return false;
    // Never while the player is placing, demolishing or leaving the game,
    // unless the hint is about the placing he has just begun.
    if (HudPort* hud = GetHudPort(); hud && hud->GetGameMode() != 0 && !whilePlacing) return false;
    if (!hint) return false;
    // Example: with maxCount 1, a hint at count 0 shows and reaches 1, and the next call returns
    // false. With maxCount 0 it never shows.
    if (maxCount >= 0 && hint->GetDisplayCount() >= maxCount) return false;
    GUIManager* gui = GUIManager::GetInstance();
    guiWindow* window = gui ? gui->FindWindow("hint window") : nullptr;
    // The window must implement HintView, or nothing is filled and the call fails.
    HintView* view = dynamic_cast<HintView*>(window);
    if (!view) return false;
    view->SetTitle(hint->GetName());
    view->SetText(hint->GetText());
    // Not counted: it is offered again once the other window has gone.
    if (gui->HasModalWindow()) return true;
    // The count rises before the window opens. The app pause is set before DoModal and lifted
    // after it returns.
    hint->SetDisplayCount(hint->GetDisplayCount() + 1);
    game->SetAppPauseState(true);
    gui->DoModal(window, true);
    game->SetAppPauseState(false);
    return true;
}
