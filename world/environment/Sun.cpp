#include "world/environment/Sun.h"

#include "framework/TypeInfo.h"

// Made by the world itself, never by name.
zuTypeInfo zuSun::s_TypeInfo("zuSun", 0, nullptr);

zuSun::zuSun() { AddKind(11); }

void zuSun::RenderLensFlare() {}
