/*
 * Shows the sample worker figure walking under its own directional light until the application has
 * a world. Show builds the object and hands it to the graphics manager. The constructor loads,
 * turns and animates the model. Render sets a fixed camera each frame and draws the figure. The
 * destructor returns the model to the model manager and drops its reference to the light.
 */
#include "game/FigureShowcase.h"

#include "framework/App.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "models/Model.h"
#include "models/ModelManager.h"

namespace {
const char* const kFigure = "resources/models/people/worker/worker.xml";
}

FigureShowcase::FigureShowcase() {
    zuModelManager* models = zuModelManager::GetInstance();
    // With no model manager m_Model stays null, which Show treats the same as a failed load.
    m_Model = models ? models->LoadModelDefinition(kFigure, nullptr, true) : nullptr;
    if (m_Model) {
        // Turned a little towards the viewer's left, so the stride shows.
        D3DXQUATERNION turn;
        D3DXQuaternionRotationYawPitchRoll(&turn, 0.6f, 0.0f, 0.0f);
        m_Model->SetPositionRotation(D3DXVECTOR3(0, 0, 0), turn);
        m_Model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    }
    const zuLightDesc sun = {D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {-0.4f, -0.6f, 0.7f},
                             {1, 1, 1, 1},         {0, 0, 0, 0}, {0.6f, 0.6f, 0.6f, 1}};
    m_Light = new zuLight(sun);
    // The destructor's Release balances this AddRef.
    m_Light->AddRef();
}

FigureShowcase::~FigureShowcase() {
    if (m_Model)
        if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseModel(m_Model);
    m_Light->Release();
}

bool FigureShowcase::Show() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g) return false;
    auto* showcase = new FigureShowcase;
    // A showcase without a figure is deleted here, so the graphics manager never receives one.
    if (!showcase->m_Model) {
        delete showcase;
        return false;
    }
    g->AddTopLevelObject(showcase, false);
    return true;
}

void FigureShowcase::Render(uint8_t) {
    // Drawing stops as soon as the application reports a world; with no application instance the
    // figure keeps drawing.
    if (!m_Model || (zuApp::GetInstance() && zuApp::GetInstance()->GetWorld())) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    // These sizes are used if GetViewportSize does not write the values.
    int width = 800, height = 600;
    zuGraphicsManager::GetInstance()->GetViewportSize(width, height);
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 1.1f, -3.2f), at(0, 0.9f, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A zero height would divide by zero, so the aspect falls back to 1; 800 by 600 gives 1.333.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, height > 0 ? float(width) / float(height) : 1.0f, 0.1f,
                               100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    m_Model->Render(0);
}
