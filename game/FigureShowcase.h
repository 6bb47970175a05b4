// Until the world is built, the window shows the sample figure walking: a
// scene object registered with the graphics manager at start-up. It draws
// nothing once the application has a world.
#pragma once

#include "world/3DObject.h"

class zuLight;
class zuModel;

class FigureShowcase : public zu3DObject {
public:
    FigureShowcase();
    ~FigureShowcase() override;

    // Makes the showcase and hands it to the graphics manager; false when
    // the figure cannot be loaded.
    static bool Show();

    void Render(uint8_t flag) override;
    zuModel* GetModel() const { return m_Model; }

private:
    zuModel* m_Model = nullptr;
    zuLight* m_Light = nullptr;
};
