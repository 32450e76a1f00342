#include "display/zuffView.h"

#include "display/arenaLight.h"
#include "world/ringMaster.h"

#include <GL/gl.h>

#include <cmath>

float black[3] = {0, 0, 0};
float* bgColor = black;

namespace {

const GLfloat kWhite[3] = {1, 1, 1};

} // namespace

zuffView::zuffView()
    : iQPointOfView(), iBGlobalView(false), iBrLastBounds(0, 0, -1, -1), iUlDisplayLists{}
{
}

void zuffView::setUpGL(const BRect& bounds)
{
    glShadeModel(GL_FLAT);
    enableArenaLight();
    glClearColor(bgColor[0], bgColor[1], bgColor[2], 1);
    glColor3fv(kWhite);
    glViewport(0, 0, static_cast<GLsizei>(std::ceil(bounds.right - bounds.left)) + 1,
               static_cast<GLsizei>(std::ceil(bounds.bottom - bounds.top)) + 1);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void zuffView::resizeViewport(float width, float height)
{
    iBrLastBounds = BRect(0, 0, width, height);
    glViewport(0, 0, static_cast<GLsizei>(width) + 1, static_cast<GLsizei>(height) + 1);
}

void zuffView::drawFrame(ringMaster& arena)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    arena.projection(iQPointOfView, iBrLastBounds, iBGlobalView);
    arena.drawObjects(*this);
}

bool zuffView::getDisplayList(const unsigned int& key, unsigned long& list) const
{
    if (key >= kDisplayListCount) {
        return false;
    }
    list = iUlDisplayLists[key];
    return list != 0;
}

void zuffView::setDisplayList(const unsigned int& key, const unsigned long& list)
{
    if (key >= kDisplayListCount) {
        return;
    }
    iUlDisplayLists[key] = static_cast<uint32>(list);
}

void zuffView::deleteDisplayLists(BMessage*) {}

void zuffView::releaseDisplayLists()
{
    for (uint32& list : iUlDisplayLists) {
        if (list != 0) {
            glDeleteLists(list, 1);
            list = 0;
        }
    }
}
