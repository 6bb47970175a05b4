// The process-wide caches of textures, effects, images and fonts the graphics
// manager shares by name. Built empty before the entry point, so they exist
// before the manager and outlive it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class zuTexture;
class zuImage;
class zuFont;
class zuEffect;

struct zuResourceCaches {
    std::map<uint32_t, zuTexture*> textures;
    std::list<zuImage*> images;
    std::map<std::string, zuFont*> fonts;
    // By lower-cased file name; the cache holds one reference of its own, so
    // a holder's last release never leaves it pointing at a freed effect.
    std::map<std::string, zuEffect*> effects;
    int genericCounter = 0;
    // Textures read from files whose last user let go while a read batch was
    // open (the world on screen going before a saved game takes its place):
    // each keeps one reference here until the batch closes or files change,
    // so that the world loading next finds them instead of reading them again.
    std::vector<zuTexture*> batchKept;
};

zuResourceCaches& GetResourceCaches();

// Releases a texture once; a cached one leaves the cache when its count drops
// below 1. False when the cache does not hold it.
bool ReleaseCachedTexture(zuTexture* texture);

// Lets go of the textures kept for a read batch (those nobody took up again
// go); the file service calls it as a batch closes or files change.
void ReleaseBatchKeptTextures();
