/*
 * Loads another layout file as the proxy's only child, using the name given to SetFilename. A
 * counter shared by the whole file limits how deeply loaded layouts may themselves contain
 * proxies. Both read paths call SetFilename, so reading a proxy loads its file at once, while
 * writing records only the name.
 */
#include "gui/layout/Proxy.h"

#include "framework/StringUtil.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"

#include <ostream>

namespace io = guiLayoutIO;

namespace {

// Proxies loading proxies: a file that embeds itself would never end.
constexpr int MAX_PROXY_DEPTH = 16;
// Counts the loads in progress across all proxies; it is raised around each load so that proxies
// inside the loaded file see the current depth.
int g_ProxyDepth = 0;

}  // namespace

guiProxy::guiProxy() { m_Listed = false; }

guiProxy::guiProxy(const guiVector& position, const guiVector& size) : guiProxy() {
    guiGlyph::SetPosition(position);
    guiGlyph::SetSize(size);
}

void guiProxy::SetFilename(const std::string& name) {
    RemoveAllChildren();
    // The name is stored before any check, so a refused or failed load still keeps it.
    m_Filename = name;
    if (g_ProxyDepth >= MAX_PROXY_DEPTH) {
        io::Error("layouts embed each other too deeply");
        return;
    }
    if (!TakeLayoutProxy()) return;
    // Raised only for the duration of this load and lowered before the result is checked, so a
    // failed load does not leave the count raised.
    ++g_ProxyDepth;
    guiGlyph* root = LoadGlyphFromLayout(name);
    --g_ProxyDepth;
    if (!root) return;
    AddChild(root, nullptr);
    if (m_DeviceInitialised) root->InitDeviceObjectsTree();
    root->SetSerialised(false);
}

void guiProxy::WriteText(std::ostream& out) {
    io::WriteString(out, "Filename", m_Filename);
    guiGlyph::WriteText(out);
}

bool guiProxy::ReadText(std::istream& in) {
    std::string name;
    if (!io::ReadLine(in, name)) return false;
    // The text form collapses the path before loading; the binary form uses the name exactly as
    // read.
    SetFilename(CollapsePath(name));
    return guiGlyph::ReadText(in);
}

void guiProxy::WriteBinary(zuBinaryStream& out) {
    io::WriteString(out, m_Filename);
    guiGlyph::WriteBinary(out);
}

bool guiProxy::ReadBinary(zuBinaryStream& in) {
    std::string name;
    if (!io::ReadString(in, name)) return false;
    SetFilename(name);
    return guiGlyph::ReadBinary(in);
}

bool guiProxy::GetProperties(guiPropertyTable& table) {
    // Offered in the property table as a file choice filtered to .zub files.
    table.AddProperty("Filename", gui::ActiveFilename(m_Filename, "*.zub"));
    return guiGlyph::GetProperties(table);
}

bool guiProxy::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Filename", text)) SetFilename(text);
    return guiGlyph::SetProperties(table);
}
