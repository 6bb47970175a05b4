// The backend of a device with nothing to draw into.
#include "platform/d3d9/DeviceInternal.h"

namespace d3d9 {
namespace {

// Backend for a device with no output. IsNull reports true, ReadPixels always fails, and each
// other operation does nothing.
class NullBackend : public Backend {
public:
    bool IsNull() const override { return true; }
    void Clear(const DeviceState&, DWORD, D3DCOLOR, float) override {}
    void Draw(const DeviceState&, const DrawCall&) override {}
    void Present() override {}
    void Resize(UINT, UINT) override {}
    void DeleteTexture(unsigned) override {}
    // Unlike the other no-ops, UpdateBuffer still calls Clean on the buffer it is handed, so the
    // caller sees the upload as done.
    void UpdateBuffer(BackendBuffer& buffer, const std::vector<uint8_t>&, bool) override { buffer.Clean(); }
    void DeleteBuffer(unsigned) override {}
    bool ReadPixels(int, int, int, int, std::vector<uint32_t>&) override { return false; }
};

}  // namespace

std::unique_ptr<Backend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace d3d9
