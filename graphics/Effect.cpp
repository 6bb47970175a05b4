#include "graphics/Effect.h"

#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// The manager's effect cache, by lower-cased file name.
std::map<std::string, zuEffect*>& Effects() {
    static std::map<std::string, zuEffect*> effects;
    return effects;
}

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
    if (!fileName || !*fileName) {
        g_Log.Log(0x501, "Invalid effect file name");
        return nullptr;
    }
    const std::string key = Lower(fileName);
    auto it = Effects().find(key);
    if (it != Effects().end()) {
        it->second->AddRef();
        return it->second->GetEffect() ? it->second : nullptr;
    }
    auto* effect = new zuEffect(fileName, s_Device);
    effect->AddRef();
    // A file that does not load stays cached without its effect.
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
