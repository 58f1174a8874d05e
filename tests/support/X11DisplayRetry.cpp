// Window tests open X displays from many short-lived processes. On this kind of machine the X server now and
// then resets a fresh connection, and SFML aborts the process when its XOpenDisplay fails. The tests
// therefore route XOpenDisplay through this wrapper, which retries a refused connection for a while before
// reporting the failure. The game itself is not affected.
#include <dlfcn.h>

#include <chrono>
#include <thread>

struct _XDisplay;

extern "C" _XDisplay* XOpenDisplay(const char* name)
{
    using OpenDisplay = _XDisplay* (*)(const char*);
    static const auto realOpenDisplay = reinterpret_cast<OpenDisplay>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    constexpr int ATTEMPTS = 50;
    for (int attempt = 1;; ++attempt)
    {
        if (_XDisplay* display = realOpenDisplay(name))
            return display;
        if (attempt == ATTEMPTS)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
