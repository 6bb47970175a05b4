// A marker a world file can place along a route: a safety cone seen only in
// the editor, never hit by picking.
#pragma once

#include "world/EntityModel.h"

class PathMarker : public zuEntityModel {
public:
    PathMarker();
    ~PathMarker() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Update(float seconds) override;

    static zuTypeInfo s_TypeInfo;
};
