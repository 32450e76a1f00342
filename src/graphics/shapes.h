#pragma once

// The solids that every game object is drawn from, in OpenGL immediate mode, centred on the
// origin of the current model-view matrix. They emit primitives and normals only: colours,
// materials and transforms are the caller's. Call them from the thread that holds the
// drawing view's GL context.

class zuffView;

// The cube of edge length size, face by face, each face one primitive of the given type
// (GL_QUADS, GL_LINE_LOOP, ...) with one normal and four corners, counter-clockwise seen
// from outside.
void drawBox(float size, unsigned long type);
void zuffSolidCube(double size);
void zuffWireCube(double size);

// Spheres through one GLU quadric shared by the whole process; safe to call from several
// drawing threads at once.
void zuffSolidSphere(double radius, long slices, long stacks);
void zuffWireSphere(double radius, long slices, long stacks);

// The icosphere of radius size: an icosahedron subdivided (size / 3.7) times, which gives
// 20, 80, 320, ... triangles. Every vertex lies on the sphere and is its own normal. Its
// faces run clockwise seen from outside, and it is drawn with GL_CW as the front faces'
// winding (GL_CCW again after it).
void zuffIcosaThing(const float& size);

// The icosphere with its radius cut down to a multiple of 1/20, so that shapes of nearly
// the same size share one display list, compiled in the given view's GL context and kept
// for the view in the display-list cache.
void zuffIcosaThing(const float& size, zuffView& view);

// One triangle of the icosphere on the sphere of the given radius, split into four
// depth times.
void subdivide(float* u, float* v, float* w, int depth, const float& radius);

// Scales the 3-vector to the given length; a zero vector stays as it is.
void normalize(float* vector, const float& length);

// One GL_TRIANGLES primitive, each vertex sent with itself as its normal.
void drawTriangle(float* u, float* v, float* w);
