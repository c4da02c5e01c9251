// tessfall-bare-window: the driver's floor bench/desktop compares a desktop program with. The
// reference window (ReferenceWindow.h) cleared and presented every frame, nothing drawn.

#include "ReferenceWindow.h"
#include "engine/gl/GlApi.h"

int main(int argc, char** argv) {
    tessfall::bench::ReferenceWindow window;
    window.programName = "tessfall-bare-window";
    window.title = "Tessfall bare window";
    window.draw = [](int width, int height, double) {
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.12f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    return tessfall::bench::RunReferenceWindow(window, argc, argv);
}
