/*
 * Holds the process-wide caches the graphics manager shares. Textures are keyed by a 32-bit hash
 * of a lower-cased name, or by a counter for generic ones; decoded images are matched by file
 * name, and fonts by lower-cased name. Asking for a texture or font already held returns the
 * cached one: a texture gets one more reference, and a font built again under a taken name is
 * deleted. Releasing a texture drops one reference and removes it from the map once its count
 * falls below 1. While a file read batch is open, a file texture losing its last user is parked in
 * batchKept, and ReleaseBatchKeptTextures drops those later.
 */
#include "graphics/ResourceCache.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "graphics/DIB.h"
#include "graphics/Font.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Targa.h"
#include "graphics/Texture.h"
#include "graphics/TextureDispenser.h"

// A function-local static, so every caller gets the same caches, built on the first call.
zuResourceCaches& GetResourceCaches() {
    static zuResourceCaches caches;
    return caches;
}

namespace {

// Case-insensitive key with the hash cut to 32 bits, so "Data.TGA" and "data.tga" share a key.
uint32_t KeyOf(const std::string& name) { return uint32_t(HashString(ToLower(name))); }

// Drops one reference of a cached texture; one whose count goes below 1
// leaves the cache.
void ReleaseFromCache(zuResourceCaches& caches, std::map<uint32_t, zuTexture*>::iterator found) {
    // Only the map entry is erased here; the object's own end is left to Release.
    if (found->second->Release() < 1) caches.textures.erase(found);
}

// Whether a texture losing its last user stays for the open read batch: only
// one read from a file and drawn on its own (an atlas place is given back as
// it is let go).
bool KeepForBatch(zuResourceCaches& caches, zuTexture* texture) {
    if (texture->GetRefCount() != 1 || !texture->IsFromFile() || texture->IsInAtlas() ||
        zuFileIO::GetReadBatch() == 0)
        return false;
    // Registers the batch-end listener once per process, on the first texture kept, through a
    // static initialised by a lambda.
    static const bool listening = [] {
        zuFileIO::AddBatchEndListener(&ReleaseBatchKeptTextures);
        return true;
    }();
    (void)listening;
    // The caller then skips its release, so the texture's single reference now belongs to
    // batchKept.
    caches.batchKept.push_back(texture);
    return true;
}

}  // namespace

void ReleaseBatchKeptTextures() {
    zuResourceCaches& caches = GetResourceCaches();
    std::vector<zuTexture*> kept;
    // Swapping first empties batchKept before any release runs, so the loop walks a list nothing
    // else touches.
    kept.swap(caches.batchKept);
    for (zuTexture* texture : kept) {
        auto found = caches.textures.find(texture->GetKey());
        // A texture that is no longer the map's entry for its key, because it was cleared or
        // replaced, just loses its reference.
        if (found != caches.textures.end() && found->second == texture) ReleaseFromCache(caches, found);
        else texture->Release();
    }
}

zuTexture* zuGraphicsManager::CreateTextureFromFile(const char* fileName, bool mipmaps, int textureType) {
    IDirect3DDevice9* device = GetDevice();
    if (!device || !fileName || !*fileName) return nullptr;
    zuResourceCaches& caches = GetResourceCaches();
    const std::string lower = ToLower(fileName);
    const uint32_t key = KeyOf(fileName);
    auto found = caches.textures.find(key);
    // Names that share a hash are told apart by the name the texture keeps.
    if (found != caches.textures.end() && ToLower(found->second->GetFileName()) == lower) {
        found->second->AddRef();
        return found->second;
    }
    // A level count of 0 asks Direct3D for the full mip chain, and 1 asks for the top level only.
    auto* texture = new zuTexture(fileName, device, mipmaps ? 0 : 1, 0, D3DPOOL_MANAGED, textureType);
    // A file that yields no device texture gives null, and nothing is cached.
    if (!texture->HasDeviceTexture()) {
        delete texture;
        return nullptr;
    }
    texture->SetKey(key);
    texture->AddRef();
    // On a hash clash with a different name, the new texture is returned but left out of the map,
    // and the older entry keeps the key.
    if (found == caches.textures.end()) caches.textures[key] = texture;
    return texture;
}

zuTexture* zuGraphicsManager::CreateGenericTexture(int width, int height, int levels) {
    IDirect3DDevice9* device = GetDevice();
    if (!device) return nullptr;
    auto* texture = new zuTexture();
    if (!texture->Create(width, height, device, ChooseTextureFormat(24, 8), levels, 0, D3DPOOL_MANAGED) ||
        !texture->HasDeviceTexture()) {
        delete texture;
        return nullptr;
    }
    zuResourceCaches& caches = GetResourceCaches();
    // Steps the counter to the first key not in the map, trying up to 11 times. For example, with
    // counter 5 and key 6 taken by a file hash, the texture gets key 7.
    for (int tries = 0; tries < 11; ++tries) {
        ++caches.genericCounter;
        if (!caches.textures.count(uint32_t(caches.genericCounter))) break;
    }
    const uint32_t key = uint32_t(caches.genericCounter);
    texture->SetKey(key);
    texture->AddRef();
    // If all 11 keys were taken, the last one is used, and the map entry for it is left as it was.
    if (!caches.textures.count(key)) caches.textures[key] = texture;
    return texture;
}

bool zuGraphicsManager::ReleaseTexture(zuTexture* texture) {
    if (!texture) return false;
    // The atlas place is given back before the reference is dropped.
    if (texture->IsInAtlas()) ReleaseFromAtlas(texture);
    return ReleaseCachedTexture(texture);
}

bool ReleaseCachedTexture(zuTexture* texture) {
    if (!texture) return false;
    zuResourceCaches& caches = GetResourceCaches();
    auto found = caches.textures.find(texture->GetKey());
    // A texture not held under its key only loses the caller's reference.
    if (found == caches.textures.end() || found->second != texture) {
        texture->Release();
        return false;
    }
    if (!KeepForBatch(caches, texture)) ReleaseFromCache(caches, found);
    return true;
}

zuImage* zuGraphicsManager::CreateImageFromFile(const char* fileName) {
    zuLogScope scope("zuGraphicsManager::CreateImageFromFile");
    if (!fileName) return nullptr;
    zuResourceCaches& caches = GetResourceCaches();
    // Images match by exact, case-sensitive name and come back with no reference taken; the cache
    // owns them until ReleaseImageCache.
    for (zuImage* image : caches.images)
        if (image->GetFileName() == fileName) return image;
    const std::string lower = ToLower(fileName);
    // The type comes from the last four characters, so "a.bmp" gives ".bmp"; a name shorter than
    // that gives null.
    if (lower.size() < 4) return nullptr;
    const std::string ext = lower.substr(lower.size() - 4);
    zuImage* image = nullptr;
    if (ext == ".bmp") image = new zuDIB();
    else if (ext == ".tga") image = new zuTarga();
    else return nullptr;
    // Tries loading by name first, then through the file service's stream; with no file service,
    // an empty stream is passed instead.
    if (!image->Load(fileName)) {
        zuManagedStream stream = zuFileIO::GetInstance() ? zuFileIO::GetInstance()->OpenStream(fileName, ZU_FILE_BINARY)
                                                         : zuManagedStream();
        if (!image->LoadFromStream(stream.GetStream())) {
            delete image;
            return nullptr;
        }
    }
    caches.images.push_back(image);
    // The file is recorded only after a successful load.
    if (zuFileIO* files = zuFileIO::GetInstance()) files->RecordFile(fileName);
    return image;
}

void zuGraphicsManager::ReleaseImageCache() {
    zuResourceCaches& caches = GetResourceCaches();
    for (zuImage* image : caches.images) delete image;
    caches.images.clear();
}

zuFont* zuGraphicsManager::CreateFont(const char* face, int size, const char* fontName, int flags) {
    // AddFont takes ownership of the new font, so under a name already taken the fresh one is
    // deleted and the held font is returned.
    return AddFont(new zuFont(face, size, flags), fontName);
}

zuFont* zuGraphicsManager::LoadFont(const char* fileName, const char* fontName, int flags) {
    return AddFont(new zuFont(fileName, flags), fontName);
}

zuFont* zuGraphicsManager::AddFont(zuFont* font, const char* fontName) {
    zuResourceCaches& caches = GetResourceCaches();
    // A null name is stored under the empty string.
    const std::string name = ToLower(fontName ? fontName : "");
    auto found = caches.fonts.find(name);
    if (found != caches.fonts.end()) {
        delete font;
        return found->second;
    }
    font->AddRef();
    // Device objects are set up before the texture is read just below.
    font->InitDeviceObjects(GetDevice());
    font->RestoreDeviceObjects();
    if (zuTexture* texture = font->GetTexture()) {
        // This is the same key KeyOf would give the name, since the name is already lower-cased.
        const uint32_t key = uint32_t(HashString(name));
        texture->SetKey(key);
        texture->SetFileName(name);
        texture->AddRef();
        // When the key is already taken, the texture keeps the added reference but stays out of
        // the map.
        if (!caches.textures.count(key)) caches.textures[key] = texture;
    }
    caches.fonts[name] = font;
    return font;
}

zuTexture* zuGraphicsManager::GetFontTexture(const char* fontName) {
    zuResourceCaches& caches = GetResourceCaches();
    auto found = caches.fonts.find(ToLower(fontName ? fontName : ""));
    if (found == caches.fonts.end()) {
        g_Log.Log("Could not find font %s", fontName ? fontName : "");
        // Falls back to the "system" font, with null only when that is missing too.
        found = caches.fonts.find("system");
        if (found == caches.fonts.end()) return nullptr;
    }
    return found->second->GetTexture();
}

zuFont* zuGraphicsManager::GetFont(const char* fontName) {
    zuResourceCaches& caches = GetResourceCaches();
    auto found = caches.fonts.find(fontName ? fontName : "");
    if (found == caches.fonts.end()) found = caches.fonts.find("system");
    return found == caches.fonts.end() ? nullptr : found->second;
}

bool zuGraphicsManager::GetGlyphMetrics(const char* fontName, char character, float& left, float& top, float& right,
                                        float& bottom, float& width, float& height, int& advance, int& bearingX,
                                        int& bearingY) {
    zuFont* font = GetFont(fontName);
    return font && font->GetGlyphInfo(int(character), left, top, right, bottom, width, height, advance, bearingX,
                                      bearingY);
}

void zuGraphicsManager::ClearCaches() {
    zuResourceCaches& caches = GetResourceCaches();
    // Each kept texture is still in the cache, which lets go of it below.
    caches.batchKept.clear();
    // Fonts release their own reference before the texture map drops the references it holds.
    for (auto& entry : caches.fonts) entry.second->Release();
    caches.fonts.clear();
    for (auto& entry : caches.textures) entry.second->Release();
    caches.textures.clear();
    ReleaseImageCache();
}

bool zuGraphicsManager::AddToAtlas(zuTexture* texture, int width, int height, D3DFORMAT format, int levels,
                                   DWORD usage, D3DPOOL pool) {
    // With no atlas this returns false.
    return m_TextureAtlas && m_TextureAtlas->Dispense(texture, width, height, format, levels, usage, pool);
}

bool zuGraphicsManager::ReleaseFromAtlas(zuTexture* texture) {
    return m_TextureAtlas && m_TextureAtlas->Release(texture);
}
