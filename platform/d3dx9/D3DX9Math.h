// Vector and quaternion value types of the math library (the members the
// framework's XML values need; the math itself lives with the geometry code).
#pragma once

struct D3DXVECTOR2 {
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float x, float y) : x(x), y(y) {}
    bool operator==(const D3DXVECTOR2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const D3DXVECTOR2& o) const { return !(*this == o); }
    float x = 0.0f;
    float y = 0.0f;
};

struct D3DXVECTOR3 {
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float x, float y, float z) : x(x), y(y), z(z) {}
    bool operator==(const D3DXVECTOR3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const D3DXVECTOR3& o) const { return !(*this == o); }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct D3DXQUATERNION {
    D3DXQUATERNION() = default;
    D3DXQUATERNION(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    bool operator==(const D3DXQUATERNION& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const D3DXQUATERNION& o) const { return !(*this == o); }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
