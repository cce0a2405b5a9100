#pragma once

#include "AppContext.h"

// Where this platform keeps the client's files: the folder the program ships in (read
// only: the shipped database) and the writable storage folder (working database and
// picture folders), made if it does not exist yet.
StoragePaths platformStoragePaths();
