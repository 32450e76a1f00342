#pragma once

// Sets the material of both faces, as every game object's lighting set-up does. Each
// argument points at the four floats (one for shininess) that glMaterialfv takes.
void setMaterial(const float* specular, const float* shininess, const float* emission,
                 const float* diffuse);
