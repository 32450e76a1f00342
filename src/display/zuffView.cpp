#include "display/zuffView.h"

#include <GL/gl.h>

float black[3] = {0, 0, 0};
float* bgColor = black;

zuffView::zuffView() : iUlDisplayLists{} {}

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
