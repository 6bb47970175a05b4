// The mouse cursor drawn by the GUI: one image placed so that its hotspot
// sits on the mouse point.
#pragma once

#include "gui/Widget.h"

class guiImage;

class guiCursor : public guiWidget {
public:
    guiCursor();
    guiCursor(const std::string& fileName, int hotspotX, int hotspotY);
    // Layouts may place a cursor; the position and size given are ignored.
    guiCursor(const guiVector& position, const guiVector& size);
    ~guiCursor() override;

    static zuTypeInfo& StaticType() { return guiTypes::Cursor(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Cursor(); }

    void Draw(uint8_t flag) override;
    // The point is where the hotspot goes.
    void SetPosition(const guiVector& v) override;
    void SetDirty(bool dirty) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    void InitDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool Update(guiUpdateContext& context) override;

    // The new picture keeps the cursor's visibility.
    void SetImage(const std::string& fileName);
    guiImage* GetImage() const { return m_Image; }
    const std::string& GetFileName() const { return m_FileName; }
    guiPoint GetOffset() const { return m_Offset; }

private:
    void CreateImage();

    guiImage* m_Image = nullptr;
    std::string m_FileName;
    guiPoint m_Offset;
};
