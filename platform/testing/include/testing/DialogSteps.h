// The user's steps on dialogs of the window framework, for the programs
// that drive them (tests, benchmarks, the installed wizard's driver): a
// button pressed, and the events a step leaves behind (posted messages,
// the states of a wizard's buttons) handled before the next one.
//
//   testsupport::press(sheet, ID_WIZNEXT);
//
// Header-only; the program has the window framework (ui) and Qt loaded.
#pragma once

#include "ui/WinUser.h"

#include <QCoreApplication>

namespace testsupport {

// Lets the events a step posted arrive.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Clicks the button id of window, then settles.
inline void press(HWND window, int id)
{
    SendMessage(GetDlgItem(window, id), BM_CLICK, 0, 0);
    settle();
}

} // namespace testsupport
