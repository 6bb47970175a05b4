// TGA images: types 2, 3 and 10, and our zlib-compressed type 23.
#pragma once

#include "graphics/Image.h"
#include "graphics/TargaCodec.h"

#include <memory>

class zuBinaryStream;

class zuTarga : public zuImage {
public:
    zuTarga();
    ~zuTarga() override;

    bool LoadFromStream(std::istream& in, int option = 0) override;
    bool LoadFromFile(FILE* file, int option = 0) override;
    bool Load(const char* fileName, int option = 0) override;
    bool Save(const char* fileName, int flag = 0) override;
    int GetHeight() const override;
    int GetWidth() const override;
    int GetAlphaBits() const override;

    // Reads from a binary data stream: types 2, 10 and 23. The stream is left
    // just after the image.
    bool LoadFromBinaryStream(zuBinaryStream& in);
    // Writes the header and the pixel block (compressed as type 23 when
    // asked), with no id field and no footer.
    bool SaveToStream(zuBinaryStream& out, bool compress);
    // Writes the header, the uncompressed pixel block and the TGA 2.0 footer.
    bool WriteToFile(FILE* file);
    int GetPixelDepth() const;
    const zuTargaHeader* GetHeader() const { return m_Header.get(); }

    // Decodes a TGA held in memory for the given reader (the loads above all
    // end here).
    bool LoadFromMemory(const uint8_t* data, size_t size, zuTargaReader reader, size_t* consumed = nullptr);

    // Takes pixels made elsewhere (tools, tests): top row first.
    void SetPixels(const zuTargaHeader& header, const uint8_t* pixels);

private:
    void Clear();
    bool LoadFromBytes(std::istream& in, zuTargaReader reader);

    std::unique_ptr<zuTargaHeader> m_Header;
};
