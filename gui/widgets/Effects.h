// Timed scripts acting on one widget: show or hide it at a time, slide it
// from one position to another, fade an image's colour, close or show a
// window. The GUI manager advances them each frame and drops the finished.
#pragma once

#include "framework/Color.h"
#include "framework/LinearRamp.h"

#include <cstdint>
#include <string>

class guiGlyph;
class guiImage;
class guiWindow;

enum {
  EFFECT_VISIBLE = 1,
  EFFECT_MOVE = 2,
  EFFECT_FADE = 0x80,
  EFFECT_CLOSE = 0x100,
  EFFECT_SHOW = 0x200
};

class guiEffect {
public:
  virtual ~guiEffect() = default;
  virtual void Advance(float frameTime) { m_Elapsed += frameTime; }
  virtual bool IsFinished() const = 0;
  virtual const std::string &GetName() const { return m_Name; }
  virtual void SetName(const std::string &name) { m_Name = name; }
  // Whether the effect acts on the glyph (the manager drops the effects of
  // a glyph that goes).
  virtual bool Targets(const guiGlyph *) const { return false; }

  int32_t GetFlags() const { return m_Flags; }
  float GetElapsed() const { return m_Elapsed; }

protected:
  int32_t m_Flags = 0;
  std::string m_Name;
  float m_Elapsed = 0.0f;
};

// The target is not owned: whoever removes it removes its effects first.
class guiMoveEffect : public guiEffect {
public:
  explicit guiMoveEffect(guiGlyph *target) : m_Target(target) {}

  void Advance(float frameTime) override;
  bool IsFinished() const override;
  bool Targets(const guiGlyph *glyph) const override {
    return glyph && glyph == m_Target;
  }

  void SetVisibleAt(bool visible, float time);
  void SetMove(float fromX, float fromY, float toX, float toY,
               int32_t coordMode, float startTime, float duration);

protected:
  guiGlyph *m_Target;
  bool m_Visible = false;
  float m_VisibleTime = 0.0f;
  float m_From[2] = {0, 0};
  float m_To[2] = {0, 0};
  float m_MoveStart = 0.0f;
  float m_MoveDuration = 0.0f;
  int32_t m_CoordMode = 0;
  LinearRamp m_RampX;
  LinearRamp m_RampY;
};

class guiFadeEffect : public guiMoveEffect {
public:
  explicit guiFadeEffect(guiImage *image);

  void Advance(float frameTime) override;
  bool IsFinished() const override;

  void SetFade(const zuColor &from, const zuColor &to, float startTime,
               float duration);

private:
  guiImage *m_Image;
  zuColor m_FromColor;
  zuColor m_ToColor;
  float m_FadeStart = 0.0f;
  float m_FadeDuration = 0.0f;
};

class guiWindowEffect : public guiMoveEffect {
public:
  explicit guiWindowEffect(guiWindow *window);

  void Advance(float frameTime) override;
  bool IsFinished() const override;

  void SetCloseAt(int32_t result, float time);
  void SetShowAt(float time);

private:
  guiWindow *m_Window;
  float m_CloseTime = 0.0f;
  int32_t m_CloseResult = 0;
  float m_ShowTime = 0.0f;
};
