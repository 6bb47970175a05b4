// The foreman, who supervises the other workers: about once a minute of game
// time he visits one, cheers a miserable one up and sends one who has been
// on a break too long back to work. His orders open the HUD's structure and
// item bars.
#pragma once

#include "people/Worker.h"

class zuStateArchive;

class Worker_Foreman : public Worker {
public:
    enum { KIND_FOREMAN = 29 };
    enum { STATE_CHOOSE = 0, STATE_WALK = 1, STATE_TALK = 2, STATE_END = 3 };
    static constexpr const char* kBodyTexture = "resources/models/people/worker/maps/driver3.dds";

    Worker_Foreman();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // A load leaves no worker under survey.
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;
    bool FillTaskMenu() override;
    // Only his two orders; he never takes a break.
    bool DoMenuTask(int taskID) override;
    bool OpenStructureBar();
    bool OpenItemBar();

    // The worker visited: held by entity id and found again every frame, so
    // a worker released, deleted or taken out of the world is never touched.
    Worker* GetSurveyedWorker() const;
    // Walks to the worker for a talk; false (the visit over) when no path
    // leads there.
    bool VisitWorker(Worker* worker);
    // The worker is let go: a visit to him ends.
    void ForgetSurveyedWorker(const Worker* worker);
    bool IsDoingSurvey() const { return m_DoingSurvey; }
    float GetTimeOfLastSurvey() const { return m_TimeOfLastSurvey; }
    float GetTalkTimer() const { return m_TalkTimer; }
    int GetSurveyState() const { return m_State; }
    int GetSurveySubState() const { return m_SubState; }

    static zuTypeInfo s_TypeInfo;

private:
    // The saved fields, one list for loading and saving.
    void StateFields(zuStateArchive& archive);
    // Picks the first registered worker worth a visit and walks to him.
    void ChooseWorker();
    void Talk(Worker* worker, float seconds);
    // The nearest structure under construction to the worker, who is told
    // to build it; false when none is being built.
    bool SendBackToWork(Worker* worker);

    int m_SurveyedID = -1;
    bool m_DoingSurvey = false;
    float m_TimeOfLastSurvey = 0.0f;
    float m_TalkTimer = 0.0f;
    int m_State = STATE_CHOOSE;
    int m_SubState = 0;
};
