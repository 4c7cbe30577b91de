#pragma once

class QKeyEvent;

// Keys a pop-up already handled. A drop-down list closes on Escape before the key press is
// delivered, and the press then goes to the list's own box in the window underneath: a window
// that closes on Escape must ask first, or closing the list closes the window and loses what
// was typed.
namespace Teclado {

// Starts watching (once per program; windows call it when built, before any list opens).
void Observa();
// True when this Escape press began while a pop-up was open (the pop-up took it).
bool EscapeDePopup(const QKeyEvent *event);

}
