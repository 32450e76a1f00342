#include "graphics/shapes.h"

#include "graphics/DisplayListCache.h"
#include "platform/interface/GLLock.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

const float kBoxNormals[6][3] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0},
                                 {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// Each row goes with the normal at the same index and runs counter-clockwise seen from outside:
// row 0 takes corners 0 to 3, all at x = -h, for the normal (-1, 0, 0).
const int kBoxFaces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4},
                             {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};

// The squares of the two add up to 1, so a vertex built from them and a zero is as long as the
// radius that scales it.
const double kIcosaX = 0.5257311121191336;
const double kIcosaZ = 0.8506508083520399;
const int kIcosaFaces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                                {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                                {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                                {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};

// One size step of the icosphere: each 3.7 units of radius add one level of subdivision.
const float kSubdivisionStep = 3.7f;

// Sizes are cut down to multiples of 1/20 for the views' display lists.
const int kSizeKeysPerUnit = 20;

// The quadric is shared by every drawing thread; its draw style is set on each call, so
// setting the style and drawing must not interleave between threads.
std::mutex sQuadricLock;
GLUquadric* sQuadric = nullptr;

// The icosahedron's faces run clockwise seen from outside; the view culls the faces that
// turn away from it, so the icospheres say which faces those are.
class ClockwiseFaces
{
public:
    ClockwiseFaces() { glFrontFace(GL_CW); }
    ~ClockwiseFaces() { glFrontFace(GL_CCW); }
    ClockwiseFaces(const ClockwiseFaces&) = delete;
    ClockwiseFaces& operator=(const ClockwiseFaces&) = delete;
};

void drawSphere(GLenum drawStyle, double radius, long slices, long stacks)
{
    std::lock_guard<std::mutex> hold(sQuadricLock);
    if (sQuadric == nullptr) {
        sQuadric = gluNewQuadric();
        if (sQuadric == nullptr) {
            std::fputs("out of memory.", stdout);
            return;
        }
    }
    gluQuadricDrawStyle(sQuadric, drawStyle);
    gluQuadricNormals(sQuadric, GLU_SMOOTH);
    gluSphere(sQuadric, radius, static_cast<GLint>(slices), static_cast<GLint>(stacks));
}

void drawIcosphere(float radius)
{
    const float x = static_cast<float>(kIcosaX * radius);
    const float z = static_cast<float>(kIcosaZ * radius);
    float vertices[12][3] = {{-x, 0, z}, {x, 0, z},  {-x, 0, -z}, {x, 0, -z},
                             {0, z, x},  {0, z, -x}, {0, -z, x},  {0, -z, -x},
                             {z, x, 0},  {-z, x, 0}, {z, -x, 0},  {-z, -x, 0}};
    // Cut toward zero: radius 8 gives 8 / 3.7 = 2.16, so depth 2 and 20 · 4 · 4 = 320 triangles.
    const int depth = static_cast<int>(radius / kSubdivisionStep);
    for (const int* face : kIcosaFaces) {
        subdivide(vertices[face[0]], vertices[face[1]], vertices[face[2]], depth, radius);
    }
}

} // namespace

void drawBox(float size, unsigned long type)
{
    const float h = size / 2;
    const float corners[8][3] = {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h},
                                 {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h}};
    for (int face = 0; face < 6; face++) {
        // Each face needs its own glBegin, since GL_LINE_LOOP closes only at glEnd and would
        // otherwise chain the faces together.
        glBegin(static_cast<GLenum>(type));
        glNormal3fv(kBoxNormals[face]);
        for (int corner : kBoxFaces[face]) {
            glVertex3fv(corners[corner]);
        }
        glEnd();
    }
}

void zuffSolidCube(double size)
{
    drawBox(static_cast<float>(size), GL_QUADS);
}

void zuffWireCube(double size)
{
    drawBox(static_cast<float>(size), GL_LINE_LOOP);
}

void zuffSolidSphere(double radius, long slices, long stacks)
{
    drawSphere(GLU_FILL, radius, slices, stacks);
}

void zuffWireSphere(double radius, long slices, long stacks)
{
    drawSphere(GLU_LINE, radius, slices, stacks);
}

void zuffIcosaThing(const float& size)
{
    const ClockwiseFaces winding;
    drawIcosphere(size);
}

void zuffIcosaThing(const float& size, zuffView& view)
{
    const int key = static_cast<int>(size * kSizeKeysPerUnit);
    const float radius = static_cast<float>(key) / kSizeKeysPerUnit;
    if (key < 0 || key >= static_cast<int>(DisplayListCache::kSizeKeyCount)) {
        drawIcosphere(radius);
        return;
    }
    const ClockwiseFaces winding;
    const unsigned int tableKey = static_cast<unsigned int>(key);
    DisplayListCache& lists = DisplayListCache::shared();
    unsigned long list = 0;
    if (lists.find(view, tableKey, list)) {
        glCallList(static_cast<GLuint>(list));
        return;
    }
    list = glGenLists(1);
    if (list == 0) {
        drawIcosphere(radius);
        return;
    }
    {
        // A list compiled is uploaded into a buffer, which looks into other contexts.
        GLSoleGuard sole;
        glNewList(static_cast<GLuint>(list), GL_COMPILE_AND_EXECUTE);
        drawIcosphere(radius);
        glEndList();
    }
    lists.store(view, tableKey, list);
}

void subdivide(float* u, float* v, float* w, int depth, const float& radius)
{
    // A depth below zero, which only a negative size gives, draws the plain triangle
    // rather than recursing without end.
    if (depth <= 0) {
        drawTriangle(u, v, w);
        return;
    }
    float uv[3], vw[3], wu[3];
    for (int i = 0; i < 3; i++) {
        // The sum is not halved, because normalize sets the length anyway and only the direction
        // counts.
        uv[i] = u[i] + v[i];
        vw[i] = v[i] + w[i];
        wu[i] = w[i] + u[i];
    }
    normalize(uv, radius);
    normalize(vw, radius);
    normalize(wu, radius);
    // Three corner triangles and the middle one, each in the parent's vertex order, so the winding
    // stays the same at every depth.
    subdivide(u, uv, wu, depth - 1, radius);
    subdivide(v, vw, uv, depth - 1, radius);
    subdivide(w, wu, vw, depth - 1, radius);
    subdivide(uv, vw, wu, depth - 1, radius);
}

void normalize(float* vector, const float& length)
{
    const float magnitude =
        std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
    if (magnitude == 0) {
        return;
    }
    const float scale = length / magnitude;
    for (int i = 0; i < 3; i++) {
        vector[i] *= scale;
    }
}

void drawTriangle(float* u, float* v, float* w)
{
    glBegin(GL_TRIANGLES);
    for (float* vertex : {u, v, w}) {
        glNormal3fv(vertex);
        glVertex3fv(vertex);
    }
    glEnd();
}
