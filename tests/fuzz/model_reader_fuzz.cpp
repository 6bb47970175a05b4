// Fuzz target: the model reader on arbitrary bytes, then everything a loader
// does with a model it accepted.
#include "models/format/QM_Model.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs once per process. It makes any message box answer IDOK at once
    // and drops the debug output.
    static const bool quiet = [] {
        win32::SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
        win32::SetDebugOutputSink([](const char*) {});
        return true;
    }();
    (void)quiet;
    qmFile file;
    // Bytes that will not open as binary, or whose header does not read, end the run before any
    // model exists.
    if (!file.OpenMemory(data, size, qmFile::MODE_BINARY) || !file.ReadBinaryHeader()) return 0;
    QM_Model model("fuzz.qmf");
    if (!model.Read(&file)) return 0;
    model.BuildVertexStreams();
    model.ConvertAxes();
    // Both output modes get a memory stream, but only the binary one receives the model. The text
    // stream gets only its creation and the written-bytes query.
    for (int32_t mode : {qmFile::MODE_BINARY, qmFile::MODE_TEXT}) {
        qmFile out;
        if (!out.CreateMemory(mode)) continue;
        if (mode == qmFile::MODE_BINARY) model.WriteModelFile(&out);
        out.WrittenBytes();
    }
    return 0;
}
