// Shared between the platform stand-ins (the device needs the SDL window).
#pragma once

#include "platform/win32/Win32.h"

struct SDL_Window;

namespace win32 {

// The SDL window behind a window handle; null for a null window.
SDL_Window* GetSDLWindow(HWND window);

// Starts SDL's video and event subsystems once; false when there is no video.
bool EnsureVideo();

// Reads pending SDL events into the message queue. Other platform stand-ins
// that watch SDL events (input devices) register a watcher here.
void PumpEvents();
using EventWatcher = std::function<void(const void* sdlEvent)>;
int AddEventWatcher(EventWatcher watcher);
void RemoveEventWatcher(int id);

// Scripted input (GAME_INPUT_SCRIPT, see InputScript.h): the message loop's
// pump feeds the script's due events; the device counts its presented frames
// and the input devices their polls.
void FeedScriptedInput();
// Closes the first window as a termination signal does; the game's quit
// then ends the process with the exit code instead of 0.
void RequestClose(int exitCode);
void NoteFramePresented();
void NoteInputPolled();

}  // namespace win32
