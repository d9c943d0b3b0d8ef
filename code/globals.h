#ifndef JUNCTRA_GLOBALS_H
#define JUNCTRA_GLOBALS_H

#include "display.h"
#include "events.h"
#include "rfstring.h"
#include "timer.h"

// The service objects every part of the controller reaches. They are defined in one
// source file, in this order, so that theDisplay exists when theTimer registers with it.
extern DisplayManager theDisplay;
extern EventManager theEventQueue;
extern Timer theTimer;

// The configuration key: the file name "mainmapl.ixc", looked up in the working directory.
extern const String IXKEY_MAIN_MAPLE;

#endif  // JUNCTRA_GLOBALS_H
