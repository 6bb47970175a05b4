#include "graphics/Effect.h"

#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ResourceCache.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::map<std::string, zuEffect*>& Effects() { return GetResourceCaches().effects; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

zuEffect::zuEffect(const char* fileName, IDirect3DDevice9* device) {
    if (fileName && SUCCEEDED(D3DXCreateEffectFromFileA(device, fileName, nullptr, nullptr, 0, nullptr, &m_Effect,
                                                        nullptr)))
        m_FileName = fileName;
}

zuEffect::~zuEffect() {
    if (m_Effect) m_Effect->Release();
    m_Effect = nullptr;
}

void zuEffect::InvalidateDeviceObjects() {
    if (m_Effect) m_Effect->Release();
    m_Effect = nullptr;
}

HRESULT zuEffect::RestoreEffect() {
    if (m_Effect) m_Effect->Release();
    m_Effect = nullptr;
    return D3DXCreateEffectFromFileA(zuGraphicsManager::GetDevice(), m_FileName.c_str(), nullptr, nullptr, 0,
                                     nullptr, &m_Effect, nullptr);
}

zuEffect* zuGraphicsManager::CreateEffectFromFile(const char* fileName) {
    if (!s_Device) return nullptr;
    if (!fileName || !*fileName) {
        g_Log.Log(0x501, "Invalid effect file name");
        return nullptr;
    }
    // A file that does not load stays cached without its effect, and every
    // request for it gives null: the callers set techniques and parameters on
    // what they get, or draw without one. Only a holder of what is returned
    // gets a reference.
    const std::string key = Lower(fileName);
    auto it = Effects().find(key);
    if (it != Effects().end()) {
        if (!it->second->GetEffect()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
    auto* effect = new zuEffect(fileName, s_Device);
    effect->AddRef();
    Effects()[key] = effect;
    if (!effect->GetEffect()) {
        g_Log.Log(0x102, "Could not load effect %s", fileName);
        return nullptr;
    }
    effect->AddRef();
    return effect;
}

void zuGraphicsManager::InvalidateEffects() {
    for (auto& [name, effect] : Effects()) effect->InvalidateDeviceObjects();
}

void zuGraphicsManager::RestoreEffects() {
    for (auto& [name, effect] : Effects())
        if (!effect->GetFileName().empty()) effect->RestoreEffect();
}

void zuGraphicsManager::ClearEffectCache() {
    // The cache's own references; holders keep theirs.
    for (auto& [name, effect] : Effects()) effect->Release();
    Effects().clear();
}
