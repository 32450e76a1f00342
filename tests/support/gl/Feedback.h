#pragma once

// Captures what a piece of drawing code sends to GL, through GL feedback mode: the
// primitives after transformation and clipping, each vertex in window coordinates with its
// colour.

#include <GL/gl.h>

#include <functional>
#include <vector>

struct FeedbackVertex
{
    float x, y, z;
    float red, green, blue, alpha;
};

struct ObjectPoint
{
    float x, y, z;
    float length() const;
};

struct FeedbackPrimitive
{
    enum Kind
    {
        Point,
        Line,
        Polygon
    };
    Kind kind;
    std::vector<FeedbackVertex> vertices;
};

struct Feedback
{
    std::vector<FeedbackPrimitive> primitives;
    // False when GL reported an error or the tokens could not be read.
    bool valid = true;

    int count(FeedbackPrimitive::Kind kind) const;
    // The lines joined into closed loops, each given by its corners in drawing order. Mesa
    // sends a line loop as plain line segments, so loops are found by their end points.
    std::vector<std::vector<FeedbackVertex>> lineLoops() const;
    std::vector<FeedbackVertex> allVertices() const;
};

// Runs draw in GL_FEEDBACK mode (GL_3D_COLOR) on the current context and parses the result.
Feedback captureFeedback(const std::function<void()>& draw);

// An orthographic view of the cube from -extent to +extent on every axis, with the identity
// model-view, so that window coordinates map straight back to object coordinates.
void loadObjectSpaceView(int width, int height, float extent);

// Object coordinates of a feedback vertex drawn under loadObjectSpaceView.
ObjectPoint toObjectSpace(const FeedbackVertex& vertex, int width, int height, float extent);

// The normal sent with every vertex that draw emits, in feedback order, read back through
// lighting: three directional lights along the axes turn each normal component into a
// colour channel (scaled by scale, which must keep |normal| * scale below 1), once from the
// positive and once from the negative side. draw must leave lighting and materials alone.
std::vector<ObjectPoint> captureNormals(const std::function<void()>& draw, float scale);
