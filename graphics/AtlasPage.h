// One atlas page: a shared texture filled with small images in horizontal
// shelves from the top, and the packing strategy that finds their places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IDirect3DTexture9;

struct zuAtlasRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string fileName;
};

class zuAtlasPage {
public:
    zuAtlasPage(uint32_t width, uint32_t height, int format, uint32_t usage, int pool);
    ~zuAtlasPage();
    zuAtlasPage(const zuAtlasPage&) = delete;
    zuAtlasPage& operator=(const zuAtlasPage&) = delete;

    // True when the rectangle overlaps none of the placed ones.
    bool IsFree(int left, int top, int right, int bottom) const;
    bool Contains(const std::string& fileName) const;
    bool Remove(const std::string& fileName);
    void AddRect(int left, int top, int right, int bottom, const std::string& fileName);

    uint32_t width, height;
    int format;
    uint32_t usage;
    int pool;
    IDirect3DTexture9* texture = nullptr;  // owned
    // Shelf state: the cursor on the current shelf, its top and its bottom.
    int cursorX = 0, shelfTop = 0, shelfBottom = 0;
    std::vector<zuAtlasRect> rects;
};

class PackingMethod {
public:
    virtual ~PackingMethod() = default;
    virtual bool Pack(int width, int height, int& x, int& y) = 0;
};

// Shelf packing on one page.
class OptimizedPack : public PackingMethod {
public:
    explicit OptimizedPack(zuAtlasPage& page) : m_Page(page) {}
    bool Pack(int width, int height, int& x, int& y) override;

private:
    zuAtlasPage& m_Page;
};
