// The editor's model of an entity whose class the game cannot make: it
// keeps the class name it was read under and writes it back, so the entry
// passes through a load and a save unchanged.
#pragma once

#include "world/EntityModel.h"

#include <string>

class zuEntityEditorModel : public zuEntityModel {
public:
    zuEntityEditorModel();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Save(TiXmlElement* element) override;
    bool SetProperties(const zuPropertyList& list) override;
    void BuildProperties() override;

    void SetClassName(const std::string& name) { m_ClassName = name; }
    const std::string& GetStoredClassName() const { return m_ClassName; }

    static zuTypeInfo s_TypeInfo;

protected:
    std::string m_ClassName;
};
