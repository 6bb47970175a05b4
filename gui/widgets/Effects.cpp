/*
 * Runs timed effects on glyphs. Each Advance adds the frame time to the elapsed time, then applies
 * every action whose time has passed, as chosen by the flag bits its setter raised. A move effect
 * shows or hides its target and slides it along two linear ramps. A fade effect also blends an
 * image's colour, and a window effect also closes or shows its window through the GUI manager.
 * IsFinished reports when the timed parts are over.
 */
#include "gui/widgets/Effects.h"

#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/Window.h"

void guiMoveEffect::SetVisibleAt(bool visible, float time) {
  m_Visible = visible;
  m_VisibleTime = time;
  m_Flags |= EFFECT_VISIBLE;
}

void guiMoveEffect::SetMove(float fromX, float fromY, float toX, float toY,
                            int32_t coordMode, float startTime,
                            float duration) {
  m_From[0] = fromX;
  m_From[1] = fromY;
  m_To[0] = toX;
  m_To[1] = toY;
  m_CoordMode = coordMode;
  m_MoveStart = startTime;
  m_MoveDuration = duration;
  // Both ramps run from startTime to startTime plus duration.
  m_RampX.Set(startTime, startTime + duration, fromX, toX);
  m_RampY.Set(startTime, startTime + duration, fromY, toY);
  m_Flags |= EFFECT_MOVE;
}

void guiMoveEffect::Advance(float frameTime) {
  guiEffect::Advance(frameTime);
  if (!m_Target)
    return;
  // Applied on every frame once the time has passed, not just once.
  if ((m_Flags & EFFECT_VISIBLE) && m_Elapsed > m_VisibleTime)
    m_Target->SetVisible(m_Visible);
  if ((m_Flags & EFFECT_MOVE) && m_Elapsed >= m_MoveStart)
    m_Target->SetPosition(guiVector(m_RampX.Evaluate(m_Elapsed),
                                    m_RampY.Evaluate(m_Elapsed), m_CoordMode));
}

bool guiMoveEffect::IsFinished() const {
  const bool moveDone =
      !(m_Flags & EFFECT_MOVE) || m_Elapsed > m_MoveStart + m_MoveDuration;
  const bool visibleDone =
      !(m_Flags & EFFECT_VISIBLE) || m_Elapsed > m_VisibleTime;
  return moveDone && visibleDone;
}

guiFadeEffect::guiFadeEffect(guiImage *image)
    : guiMoveEffect(image), m_Image(image) {}

void guiFadeEffect::SetFade(const zuColor &from, const zuColor &to,
                            float startTime, float duration) {
  m_FromColor = from;
  m_ToColor = to;
  m_FadeStart = startTime;
  m_FadeDuration = duration;
  m_Flags |= EFFECT_FADE;
}

void guiFadeEffect::Advance(float frameTime) {
  guiMoveEffect::Advance(frameTime);
  if (!m_Image || m_Elapsed < m_FadeStart)
    return;
  // A zero duration jumps straight to the end colour. Example: start 1, duration 2 and elapsed 2
  // give t 0.5, a half blend.
  float t =
      m_FadeDuration > 0.0f ? (m_Elapsed - m_FadeStart) / m_FadeDuration : 1.0f;
  if (t > 1.0f)
    t = 1.0f;
  m_Image->SetColor(zuColor::Lerp(m_FromColor, m_ToColor, t));
}

bool guiFadeEffect::IsFinished() const {
  // Only the end of the fade counts here.
  return m_Elapsed > m_FadeStart + m_FadeDuration;
}

guiWindowEffect::guiWindowEffect(guiWindow *window)
    : guiMoveEffect(window), m_Window(window) {}

void guiWindowEffect::SetCloseAt(int32_t result, float time) {
  m_CloseResult = result;
  m_CloseTime = time;
  m_Flags |= EFFECT_CLOSE;
}

void guiWindowEffect::SetShowAt(float time) {
  m_ShowTime = time;
  m_Flags |= EFFECT_SHOW;
}

void guiWindowEffect::Advance(float frameTime) {
  guiMoveEffect::Advance(frameTime);
  GUIManager *manager = GUIManager::GetInstance();
  if (!manager || !m_Window)
    return;
  if ((m_Flags & EFFECT_CLOSE) && m_Elapsed > m_CloseTime)
    manager->CloseWindow(m_Window, m_CloseResult);
  if ((m_Flags & EFFECT_SHOW) && m_Elapsed > m_ShowTime)
    manager->ShowWindow(m_Window);
}

bool guiWindowEffect::IsFinished() const {
  // Times left unset stay at 0, so an effect with only a close at 3 is finished once the elapsed
  // time passes 3.
  return m_Elapsed > m_CloseTime && m_Elapsed > m_ShowTime;
}
