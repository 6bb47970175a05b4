#include "world/environment/SkyBox.h"

#include "framework/TypeInfo.h"

// Made by the world itself, never by name.
zuTypeInfo zuSkyBox::s_TypeInfo("zuSkyBox", 0, nullptr);

zuSkyBox::zuSkyBox() { AddKind(12); }

void zuSkyBox::RenderCloudPlanes() {}
