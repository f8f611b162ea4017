#pragma once

#include <SDL_video.h>

#include <functional>

struct SDL_SysWMmsg;

// Xlib's own handlers end the process on the first error of any kind (exit 1) and on a lost
// connection (exit, whose global destructors then wait on the dead connection). These take
// their place while the x11 video driver runs: an error on the game's window marks the window
// lost, other errors are logged once per kind, and a lost connection is logged, handed to the
// callback for what can be saved without a display, and ends the process at once.

// The exit code of a game whose display connection was lost.
constexpr int kDisplayLostExitCode = 1;

// Watches the connection from before it opens, with no window yet: a lost connection ends the
// process as with a window (the message, exit code 1), never through Xlib's own exit, whose
// global destructors would run under the threads that still work. The calling thread is the
// watching one, the game's, until the window's watch below names its own. Idempotent; once on,
// the watch of the connection stays for the process (the window's handlers come and go over it).
void nreWatchXConnectionFromItsStart();

// The game's quit has begun and saves the player on its way. A loss the game's thread takes from
// here on (at a wait for drawing, or before the platform's shutdown, whose X calls need the
// display) ends the game as any loss does, exit code 1, with a line that says what the quit's
// save did (nreNoteEndSave).
void nreNoteQuitBegun();
// What the player's save for the end did (the quit's, or the one a lost display asks for): false
// when the profile could not be written. Until one is noted, the quit's line takes it as done.
void nreNoteEndSave(bool saved);

// What the game does right before it ends without its display while no window's watch names its
// own (the start, before the window is made): the lines the log still holds back, for instance.
// Runs on the watching thread; null for nothing.
void nreSetXConnectionLostWithoutWindow(void (*onConnectionLost)(void* context), void* context);

// Runs `call` into the graphics library (its load) on the watching thread, one at a time. The
// library talks to the X server through calls of its own, past the handlers here, and meets a
// connection lost meanwhile with a fault rather than with the lost-connection handler: a fault
// of this thread during the call, with the connection found broken, ends the game as a lost
// connection does (the message, exit code 1, no crash report). Any other fault goes on to the
// handler there was (the crash report's).
void nreCallGraphicsLibrary(const std::function<void()>& call);

// Installs the handlers for the window (nothing on another video driver); the calling thread is
// the watching one, the game's. onConnectionLost runs on it, right before the process ends: at
// once when its own X call found the connection gone; when another thread's did, at its next
// nreEndIfXConnectionLost. That other thread calls onLostElsewhere (so that the watching thread
// stops waiting for it), then never returns; should the watching thread not end the process
// within seconds (it is stuck), it ends it unsaved.
void nreWatchXConnection(SDL_Window* window, void (*onConnectionLost)(void* context),
                         void (*onLostElsewhere)(void* context), void* context);
// On the watching thread: when another thread found the connection lost, runs onConnectionLost
// and ends the process; otherwise returns at once.
void nreEndIfXConnectionLost();
// Waits for the answers to every request sent, so that errors they bring reach these handlers.
void nreSyncXConnection();
// Puts back the handlers there were before.
void nreStopWatchingXConnection();
// A raw window-system event from SDL: the watched window's destruction marks it lost.
void nreNoteWindowManagerEvent(const SDL_SysWMmsg* message);
// True once since the watched window was destroyed by another program (its DestroyNotify, or an
// X error naming it).
bool nreTakeWindowLost();
// True from the moment the watched window is known destroyed until the next window's watch:
// nothing is shown into it any more. The software rasteriser, having found the window without a
// size, would still copy a frame from buffers it freed.
bool nreWindowGone();
