// Short names of host entries whose names do not fit 8.3, made as DOS made
// them on long-name disks: the first six legal characters of the name in
// upper case, "~" and a number, then the first three of the extension
// ("wwtr_mountains.sld" is WWTR_M~1.SLD). Entries that fit 8.3 keep their own.
#pragma once

#include <vector>

#include "platform/dos/dos_paths.h"

struct dos_named_entry {
    char name[dos_name_room];       // the DOS name, upper case
    char host[dos_host_name_room];  // the host entry's own name
};

// Every entry of a host directory that has a DOS name: those that fit 8.3
// under their own (upper case; names that differ only in case each appear),
// the others under aliases numbered in byte order of their host names, each
// number the first that makes a name no other entry has. Host names that
// begin with a dot and do not fit 8.3 get none. 0 or a DOS error code.
int dos_read_names(int directory_fd, int drive, std::vector<dos_named_entry>& out);

// Whether a DOS name could be an alias: it holds a "~".
bool dos_may_be_alias(const char* dos_name);
