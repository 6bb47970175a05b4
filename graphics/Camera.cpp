#include "graphics/Camera.h"

zuCamera::zuCamera() {
    D3DXMatrixIdentity(&m_View);
    D3DXMatrixIdentity(&m_Projection);
}
