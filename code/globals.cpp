#include "globals.h"

// Construction order matters: the display manager clears its timer reference, and the
// timer registers itself with the display manager.
DisplayManager theDisplay;
EventManager theEventQueue;
Timer theTimer;

const String IXKEY_MAIN_MAPLE("mainmapl.ixc");
