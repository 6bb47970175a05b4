#include "game/HintManager.h"

#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"

#include <tinyxml.h>

#include <cstdio>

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

void HintManager::Clear() {
    for (auto& [category, hints] : m_Categories)
        for (Hint* hint : hints) delete hint;
    m_Categories.clear();
    m_Index.clear();
}

namespace {

std::string IndexKey(const std::string& category, const std::string& name) {
    return category + '\0' + ToLower(name);
}

}  // namespace

void HintManager::AddRecord(Hint* hint) {
    m_Categories[hint->GetCategory()].push_back(hint);
    m_Index.try_emplace(IndexKey(hint->GetCategory(), hint->GetName()), hint);
}

int HintManager::LoadFolder(const std::string& folder) {
    int count = 0;
    for (zuFileIterator it(folder + "/*.xml", 0), end; it != end; ++it) {
        const std::string path = folder + "/" + *it;
        FILE* file = zuFileIO::Open(path.c_str(), "rb");
        if (!file) continue;
        TiXmlDocument document(path);
        const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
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
        Hint* hint = new Hint;
        hint->Read(child);
        if (hint->GetCategory().empty()) hint->SetCategory(DocumentBaseName(child));
        AddRecord(hint);
    }
}

void HintManager::Save(TiXmlElement* parent) const {
    TiXmlElement* hints = zuFileIO::AddElement(parent, "hints");
    if (!hints) return;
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
        if (Hint* known = FindHint(saved.GetCategory(), saved.GetName())) {
            known->SetDisplayCount(saved.GetDisplayCount());
            continue;
        }
        AddRecord(new Hint(saved));
    }
}

Hint* HintManager::FindHint(const std::string& category, const std::string& name) const {
    auto found = m_Index.find(IndexKey(category, name));
    return found == m_Index.end() ? nullptr : found->second;
}

bool HintManager::ShowHint(const std::string& category, const std::string& name, int maxCount) {
    return ShowHintRecord(FindHint(category, name), maxCount);
}

bool HintManager::ShowHintRecord(Hint* hint, int maxCount) {
    Game* game = Game::GetInstance();
    if (!game || !game->GetShowHints()) return false;
    // Never while the player is placing, demolishing or leaving the game.
    if (HudPort* hud = GetHudPort(); hud && hud->GetGameMode() != 0) return false;
    if (!hint) return false;
    if (maxCount >= 0 && hint->GetDisplayCount() >= maxCount) return false;
    GUIManager* gui = GUIManager::GetInstance();
    guiWindow* window = gui ? gui->FindWindow("hint window") : nullptr;
    HintView* view = dynamic_cast<HintView*>(window);
    if (!view) return false;
    view->SetTitle(hint->GetName());
    view->SetText(hint->GetText());
    // Not counted: it is offered again once the other window has gone.
    if (gui->HasModalWindow()) return true;
    hint->SetDisplayCount(hint->GetDisplayCount() + 1);
    game->SetAppPauseState(true);
    gui->DoModal(window, true);
    game->SetAppPauseState(false);
    return true;
}
