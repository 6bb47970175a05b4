// A render-state block: everything a drawable sets on the device before it
// draws one material range (depth, blending, lighting, culling, material and
// an ordered list of texture layers that become texture stages). A block
// whose layers need more stages than the device has is drawn in passes.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <string>
#include <vector>

class IDirect3DDevice9;
class TiXmlElement;
class zuTexture;

// One texture layer. Kinds: 0 and 1 modulate, 2 a sphere-mapped reflection
// blended by texture alpha, 3 modulate 2x, 4, 5 and 6 the first texture, the
// second texture and the blend mask of a mixed triple.
struct zuTextureLayer {
    zuTexture* texture = nullptr;  // one reference held per layer
    int kind = 0;
    int texCoordIndex = 0;
    int keepFilters = 0;  // non-zero: leave the sampler filters as they are
    bool clampU = false;
    bool clampV = false;
};

class zuRenderState {
public:
    zuRenderState();
    zuRenderState(const zuRenderState& other);
    zuRenderState& operator=(const zuRenderState& other);
    virtual ~zuRenderState();
    // Reads the "RenderState" element's settings and images. A value whose
    // text does not convert ends the reading with a log line and false; what
    // was read before it stays.
    virtual bool ReadXml(const TiXmlElement* element);

    // Copies every setting, the material, the pass tables and the layers
    // (with new references); the own layers are released first.
    void CopyFrom(const zuRenderState& other);

    // --- texture layers --------------------------------------------------------
    // textureKind: 1 two-dimensional, 2 cube, 3 volume. Null for an empty name
    // or a texture that does not load (then no layer is added).
    zuTexture* AddTextureFromFile(const std::string& name, bool mipmaps, int keepFilters, int kind, int texCoordIndex,
                                  bool clampU, bool clampV, int textureKind);
    // Appends a layer (with its own reference) and recomputes the passes.
    void AddTexture(zuTexture* texture, int keepFilters, int kind, int texCoordIndex, bool clampU, bool clampV);
    // Every layer gets the named texture; nothing changes when it does not load.
    bool ReplaceTexture(const std::string& name);
    // The first layer gets the named texture; nothing without layers or when
    // it does not load.
    bool SetTextureFromFile(const std::string& name);
    void ClearTextures();
    zuTexture* GetLayerTexture(int index) const;
    zuTexture* GetTexture(int index) const { return GetLayerTexture(index); }
    const zuTextureLayer* GetLayer(int index) const;
    // The layer's filter mode (its keepFilters); nothing out of range.
    void SetLayerFilters(int index, int keepFilters);
    int GetTextureCount() const { return static_cast<int>(layers.size()); }

    // --- material ----------------------------------------------------------------
    D3DXCOLOR GetDiffuse() const { return D3DXCOLOR(material.Diffuse); }
    void SetDiffuse(const D3DXCOLOR& color) { material.Diffuse = color; }
    void SetAmbient(const D3DXCOLOR& color) { material.Ambient = color; }
    void SetSpecular(const D3DXCOLOR& color) { material.Specular = color; }
    void SetSpecularPower(float power) { material.Power = power; }
    const D3DMATERIAL9& GetMaterial() const { return material; }

    // --- texture animation -------------------------------------------------------
    void SetAnimated(bool on) { animated = on; }
    void SetAnimationRate(float framesPerSecond) { rate = framesPerSecond; }
    void SetAnimationDirection(int backwards) { direction = backwards; }
    void SetAnimationLooping(int wrap) { looping = wrap; }
    // Steps the frame by the time passed; false once a non-looping animation
    // has run off its end.
    bool AdvanceAnimation();

    // Loads the "RenderState" init-data entry of that id: its includes first,
    // then its own data. False when there is no such entry.
    bool LoadFromInitData(const std::string& uniqueID);

    // Sets the device states of one pass; false tells the caller not to draw.
    bool Apply(IDirect3DDevice9* device, int pass);
    int GetPassCount() const { return passCount; }

    // The game's low visual-effects setting: no specular highlights.
    static void SetLowVisualEffects(bool low);
    static bool GetLowVisualEffects();

    int alphaRef = 1;
    bool alphaBlend = false;
    bool sortAlpha = false;
    bool vertexColorAmbient = false;
    bool lighting = true;
    int blendMode = 0;  // 0 normal, 1 additive
    int fillMode = 0;   // 0 solid, 1 wireframe
    bool backFaceCull = true;
    bool ZTest = true;
    bool ZWrite = true;
    int zFunc = D3DCMP_LESSEQUAL;
    // Alpha-blended and sorted, but drawn at once by an owner that orders its
    // own drawing.
    bool noTransparentQueue = false;
    bool animated = false;
    int currentFrame = 0;
    float rate = 20.0f;
    int direction = 0;  // 0 forwards, 1 backwards
    int looping = 1;
    float frameTimeAccumulator = 0.0f;
    float lastAnimationTime = 0.0f;
    int passCount = 1;
    std::vector<int> passFirstLayer;
    std::vector<int> passLayerCount;
    std::vector<zuTextureLayer*> layers;
    D3DMATERIAL9 material{};

private:
    void ComputePasses();
    bool LoadFromInitData(const std::string& uniqueID, std::vector<std::string>& loading);
    void ApplyFirstPass(IDirect3DDevice9* device);
    void ApplyLayer(const zuTextureLayer& layer, DWORD stage, bool tempArgument);
};
