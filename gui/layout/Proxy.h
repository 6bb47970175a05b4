// A glyph that stands in a layout for another layout file: its content is the
// tree loaded from that file, which is never written back; only the name is.
#pragma once

#include "gui/Glyph.h"

class guiProxy : public guiGlyph {
public:
    guiProxy();
    guiProxy(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::Proxy(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Proxy(); }

    bool HitTest(const guiPoint&, guiGlyph**) override { return false; }
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;

    // Drops every child and loads the file as the only one; a file that does
    // not load leaves the proxy empty with the new name.
    void SetFilename(const std::string& name);
    const std::string& GetFilename() const { return m_Filename; }

private:
    std::string m_Filename;
};
