// BMP images (device-independent bitmaps).
#pragma once

#include "graphics/BitmapCodec.h"
#include "graphics/Image.h"

class zuDIB : public zuImage {
public:
    ~zuDIB() override;

    // The option keeps the rows in file order when set.
    bool Load(const char* fileName, int option = 0) override;
    bool LoadFromStream(std::istream& in, int option = 0) override;
    bool LoadFromFile(FILE* file, int option = 0) override;
    int GetHeight() const override;
    int GetWidth() const override;

    bool LoadFromMemory(const uint8_t* data, size_t size, bool fileOrder);
    void Clear();
    const zuBitmapInfo& GetInfo() const { return m_Info; }

private:
    zuBitmapInfo m_Info;
};
