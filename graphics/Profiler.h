// Named sections of each frame, timed and reported as text: frames per
// second, triangles, and per section its share of the frame, its average
// time and its call count, nested sections indented.
#pragma once

#include <string>

// Where the report is shown (the profiler window of the GUI).
class zuProfilerDisplay {
public:
    virtual ~zuProfilerDisplay() = default;
    virtual void SetProfileText(const std::string& text) = 0;
};

class zuProfiler {
public:
    enum { MAX_SECTIONS = 50, HISTORY = 120, FRAME_TIMES = 60, NAME_LENGTH = 256 };

    zuProfiler();
    ~zuProfiler();
    static zuProfiler* GetInstance() { return s_Instance; }

    void Reset();
    void BeginSection(const char* name);
    void EndSection(const char* name);
    void StoreHistory(const char* name, float selfTime, float percentage);
    void GetHistoryAverage(const char* name, float& time, float& percentage) const;
    void Update(zuProfilerDisplay* window, float frameTime);
    void Report(float frameTime);
    // Exactly `width` characters: right-aligned after underscores, or all
    // question marks when the text is longer.
    static std::string PadField(const std::string& text, size_t width);

    const std::string& GetLastReport() const { return m_LastReport; }
    // Whether a report has somewhere to go: until then timing sections is
    // wasted work.
    bool IsShown() const { return m_Window != nullptr; }
    int GetNestingDepth(const char* name) const;

private:
    struct Section {
        bool inUse = false;
        int calls = 0;
        int open = 0;
        char name[NAME_LENGTH] = {};
        float start = 0, end = 0, accumulated = 0, childTime = 0;
        int depth = 0;
    };
    struct History {
        bool inUse = false;
        char name[NAME_LENGTH] = {};
        float time[HISTORY] = {};
        float percentage[HISTORY] = {};
        int position = 0;
        bool full = false;
    };
    Section* FindSection(const char* name);
    const History* FindHistory(const char* name) const;

    Section m_Sections[MAX_SECTIONS];
    History m_Histories[MAX_SECTIONS];
    float m_FrameTimes[FRAME_TIMES] = {};
    int m_FramePosition = 0;
    bool m_FramesFull = false;
    float m_LastReportTime = 0;
    float m_ReportTime = 0;
    float m_TextTimer = 0;
    zuProfilerDisplay* m_Window = nullptr;
    std::string m_LastReport;

    static zuProfiler* s_Instance;
};
