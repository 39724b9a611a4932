#pragma once
// The program was asked to end (SIGTERM, Ctrl+C): every blocking pause of the real clock, on any
// thread, ends at once, and those still to come take no time, so the request is heard within
// moments however long a pause was stored. Callable from any thread but not from a signal
// handler. ResumePauses undoes it (for tests).
namespace platform {

void EndPauses();
bool PausesEnded();
void ResumePauses();

}  // namespace platform
