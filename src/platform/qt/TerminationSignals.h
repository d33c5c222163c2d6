// Closing the program's windows when the session asks it to end (SIGTERM, SIGINT, SIGHUP), so that it
// shuts down in order and exits with status 0. Window thread, once the application object exists.
#pragma once

void CloseWindowsOnTerminationSignals();
