// The browser's opener for links: the desktop shell starts its opener
// program with the address as the one argument; in the page that start is
// handed to the page's script, which asks a grown-up through its gate and
// then opens the address in a new tab. No program is ever started.
#include <emscripten.h>

#include <spawn.h>

// The JavaScript inside is no C++ for the formatter.
// clang-format off
EM_JS(void, lustrafel_open_link, (const char* url), {
    const address = UTF8ToString(url);
    if (Module.lustrafelOpenLink) Module.lustrafelOpenLink(address);
    else console.log("link not opened (no page gate): " + address);
});
// clang-format on

extern "C" int posix_spawnp(pid_t* pid, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const argv[], char* const[]) {
    if (!argv || !argv[0] || !argv[1]) return 22; // EINVAL
    lustrafel_open_link(argv[1]);
    if (pid) *pid = 0;
    return 0;
}
