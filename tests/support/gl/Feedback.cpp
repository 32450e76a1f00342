/*
 * Runs drawing code in GL feedback mode and turns the floats GL writes into primitives, from which
 * line loops, vertex lists and normals are derived. captureFeedback() supplies the buffer, tries
 * again with a larger one on overflow and hands the used part to parse(), which shares one read
 * position with readVertices(). captureNormals() captures the same drawing twice under opposite
 * lights. toObjectSpace() undoes the mapping set by loadObjectSpaceView(), so both must be given
 * the same size and extent.
 */
#include "Feedback.h"

#include <cmath>
#include <cstddef>

namespace {

const size_t kFloatsPerVertex = 7; // GL_3D_COLOR in RGBA mode: x, y, z, r, g, b, a

bool readVertices(const std::vector<GLfloat>& buffer, size_t& at, size_t count,
                  FeedbackPrimitive& primitive)
{
    // Checked before anything is read, so a record cut short fails as a whole and leaves the
    // position where it was.
    if (at + count * kFloatsPerVertex > buffer.size()) {
        return false;
    }
    for (size_t i = 0; i < count; i++) {
        const GLfloat* f = &buffer[at];
        primitive.vertices.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
        at += kFloatsPerVertex;
    }
    return true;
}

// Each record starts with a token stored as a float, which decides how much follows: a line takes
// 1 + 2 * 7 = 15 floats, a triangle 1 + 1 + 3 * 7 = 23, the extra one being its vertex count. An
// unknown token gives no length to skip by, so parsing stops with false; primitives read before it
// stay in feedback.
bool parse(const std::vector<GLfloat>& buffer, Feedback& feedback)
{
    size_t at = 0;
    while (at < buffer.size()) {
        const int token = static_cast<int>(buffer[at++]);
        FeedbackPrimitive primitive{};
        size_t vertices = 0;
        switch (token) {
        case GL_POINT_TOKEN:
            primitive.kind = FeedbackPrimitive::Point;
            vertices = 1;
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            primitive.kind = FeedbackPrimitive::Line;
            vertices = 2;
            break;
        case GL_POLYGON_TOKEN:
            if (at >= buffer.size()) {
                return false;
            }
            primitive.kind = FeedbackPrimitive::Polygon;
            vertices = static_cast<size_t>(buffer[at++]);
            break;
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            // These records carry a single vertex, the raster position. It is read only to move
            // past it; the local primitive is dropped.
            if (!readVertices(buffer, at, 1, primitive)) {
                return false;
            }
            continue;
        case GL_PASS_THROUGH_TOKEN:
            // Skips the one value that glPassThrough sends after its token.
            at++;
            continue;
        default:
            return false;
        }
        if (!readVertices(buffer, at, vertices, primitive)) {
            return false;
        }
        feedback.primitives.push_back(std::move(primitive));
    }
    return true;
}

} // namespace

int Feedback::count(FeedbackPrimitive::Kind kind) const
{
    int n = 0;
    for (const FeedbackPrimitive& p : primitives) {
        n += p.kind == kind;
    }
    return n;
}

namespace {

bool samePlace(const FeedbackVertex& a, const FeedbackVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// Segments AB, BC, CA give one loop A, B, C: the third ends on the loop's first corner, which is
// not stored twice. A segment that does not start where the previous one ended opens a new entry,
// so an open chain also appears in the result, with its last point included.
std::vector<std::vector<FeedbackVertex>> Feedback::lineLoops() const
{
    std::vector<std::vector<FeedbackVertex>> loops;
    // Starting as closed makes the first segment open a loop before loops.back() is ever used on
    // the empty list.
    bool closed = true;
    for (const FeedbackPrimitive& p : primitives) {
        if (p.kind != FeedbackPrimitive::Line) {
            continue;
        }
        if (closed || !samePlace(loops.back().back(), p.vertices[0])) {
            loops.push_back({p.vertices[0]});
        }
        closed = samePlace(loops.back().front(), p.vertices[1]);
        if (!closed) {
            loops.back().push_back(p.vertices[1]);
        }
    }
    return loops;
}

std::vector<FeedbackVertex> Feedback::allVertices() const
{
    std::vector<FeedbackVertex> all;
    for (const FeedbackPrimitive& p : primitives) {
        all.insert(all.end(), p.vertices.begin(), p.vertices.end());
    }
    return all;
}

Feedback captureFeedback(const std::function<void()>& draw)
{
    Feedback feedback;
    // Clears errors left by earlier GL calls, so that the check after the capture tells only of
    // this drawing.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Grows until everything drawn fits: glRenderMode answers a negative count on overflow.
    for (size_t size = 1 << 16; size <= (size_t(1) << 26); size *= 4) {
        // GL must be given the buffer before feedback mode is entered. The sizes run from 65536
        // floats up to 67108864 in steps of four, and draw runs again for each, so it must be
        // repeatable.
        std::vector<GLfloat> buffer(size);
        glFeedbackBuffer(static_cast<GLsizei>(size), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        if (used < 0) {
            continue;
        }
        buffer.resize(static_cast<size_t>(used));
        feedback.valid = parse(buffer, feedback) && glGetError() == GL_NO_ERROR;
        return feedback;
    }
    feedback.valid = false;
    return feedback;
}

void loadObjectSpaceView(int width, int height, float extent)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// With width 200 and extent 2, a window x of 150 gives (150 / 200 * 2 - 1) * 2 = 1. Depth changes
// sign because glOrtho looks down the negative z axis: window depth 0 is object z = +extent.
ObjectPoint toObjectSpace(const FeedbackVertex& v, int width, int height, float extent)
{
    return {(v.x / width * 2 - 1) * extent, (v.y / height * 2 - 1) * extent,
            -(v.z * 2 - 1) * extent};
}

float ObjectPoint::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

namespace {

// Leaves diffuse light as the only contribution. A fourth position component of 0 makes a light
// directional; the lights on x, y and z are pure red, green and blue, so each channel becomes
// max(0, sign * component) * scale.
void lightAlongAxes(float sign, float scale)
{
    const GLfloat none[4] = {0, 0, 0, 1};
    const GLfloat white[4] = {1, 1, 1, 1};
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    for (int axis = 0; axis < 3; axis++) {
        const GLenum light = GL_LIGHT0 + axis;
        GLfloat position[4] = {0, 0, 0, 0};
        GLfloat diffuse[4] = {0, 0, 0, 1};
        position[axis] = sign;
        diffuse[axis] = scale;
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_AMBIENT, none);
        glLightfv(light, GL_SPECULAR, none);
        glEnable(light);
    }
}

} // namespace

// Diffuse light never goes below zero, so each pass shows only the components facing its lights,
// and the difference restores the sign. With scale 0.5, a normal x of -0.6 gives red 0 and then
// 0.3: (0 - 0.3) / 0.5 = -0.6.
std::vector<ObjectPoint> captureNormals(const std::function<void()>& draw, float scale)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL transforms a light's position by the model-view matrix current when it is set. The
    // identity keeps the lights on the eye axes, and the caller's matrix is back before draw runs.
    glLoadIdentity();
    lightAlongAxes(1, scale);
    glPopMatrix();
    const std::vector<FeedbackVertex> positive = captureFeedback(draw).allVertices();
    glPushMatrix();
    glLoadIdentity();
    lightAlongAxes(-1, scale);
    glPopMatrix();
    const std::vector<FeedbackVertex> negative = captureFeedback(draw).allVertices();
    glPopAttrib();
    std::vector<ObjectPoint> normals;
    // Entries are paired by index, so draw must emit the same vertices in the same order both
    // times.
    for (size_t i = 0; i < positive.size() && i < negative.size(); i++) {
        normals.push_back({(positive[i].red - negative[i].red) / scale,
                           (positive[i].green - negative[i].green) / scale,
                           (positive[i].blue - negative[i].blue) / scale});
    }
    return normals;
}
