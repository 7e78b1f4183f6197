// Reading a window's content back from the X server.
#pragma once
#include <memory>
#include <string>

struct _XDisplay;

namespace plat {

class Bitmap;

// The window's content as the server has it (0x00RRGGBB); null, with the reason in *error,
// when it cannot be read (the window is not viewable, or not whole on the screen).
std::unique_ptr<Bitmap> CaptureX11Window(_XDisplay* display, unsigned long window, std::string* error);

// Makes a request about a window that is already gone harmless. Windows of ours come and go
// (a dialog's own window, the window system's message box) while requests naming them may
// still be on their way, and the server answers those with BadWindow, which Xlib's default
// handler turns into an exit of the whole program. Such errors are passed over; every other
// error goes to the handler that was there before ours first went in (Xlib's own).
void PassOverVanishedX11Windows();

} // namespace plat
