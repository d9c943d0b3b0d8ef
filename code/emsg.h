#ifndef JUNCTRA_EMSG_H
#define JUNCTRA_EMSG_H

#include "errors.h"

// The messages junctra writes on standard error before it ends with status 3. Each is
// defined beside the code that raises it.

// Raised by the configuration loader (ixconfig).
extern const ErrorMessageKey EMSG_NO_CONFIGURATION;
extern const ErrorMessageKey EMSG_NO_IX_STREAM_CONFIG;
extern const ErrorMessageKey EMSG_NO_IX_PHASE_CONFIG;
extern const ErrorMessageKey EMSG_NEGATIVE_IX_PHASE_TIME;

// Raised by the intersection's main loop (intrsect) when phase cycles stop moving the
// simulated clock while the scenario still holds events: such a run could never end.
extern const ErrorMessageKey EMSG_CLOCK_NEVER_ADVANCES;

// Raised by the console device (dispdevc) at the first line that standard output could not
// take: a run that is not shown must not go on, nor end as if it had been.
extern const ErrorMessageKey EMSG_NO_SIMULATION_OUTPUT;

#endif  // JUNCTRA_EMSG_H
