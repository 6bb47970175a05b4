// The entities riding on a game entity, joined bone to bone. Stand-in until
// the attacher is built: it holds no attachments, so it loads, saves and
// resolves nothing.
#pragma once

class TiXmlElement;
class zuEntityModel;

class ModelAttacher {
public:
    void SetOwner(zuEntityModel* owner) { m_Owner = owner; }
    zuEntityModel* GetOwner() const { return m_Owner; }
    // The owner's "AttachedEntity" elements.
    void Load(TiXmlElement*) {}
    void Save(TiXmlElement*) {}
    // True once a load left records for the owner's initialisation to resolve.
    bool IsPending() const { return false; }
    void ResolveAttachments() {}

private:
    zuEntityModel* m_Owner = nullptr;
};
