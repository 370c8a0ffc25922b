#pragma once
// The browser build has no libcurl. Outside the transfer (replaced by the
// browser's own) the engine only sets the library up and tears it down.
#define CURL_GLOBAL_DEFAULT 3L
inline int curl_global_init(long) { return 0; }
inline void curl_global_cleanup() {}
