// What the HUD offers for hire, lease and placing: the catalogues read from
// the init data's "GameEntities" lists and their "Entity" entries.
#include "screens/GameWindows.h"

#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "game/InventoryObject.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The text of the element's child, when it has one.
bool ChildText(const TiXmlElement* parent, const char* name, std::string& text) {
    // This returns false only for a null parent or a missing child. An element that exists but has
    // no text still returns true, with text set to "".
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child) return false;
    text = child->GetText() ? child->GetText() : "";
    return true;
}

// A price: a whole decimal number, finite and not negative.
bool ParseCost(const std::string& text, float& cost) {
    if (text.empty()) return false;
    // strtod sets ERANGE on overflow but never clears errno, so it is reset here; otherwise an
    // errno left over from earlier code would reject a good price.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) ++end;
    // Trailing blanks were skipped above, so "12\n" passes. "12abc" stops at 'a' and is refused,
    // "-3" and "2e9" fail the range check, and "inf" or "nan" fail isfinite.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > 1e9) return false;
    cost = float(value);
    return true;
}

}  // namespace

bool GameHudWindow::ReadItemCatalogue(const char* listID, int kind, bool readShortDescription,
                                      std::vector<std::unique_ptr<InventoryObject>>& catalogue) {
    // The catalogue is emptied first, so a missing list or missing records leave it empty rather
    // than holding the previous contents; every path through this method returns true.
    catalogue.clear();
    zuInitMgr* records = zuInitMgr::GetInstance();
    // A list that is absent from the "GameEntities" records, or has no data, counts as an empty
    // catalogue and not as a failure.
    zuInitData* list = records ? records->GetInitData("GameEntities", listID) : nullptr;
    if (!list || !list->data) return true;
    // Each "id" child names an "Entity" record, and entries keep the order of these ids. An id
    // whose record is missing or has no data is skipped without a log line.
    for (const TiXmlElement* id = list->data->FirstChildElement("id"); id; id = id->NextSiblingElement("id")) {
        const std::string entityID = id->GetText() ? id->GetText() : "";
        zuInitData* record = records->GetInitData("Entity", entityID);
        if (!record || !record->data) continue;
        const TiXmlElement* data = record->data;
        auto entry = std::make_unique<InventoryObject>();
        // Each setter runs only when its child element exists, so a field that is absent keeps
        // whatever the new InventoryObject holds by default, and an element that is present but
        // empty sets "".
        entry->SetKind(kind);
        std::string text;
        if (ChildText(data, "gamePreviewIcon", text)) entry->SetIcon(text);
        if (ChildText(data, "entityInitID", text)) entry->SetInitID(text);
        if (ChildText(data, "type", text)) entry->SetTypeName(text);
        if (ChildText(data, "name", text)) entry->SetName(text);
        if (ChildText(data, "description", text)) entry->SetDescription(text);
        if (readShortDescription && ChildText(data, "shortDesc", text)) entry->SetShortDescription(text);
        // A daily cost is optional: an entry without "costPerDay" is kept with its default cost.
        // An entry whose cost text fails ParseCost is logged and dropped entirely, so it never
        // reaches the catalogue.
        if (ChildText(data, "costPerDay", text)) {
            float cost = 0.0f;
            if (!ParseCost(text, cost)) {
                g_Log.Log("The catalogue entry '%s' has the daily cost '%s', which is no price; it is not offered.",
                          entityID.c_str(), text.c_str());
                continue;
            }
            entry->SetCost(cost);
        }
        catalogue.push_back(std::move(entry));
    }
    return true;
}

bool GameHudWindow::LoadEquipmentCatalogue() {
    // The offset is reset together with the rebuilt catalogue; an old offset could point past the
    // end of a shorter new list when the grid is filled or highlighted.
    m_EquipmentOffset = 0;
    // Of the three catalogues, only equipment reads "shortDesc".
    return ReadItemCatalogue("GameEquipment", INVENTORY_EQUIPMENT, true, m_EquipmentCatalogue);
}

bool GameHudWindow::LoadEmployeeCatalogue() {
    m_EmployeeOffset = 0;
    return ReadItemCatalogue("GameEmployees", INVENTORY_EMPLOYEE, false, m_EmployeeCatalogue);
}

bool GameHudWindow::LoadItemCatalogue() {
    m_ItemOffset = 0;
    // The item catalogue is read from the list "IdleAreas".
    return ReadItemCatalogue("IdleAreas", INVENTORY_ITEM, false, m_ItemCatalogue);
}
