// The entities a game entity carries, by name: a tool in a worker's hand, a
// driver on a seat, a dirt pile on a blade. Each is usually joined bone to
// bone so it follows the carrier's animation; the links go with the carrier's
// description into a saved game and are joined again after loading.
#pragma once

#include <map>
#include <string>

class TiXmlElement;
class zuEntityAttacher;
class zuEntityModel;

struct ModelAttachment {
    ModelAttachment() = default;
    ModelAttachment(const ModelAttachment&) = delete;
    ModelAttachment& operator=(const ModelAttachment&) = delete;

    zuEntityModel* entity = nullptr;        // owned by the world
    int entityID = -1;                      // as read from a saved game
    zuEntityAttacher* attacher = nullptr;   // owned; null for an entity recorded without a link
    // Owned; for an entity recorded without a link: it moves nothing, but is
    // told when the entity is destroyed, so the record never touches it after.
    zuEntityAttacher* watch = nullptr;
    int to = -1;                            // bone on the attached entity
    int at = -1;                            // bone on the owner
    std::string name;
    bool managed = false;                   // deleted together with the owner
};

class ModelAttacher {
public:
    explicit ModelAttacher(zuEntityModel* owner = nullptr) : m_Owner(owner) {}
    // Undoes every link; managed entities are deleted with the owner.
    ~ModelAttacher();
    ModelAttacher(const ModelAttacher&) = delete;
    ModelAttacher& operator=(const ModelAttacher&) = delete;

    void SetOwner(zuEntityModel* owner) { m_Owner = owner; }
    zuEntityModel* GetOwner() const { return m_Owner; }

    // Joins the entity's bone to the owner's bone under the name; false when
    // either bone is missing or the name is taken (the latter is logged).
    bool AddAttachment(zuEntityModel* entity, const std::string& name, const std::string& ownerBone,
                       const std::string& entityBone, bool managed);
    // Records the entity under the name with no bone link. True also when the
    // name is taken: the listed record then stays and this one is dropped.
    bool AddEntity(zuEntityModel* entity, const std::string& name, bool managed);
    // With deleteEntity the entity leaves its world too.
    bool RemoveAttachment(const std::string& name, bool deleteEntity);
    void RemoveAll(bool deleteEntities);

    // One "AttachedEntity" element per linked record; records without a bone
    // link are not saved.
    void Save(TiXmlElement* element);
    void Load(TiXmlElement* element);
    // Finds the saved entities again by ID in the owner's world and joins them.
    void ResolveAttachments();
    // Set by Load: the owner's initialisation then resolves the attachments.
    bool IsPending() const { return m_Pending; }

    ModelAttachment* GetAttachment(const std::string& name) const;
    const std::map<std::string, ModelAttachment*>& GetAttachments() const { return m_Attachments; }

private:
    // Undoes the record's link and deletes the record; with deleteEntity the
    // entity goes through its world, or directly when it has none and
    // orphansToo is set.
    void Release(ModelAttachment* record, bool deleteEntity, bool orphansToo);

    std::map<std::string, ModelAttachment*> m_Attachments;
    zuEntityModel* m_Owner = nullptr;
    bool m_Pending = false;
};
