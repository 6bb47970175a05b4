#include "entities/ModelAttacher.h"

#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "models/Model.h"
#include "models/Skeleton.h"
#include "world/EntityAttacher.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <tinyxml.h>

namespace {

zuSkeleton* SkeletonOf(zuEntityModel* entity) {
    zuModel* model = entity ? entity->GetModel() : nullptr;
    return model ? model->GetSkeleton() : nullptr;
}

// Registered with an entity carried without a bone link: it has no bones, so
// it never moves anything, and the entity's destructor detaches it.
class CarriedEntityWatch : public zuEntityAttacher {
public:
    explicit CarriedEntityWatch(zuEntityModel* entity) {
        m_Model2 = entity;
        entity->AddAttacher(this);
    }
};

void Watch(ModelAttachment* record) {
    delete record->watch;
    record->watch = record->entity && !record->attacher ? new CarriedEntityWatch(record->entity) : nullptr;
}

// The attached entity while it still exists. A joined or watched entity that
// was destroyed meanwhile (the world clears its entities in any order) has
// detached itself from the link, which tells us not to touch it.
zuEntityModel* LiveEntity(const ModelAttachment* record) {
    zuEntityAttacher* link = record->attacher;
    const bool wasJoined = link && link->GetBone1() >= 0 && link->GetBone2() >= 0;
    if (wasJoined && link->GetModel2() != record->entity) return nullptr;
    if (record->watch && record->watch->GetModel2() != record->entity) return nullptr;
    return record->entity;
}

// A whole-number attribute; a missing or unreadable one leaves -1. An
// unreadable one is logged, since it means the saved game was damaged.
int ReadWholeAttribute(const TiXmlElement* element, const char* name) {
    const char* text = element->Attribute(name);
    if (!text) return -1;
    int value = -1;
    if (!zu::TryLexicalCast(std::string(text), value)) {
        zuLogScope scope("ModelAttacher::Load");
        g_Log.Log("The \"AttachedEntity\" attribute \"%s\" is not a whole number ('%s'); it is read as missing.", name,
                  text);
        return -1;
    }
    return value;
}

}  // namespace

ModelAttacher::~ModelAttacher() {
    std::map<std::string, ModelAttachment*> records;
    records.swap(m_Attachments);
    for (auto& entry : records) Release(entry.second, entry.second->managed, true);
}

ModelAttachment* ModelAttacher::GetAttachment(const std::string& name) const {
    auto it = m_Attachments.find(name);
    return it == m_Attachments.end() ? nullptr : it->second;
}

bool ModelAttacher::AddAttachment(zuEntityModel* entity, const std::string& name, const std::string& ownerBone,
                                  const std::string& entityBone, bool managed) {
    if (!entity || !m_Owner || !entity->GetModel()) return false;
    if (name.empty() || ownerBone.empty() || entityBone.empty()) return false;
    if (m_Attachments.count(name)) {
        zuLogScope scope("ModelAttacher::AddAttachment");
        g_Log.Log("Attempted to add an attachment twice.");
        return false;
    }
    zuSkeleton* entitySkeleton = SkeletonOf(entity);
    zuSkeleton* ownerSkeleton = SkeletonOf(m_Owner);
    if (!entitySkeleton || !ownerSkeleton) return false;
    const int to = entitySkeleton->GetBoneIndex(entityBone);
    const int at = ownerSkeleton->GetBoneIndex(ownerBone);
    if (to == -1 || at == -1) return false;

    ModelAttachment* record = new ModelAttachment();
    record->entity = entity;
    record->name = name;
    record->managed = managed;
    record->to = to;
    record->at = at;
    if (!entity->GetWorld()) entity->SetWorld(m_Owner->GetWorld());
    record->attacher = new zuEntityAttacher();
    record->attacher->AttachByBoneName(m_Owner, ownerBone, entity, entityBone);
    m_Attachments[name] = record;
    return true;
}

bool ModelAttacher::AddEntity(zuEntityModel* entity, const std::string& name, bool managed) {
    if (!entity || !m_Owner || !entity->GetModel() || name.empty()) return false;
    if (m_Attachments.count(name)) return true;
    ModelAttachment* record = new ModelAttachment();
    record->entity = entity;
    record->name = name;
    record->managed = managed;
    Watch(record);
    m_Attachments[name] = record;
    return true;
}

void ModelAttacher::Release(ModelAttachment* record, bool deleteEntity, bool orphansToo) {
    zuEntityModel* entity = LiveEntity(record);
    if (m_Owner && entity && record->attacher) record->attacher->Detach();
    if (deleteEntity && entity) {
        if (zuWorld* world = entity->GetWorld()) world->DeleteEntity(entity, false);
        else if (orphansToo) delete entity;
    }
    delete record->attacher;
    delete record->watch;
    delete record;
}

bool ModelAttacher::RemoveAttachment(const std::string& name, bool deleteEntity) {
    auto it = m_Attachments.find(name);
    if (it == m_Attachments.end()) return false;
    ModelAttachment* record = it->second;
    // Out of the map first: deleting the entity may reach back into its carrier.
    m_Attachments.erase(it);
    Release(record, deleteEntity, false);
    return true;
}

void ModelAttacher::RemoveAll(bool deleteEntities) {
    std::map<std::string, ModelAttachment*> records;
    records.swap(m_Attachments);
    for (auto& entry : records) Release(entry.second, deleteEntities, false);
}

void ModelAttacher::Save(TiXmlElement* element) {
    if (!element) return;
    for (auto& entry : m_Attachments) {
        const ModelAttachment* record = entry.second;
        zuEntityModel* entity = LiveEntity(record);
        if (!record->attacher || !entity || entity->GetEntityID() == -1) continue;
        TiXmlElement* saved = new TiXmlElement("AttachedEntity");
        saved->SetAttribute("id", entity->GetEntityID());
        saved->SetAttribute("at", record->at);
        saved->SetAttribute("to", record->to);
        saved->SetAttribute("as", record->name);
        saved->SetAttribute("managed", record->managed ? 1 : 0);
        element->LinkEndChild(saved);
    }
}

void ModelAttacher::Load(TiXmlElement* element) {
    if (!m_Owner || !element) return;
    for (TiXmlElement* saved = element->FirstChildElement("AttachedEntity"); saved;
         saved = saved->NextSiblingElement("AttachedEntity")) {
        const char* as = saved->Attribute("as");
        const std::string name = as ? as : "";
        const int to = ReadWholeAttribute(saved, "to");
        const int at = ReadWholeAttribute(saved, "at");
        const int id = ReadWholeAttribute(saved, "id");
        const bool managed = ReadWholeAttribute(saved, "managed") == 1;
        m_Pending = true;
        if (id == -1 || m_Attachments.count(name)) continue;
        ModelAttachment* record = new ModelAttachment();
        record->entityID = id;
        record->to = to;
        record->at = at;
        record->name = name;
        record->managed = managed;
        if (to >= 0 && at >= 0) {
            record->attacher = new zuEntityAttacher();
            // The entity's end is joined once it exists again.
            record->attacher->AttachByBoneIndex(m_Owner, at, nullptr, to);
        }
        m_Attachments[name] = record;
    }
}

void ModelAttacher::ResolveAttachments() {
    zuWorld* world = m_Owner ? m_Owner->GetWorld() : nullptr;
    if (!world) return;
    for (auto& entry : m_Attachments) {
        ModelAttachment* record = entry.second;
        // Records added since the load were never saved: they keep their entity.
        if (record->entityID == -1) continue;
        record->entity = dynamic_cast<zuEntityModel*>(world->FindEntityByID(record->entityID));
        // A damaged save may name the carrier itself, which must not carry
        // (nor, managed, delete) itself.
        if (record->entity == m_Owner) record->entity = nullptr;
        Watch(record);
        // An entity gone since the game was saved leaves the record unjoined.
        if (!record->entity || !record->attacher) continue;
        record->attacher->AttachByBoneIndex(m_Owner, record->at, record->entity, record->to);
    }
}
