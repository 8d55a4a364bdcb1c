// Preloaded into a program by bench/start_and_memory.sh: writes, when the
// program first asks the X server to map a window, the milliseconds since
// QUIZDESK_BENCH_START_NS into the file QUIZDESK_BENCH_MAP_FILE. The moment is
// taken inside the program, so the script's polling takes no time from it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {

struct xcb_connection_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};

xcb_void_cookie_t xcb_map_window(xcb_connection_t *connection, uint32_t window)
{
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t *, uint32_t);
    static const auto real = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    static bool told = false;
    const xcb_void_cookie_t cookie = real(connection, window);
    if (!told) {
        told = true;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const char *start = std::getenv("QUIZDESK_BENCH_START_NS");
        const char *file = std::getenv("QUIZDESK_BENCH_MAP_FILE");
        const long long elapsed = now.tv_sec * 1000000000LL + now.tv_nsec - (start ? std::atoll(start) : 0);
        if (FILE *out = file ? std::fopen(file, "w") : nullptr) {
            std::fprintf(out, "%.2f\n", double(elapsed) / 1e6);
            std::fclose(out);
        }
    }
    return cookie;
}

} // extern "C"
