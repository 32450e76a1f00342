// GL set-up of a view's projection and light, and drawing of the arena.
#include "world/ringMaster.h"

#include "graphics/arenaLight.h"
#include "graphics/shapes.h"
#include "math/quaternion.h"
#include "world/gameObject.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// A view riding with the viewpoint object: a wide lens close to the eye.
const float kRidingPerimeter = 3.5f;
const double kRidingNear = 0.35;
// The fixed camera outside the box, 70 units out on -z.
const float kGlobalPerimeter = 40;
const double kGlobalNear = 10;
const double kGlobalDistance = 70;
const double kFar = 200;

const GLfloat kBoxColor[3] = {1, 1, 1};
const double kBoxEdge = 50;

} // namespace

// The camera goes into the projection matrix, so that objects draw in arena coordinates
// with the model-view left as the identity.
void ringMaster::projection(const quaternion& view, const BRect& frame, bool globalView)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (iGoViewpoint != nullptr && !globalView) {
        const BRect lens = resizeRectPerimeter(frame, kRidingPerimeter);
        glFrustum(lens.left, lens.right, lens.top, lens.bottom, kRidingNear, kFar);
        iGoViewpoint->pointCamera(view);
    } else {
        const BRect lens = resizeRectPerimeter(frame, kGlobalPerimeter);
        glFrustum(lens.left, lens.right, lens.top, lens.bottom, kGlobalNear, kFar);
        gluLookAt(0, 0, -kGlobalDistance, 0, 0, 0, 0, 1, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ringMaster::enableLighting() const
{
    enableArenaLight();
}

void ringMaster::drawObjects(zuffView& view) const
{
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glColor3fv(kBoxColor);
    zuffWireCube(kBoxEdge);
    glEnable(GL_LIGHTING);
    for (int32 i = 0; i < iBlObjects.CountItems(); i++) {
        static_cast<const gameObject*>(iBlObjects.ItemAt(i))->draw(view);
    }
}
