/*
 * Builds a non-collidable cone marker, registered with the entity factory and hidden unless the
 * app is in editor mode.
 */
#include "world/PathMarker.h"

#include "world/EntityFactory.h"
#include "framework/App.h"
#include "framework/TypeInfo.h"

zuTypeInfo PathMarker::s_TypeInfo("PathMarker", 0, nullptr);
static EntityRegistrar<PathMarker> s_PathMarkerRegistrar(PathMarker::s_TypeInfo);

namespace {
bool EditorMode() { return zuApp::GetInstance() && zuApp::GetInstance()->IsEditorMode(); }
}  // namespace

PathMarker::PathMarker() {
    SetName("PathMarker");
    if (!EditorMode()) SetVisible(false);
    SetCollidable(false);
    m_ModelFileName = "/models/ambient/SafetyCone/cone.qmf";
}

PathMarker::~PathMarker() = default;

void PathMarker::Load(TiXmlElement* element) {
    zuEntityModel::Load(element);
    // Hidden again after the base load so that, outside the editor, it ends hidden whatever that
    // load set.
    if (!EditorMode()) SetVisible(false);
}

void PathMarker::Save(TiXmlElement* element) { zuEntityModel::Save(element); }

void PathMarker::Update(float seconds) { zuEntityModel::Update(seconds); }
