// Closing the program's windows when the session asks it to end (SIGTERM, SIGINT, SIGHUP), so that it
// shuts down in order and exits with status 0. Window thread, once the application object exists.
#pragma once

void CloseWindowsOnTerminationSignals();

// True once one of those signals has come: the program is ending on the session's word, and nothing may
// wait for an answer from the user any more. Window thread.
bool TerminationRequested();
