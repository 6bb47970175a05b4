/*
 * Times named sections of each frame and reports them as text. BeginSection and EndSection add
 * elapsed time to fixed slots, charging a child's time to the open section that began last. Report
 * runs once a frame through Update and stores each section's self time in a per-name history. It
 * then builds the table and frees every section slot, so the next frame finds the sections afresh.
 * The latest constructed profiler becomes s_Instance.
 */
#include "graphics/Profiler.h"

#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"

#include <cstdio>
#include <cstring>

zuProfiler* zuProfiler::s_Instance = nullptr;

namespace {

float Now() { return zuTimer(zuTimerCommand::GetAbsoluteTime); }

// Names are cut to NAME_LENGTH - 1 characters, and lookups compare only that many, so names that
// differ only further on share a slot.
void CopyName(char (&out)[zuProfiler::NAME_LENGTH], const char* name) {
    std::snprintf(out, sizeof(out), "%s", name ? name : "");
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

zuProfiler::zuProfiler() {
    s_Instance = this;
    Reset();
}

zuProfiler::~zuProfiler() {
    if (s_Instance == this) s_Instance = nullptr;
}

void zuProfiler::Reset() {
    for (Section& s : m_Sections) s = Section();
    for (History& h : m_Histories) h = History();
    for (float& f : m_FrameTimes) f = 0.0f;
    m_FramePosition = 0;
    m_FramesFull = false;
    m_LastReportTime = Now();
}

zuProfiler::Section* zuProfiler::FindSection(const char* name) {
    for (Section& s : m_Sections)
        if (s.inUse && std::strncmp(s.name, name, NAME_LENGTH - 1) == 0) return &s;
    return nullptr;
}

const zuProfiler::History* zuProfiler::FindHistory(const char* name) const {
    for (const History& h : m_Histories)
        if (h.inUse && std::strncmp(h.name, name, NAME_LENGTH - 1) == 0) return &h;
    return nullptr;
}

void zuProfiler::BeginSection(const char* name) {
    if (!name) return;
    const float now = Now();
    // Beginning an open section again restarts its start time, so time before the restart is not
    // added.
    if (Section* s = FindSection(name)) {
        ++s->open;
        ++s->calls;
        s->start = now;
        return;
    }
    // When every slot is in use, a new name is dropped and its EndSection finds nothing.
    for (Section& s : m_Sections) {
        if (s.inUse) continue;
        s = Section();
        s.inUse = true;
        CopyName(s.name, name);
        s.open = 1;
        s.calls = 1;
        s.start = now;
        s.end = -1.0f;
        return;
    }
}

void zuProfiler::EndSection(const char* name) {
    if (!name) return;
    Section* s = FindSection(name);
    if (!s) return;
    const float now = Now();
    s->end = now;
    --s->open;
    // For example, with A begun at 0 and B at 1, ending B at 3 sets B's depth to 1 (A is still
    // open). It adds 2 to A's child time and 2 to B's total.
    Section* parent = nullptr;
    int depth = 0;
    for (Section& o : m_Sections) {
        if (!o.inUse || o.open <= 0) continue;
        ++depth;
        if (!parent || o.start > parent->start) parent = &o;
    }
    s->depth = depth;
    if (parent) parent->childTime += now - s->start;
    s->accumulated += now - s->start;
}

int zuProfiler::GetNestingDepth(const char* name) const {
    for (const Section& s : m_Sections)
        if (s.inUse && std::strncmp(s.name, name, NAME_LENGTH - 1) == 0) return s.depth;
    return -1;
}

void zuProfiler::StoreHistory(const char* name, float selfTime, float percentage) {
    // Each name keeps a ring of HISTORY figures; with no free slot, a new name's figures are
    // dropped.
    for (History& h : m_Histories) {
        if (!h.inUse || std::strncmp(h.name, name, NAME_LENGTH - 1) != 0) continue;
        h.time[h.position] = selfTime;
        h.percentage[h.position] = percentage;
        if (++h.position >= HISTORY) {
            h.position = 0;
            h.full = true;
        }
        return;
    }
    for (History& h : m_Histories) {
        if (h.inUse) continue;
        h = History();
        h.inUse = true;
        CopyName(h.name, name);
        h.time[0] = selfTime;
        h.percentage[0] = percentage;
        return;
    }
}

void zuProfiler::GetHistoryAverage(const char* name, float& time, float& percentage) const {
    time = percentage = 0.0f;
    const History* h = FindHistory(name);
    if (!h) return;
    const int count = h->full ? HISTORY : h->position;
    if (count == 0) return;
    for (int i = 0; i < count; ++i) {
        time += h->time[i];
        percentage += h->percentage[i];
    }
    time /= static_cast<float>(count);
    percentage /= static_cast<float>(count);
}

std::string zuProfiler::PadField(const std::string& text, size_t width) {
    if (text.size() > width) return std::string(width, '?');
    return std::string(width - text.size(), '_') + text;
}

void zuProfiler::Update(zuProfilerDisplay* window, float frameTime) {
    // Report runs with the window from the previous call, so the first call reports nothing.
    Report(frameTime);
    m_Window = window;
}

void zuProfiler::Report(float t) {
    if (!m_Window) return;
    const float now = Now();
    m_ReportTime = now;
    const float period = now - m_LastReportTime;
    // A second report at the same time stops here, before the frame time is stored or the sections
    // freed.
    if (period == 0.0f) return;

    m_FrameTimes[m_FramePosition] = t;
    if (++m_FramePosition >= FRAME_TIMES) {
        m_FramePosition = 0;
        m_FramesFull = true;
    }
    // For example, 4 frames summing 0.1 s give 40 fps.
    const int frames = m_FramesFull ? FRAME_TIMES : m_FramePosition;
    float sum = 0.0f;
    for (int i = 0; i < frames; ++i) sum += m_FrameTimes[i];
    // A frame time of 0 would divide by zero: such figures read 0.
    const float fps = sum > 0.0f ? frames / sum : 0.0f;
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    const int triangles = graphics ? graphics->GetTriangleCount() : 0;
    const int perSecond = t > 0.0f ? static_cast<int>(triangles / t) : 0;

    char line[512];
    std::snprintf(line, sizeof(line), "%0.1f fps   %d triangles  %d triangles/second\n", fps, triangles, perSecond);
    std::string text = line;
    text += "Ave      |Calls    |Time ms |Profile Name\n";
    for (Section& s : m_Sections) {
        if (!s.inUse) continue;
        const float self = s.accumulated - s.childTime;
        // The percentage is self time over the time since the last report.
        StoreHistory(s.name, self, self / period * 100.0f);
        float averageTime = 0.0f, averagePercentage = 0.0f;
        GetHistoryAverage(s.name, averageTime, averagePercentage);
        std::string name = s.name;
        for (int i = 0; i < s.depth; ++i) name = "*" + name;
        char calls[32];
        std::snprintf(calls, sizeof(calls), "%d", s.calls);
        s.calls = 0;
        std::snprintf(line, sizeof(line), " %5s   |  %4s  |  %6s   | %s\n",
                      PadField(Format("%3.1f", averagePercentage), 5).c_str(), PadField(calls, 4).c_str(),
                      PadField(Format("%1.1f", averageTime * 1000.0f), 6).c_str(), name.c_str());
        text += line;
    }
    m_LastReport = text;
    // The window text changes at most once per half second of summed frame times; m_LastReport is
    // rebuilt on every report.
    if (m_TextTimer > 0.5f) {
        m_Window->SetProfileText(text);
        m_TextTimer = 0.0f;
    }
    m_TextTimer += t;
    // A section left open across a report is no longer found, so its EndSection does nothing.
    for (Section& s : m_Sections) s.inUse = false;
    m_LastReportTime = now;
}
