#include "world/Entity.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/TypeInfo.h"
#include "world/World.h"

#include <algorithm>
#include <tinyxml.h>

zuTypeInfo zuEntity::s_TypeInfo("Entity", 0, nullptr);
static EntityRegistrar<zuEntity> s_EntityRegistrar(zuEntity::s_TypeInfo);

namespace {

const char* FlagText(bool flag) { return flag ? "1" : "0"; }

uint64_t s_LastSerial = 0;

}  // namespace

zuEntity::zuEntity() : m_Serial(++s_LastSerial) {}

zuEntity::~zuEntity() = default;

const std::string& zuEntity::GetClassName() const { return GetTypeInfo()->GetName(); }

int zuEntity::GetClassBaseCount() const { return GetTypeInfo()->GetBaseCount(); }

const zuTypeInfo* zuEntity::GetTypeInfo() const { return &s_TypeInfo; }

void zuEntity::Load(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::ReadStringChild("initUniqueID", element, m_InitUniqueID);
    zuFileIO::ReadStringChild("name", element, m_Name);
    // An id that is there but cannot be read is 0, as the world file has
    // always taken it (the reader names it in the log); a missing one keeps -1.
    int id = 0;
    if (zuFileIO::ReadIntChild("entityID", element, id)) m_EntityID = id;
    bool flag = false;
    if (zuFileIO::ReadBoolChild("visible", element, flag)) m_Visible = flag;
    m_Selectable = 1;
    if (zuFileIO::ReadBoolChild("selectable", element, flag)) m_Selectable = flag;
}

void zuEntity::Save(TiXmlElement* element) {
    if (!element) return;
    if (!m_InitUniqueID.empty()) zuFileIO::AddTextElement(element, "initUniqueID", m_InitUniqueID);
    zuFileIO::AddTextElement(element, "name", m_Name);
    zuFileIO::AddTextElement(element, "type", GetClassName());
    zuFileIO::WriteIntElement(element, "entityID", m_EntityID);
    zuFileIO::WriteBoolElement(element, "visible", m_Visible != 0);
    zuFileIO::WriteBoolElement(element, "selectable", m_Selectable != 0);
}

void zuEntity::SaveState(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::WriteIntElement(element, "entityID", m_EntityID);
}

zuMesh* zuEntity::GetCollisionMesh(bool* more) {
    if (more) *more = false;
    return nullptr;
}

zuPropertyList& zuEntity::GetProperties() {
    BuildProperties();
    return m_Properties;
}

void zuEntity::BuildProperties() {
    m_Properties.clear();
    auto row = [this](const char* label, const std::string& value) {
        m_Properties.push_back(MakePropertyRow(label, value));
    };
    row("Name:", m_Name);
    row("Collidable:", FlagText(m_Collidable));
    row("Visible:", FlagText(m_Visible));
    row("Selectable:", FlagText(m_Selectable));
}

bool zuEntity::SetProperties(const zuPropertyList& list) {
    m_Properties = list;
    bool changed = false;
    for (const zuPropertyPtr& property : m_Properties) {
        if (!property) continue;
        const std::string& label = property->label;
        if (label == "Name:") {
            if (property->value != m_Name) {
                m_Name = property->value;
                changed = true;
            }
            continue;
        }
        unsigned char* field = nullptr;
        if (label == "Collidable:") field = &m_Collidable;
        else if (label == "Visible:") field = &m_Visible;
        else if (label == "Selectable:") field = &m_Selectable;
        if (!field) continue;
        // A value that is not a flag text is left alone rather than thrown
        // at the inspector.
        bool flag = false;
        if (!zu::TryLexicalCast(property->value, flag)) continue;
        if (static_cast<bool>(*field) != flag) {
            *field = flag;
            changed = true;
        }
    }
    return changed;
}

// The includes being followed from one record, and how many records the
// load has read. Includes may name one record many times over, so a few
// records that each include the next ten times would ask for billions of
// reads: past a bound the rest are skipped.
struct zuInitDataWalk {
    static const int kMaxRecords = 1024;
    std::vector<std::string> path;
    int records = 0;

    bool Included(const std::string& id) const { return std::find(path.begin(), path.end(), id) != path.end(); }
    // Counts one more record read; false (said once in the log) past the bound.
    bool Read(const std::string& id) {
        if (++records <= kMaxRecords) return true;
        if (records == kMaxRecords + 1)
            g_Log.Log("zuEntity::LoadInitData - Init data '%s' includes more than %d records; the rest are skipped.",
                      path.empty() ? id.c_str() : path.front().c_str(), kMaxRecords);
        return false;
    }
};

void zuEntity::LoadInitData(const std::string& uniqueID) {
    zuInitDataWalk walk;
    LoadInitData(uniqueID, walk);
}

void zuEntity::LoadInitData(const std::string& requestedID, zuInitDataWalk& walk) {
    // A copy: callers pass our own id, which the includes overwrite.
    const std::string uniqueID = requestedID;
    if (walk.Included(uniqueID)) {
        g_Log.Log("zuEntity::LoadInitData - Init data '%s' includes itself; the include is skipped.",
                  uniqueID.c_str());
        return;
    }
    if (!walk.Read(uniqueID)) return;
    m_InitUniqueID = uniqueID;
    zuInitMgr* manager = zuInitMgr::GetInstance();
    zuInitData* record = manager ? manager->GetInitData("Entity", uniqueID) : nullptr;
    if (!record) {
        g_Log.Log("zuEntity::LoadInitData - No \"Entity\" init data '%s'.", uniqueID.c_str());
        return;
    }
    walk.path.push_back(uniqueID);
    ApplyInitData(record, walk);
    walk.path.pop_back();
    // The includes were loaded through here too; the entity keeps the id it
    // was asked for, not that of its last include.
    m_InitUniqueID = uniqueID;
}

void zuEntity::ApplyInitData(zuInitData* record) {
    zuInitDataWalk walk;
    ApplyInitData(record, walk);
}

void zuEntity::ApplyInitData(zuInitData* record, zuInitDataWalk& walk) {
    if (!record) return;
    for (const std::string& include : record->includes) LoadInitData(include, walk);
    Load(record->data);
}

namespace {

std::string ClassTypeOf(zuInitData* record, zuInitDataWalk& walk) {
    if (!record) return std::string();
    std::string type;
    if (zuFileIO::ReadStringChild("classType", record->data, type)) return type;
    // Without a class of its own the record takes that of its includes; the
    // last include with one wins, as its data is also read last.
    zuInitMgr* manager = zuInitMgr::GetInstance();
    if (!manager) return std::string();
    for (const std::string& include : record->includes) {
        if (walk.Included(include) || !walk.Read(include)) continue;
        walk.path.push_back(include);
        std::string included = ClassTypeOf(manager->GetInitData("Entity", include), walk);
        walk.path.pop_back();
        if (!included.empty()) type = included;
    }
    return type;
}

}  // namespace

std::string zuEntity::GetInitDataClassType(zuInitData* record) {
    zuInitDataWalk walk;
    return ClassTypeOf(record, walk);
}

zuEntity* zuEntity::CreateFromInitData(const std::string& uniqueID, zuWorld* world) {
    zuInitMgr* manager = zuInitMgr::GetInstance();
    zuInitData* record = manager ? manager->GetInitData("Entity", uniqueID) : nullptr;
    if (!record) return nullptr;
    EntityFactory::EntityPtr made = EntityFactory::Create(GetInitDataClassType(record));
    if (!made) return nullptr;
    zuEntity* entity = made.release();
    zuInitDataWalk walk;
    walk.path.push_back(uniqueID);
    entity->ApplyInitData(record, walk);
    entity->m_InitUniqueID = uniqueID;
    if (world) {
        world->AddEntity(entity, true, true, false);
        entity->SetWorld(world);
        entity->Initialize();
    }
    return entity;
}

void zuEntity::AddKind(int kind) {
    if (kind < 0 || kind >= 64) return;
    if (HasKind(kind)) return;
    m_Kinds |= uint64_t(1) << kind;
    if (m_World) m_World->EntityKindsChanged(this);
}

bool zuEntity::RemoveKind(int kind) {
    if (!HasKind(kind)) return false;
    m_Kinds &= ~(uint64_t(1) << kind);
    if (m_World) m_World->EntityKindsChanged(this);
    return true;
}
