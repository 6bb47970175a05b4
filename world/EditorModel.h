// The editor's stand-in for an entity whose class the game does not know.
#pragma once

#include "world/EntityModel.h"

#include <string>

class zuEntityEditorModel : public zuEntityModel {
public:
    zuEntityEditorModel();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void SetTypeName(const std::string& type) { m_TypeName = type; }
    const std::string& GetTypeName() const { return m_TypeName; }

    static zuTypeInfo s_TypeInfo;

protected:
    std::string m_TypeName;
};
