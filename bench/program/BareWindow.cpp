// The reference for the game: bare SDL windows of the game window's size at start, with GL
// contexts made as the game makes its own.
//
// With no arguments, one window cleared to one colour and shown, drawn again when asked,
// until it is closed or killed (the reference for the start-up).
//
// With --windows N [--rate R], N windows drawn in turn from this one thread, R frames a
// second each (30 when not given; 0: as fast as they go): each frame clears the window,
// draws a turning wire cube and swaps. Once a second every window's title shows the frames
// it drew in the last second, "Bare GL window - 30.0", as a game window shows its rate.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kSide = 351;
const char* const kTitle = "Bare GL window";

void clearAndSwap(SDL_Window* window)
{
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

void drawWireCube(float angle)
{
    static const float corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1.5, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -4);
    glRotatef(angle, 0.3f, 1, 0.2f);
    glColor3f(0.3f, 1, 0.3f);
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        glVertex3fv(corners[edge[0]]);
        glVertex3fv(corners[edge[1]]);
    }
    glEnd();
}

struct Options
{
    int windows = 0; // 0: the start-up reference
    int rate = 30;
};

bool parse(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--windows") == 0 && i + 1 < argc)
            options->windows = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc)
            options->rate = std::atoi(argv[++i]);
        else
            return false;
    }
    return options->windows >= 0 && options->rate >= 0;
}

// Draws every window in turn at the rate, until SDL_QUIT.
void drawAtRate(const std::vector<SDL_Window*>& windows, const std::vector<SDL_GLContext>& contexts,
                int rate)
{
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 period = rate > 0 ? ticksPerSecond / static_cast<Uint64>(rate) : 0;
    std::vector<int> frames(windows.size(), 0);
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    Uint64 nextTitle = nextFrame + ticksPerSecond;
    float angle = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                return;
        angle += 3;
        for (size_t i = 0; i < windows.size(); i++) {
            SDL_GL_MakeCurrent(windows[i], contexts[i]);
            drawWireCube(angle);
            SDL_GL_SwapWindow(windows[i]);
            frames[i]++;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        if (now >= nextTitle) {
            double seconds = static_cast<double>(now - (nextTitle - ticksPerSecond)) /
                             static_cast<double>(ticksPerSecond);
            for (size_t i = 0; i < windows.size(); i++) {
                char title[64];
                std::snprintf(title, sizeof(title), "%s - %.1f", kTitle, frames[i] / seconds);
                SDL_SetWindowTitle(windows[i], title);
                frames[i] = 0;
            }
            nextTitle = now + ticksPerSecond;
        }
        if (period == 0)
            continue;
        // Frames on a fixed schedule, as the game's views pace theirs; one that came late
        // starts the schedule again rather than hurrying to catch up.
        nextFrame += period;
        now = SDL_GetPerformanceCounter();
        if (nextFrame > now)
            SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / ticksPerSecond));
        else
            nextFrame = now;
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr, "usage: bare_gl_window [--windows N [--rate FRAMES_A_SECOND]]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    std::vector<SDL_Window*> windows;
    for (int i = 0; i < std::max(options.windows, 1); i++) {
        SDL_Window* window =
            SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kSide, kSide,
                             SDL_WINDOW_OPENGL);
        if (window == nullptr)
            return 1;
        windows.push_back(window);
    }
    // A context of each window's own, as each game window has.
    std::vector<SDL_GLContext> contexts;
    for (SDL_Window* window : windows) {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr)
            return 1;
        contexts.push_back(context);
    }
    if (options.windows == 0) {
        SDL_GL_MakeCurrent(windows[0], contexts[0]);
        clearAndSwap(windows[0]);
        SDL_Event event;
        while (SDL_WaitEvent(&event) && event.type != SDL_QUIT)
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                clearAndSwap(windows[0]);
    } else {
        drawAtRate(windows, contexts, options.rate);
    }
    for (SDL_GLContext context : contexts)
        SDL_GL_DeleteContext(context);
    for (SDL_Window* window : windows)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
