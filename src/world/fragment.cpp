#include "world/fragment.h"

#include "platform/app/Message.h"
#include "world/WorldSources.h"
#include "world/ringMaster.h"

const float fragment::sGlfSpecular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float fragment::sGlfShininess[4] = {0.5f, 0.5f, 0.5f, 0.5f};

namespace {

// A fragment's triangle, colour and lifetime are not archived, so nothing can be rebuilt
// from its archive: the class is known by name but refuses to instantiate.
BArchivable* instantiateFragment(BMessage*)
{
    return nullptr;
}

ArchivableRegistration registration("fragment", instantiateFragment);

float randomAngle()
{
    return 6.28f * static_cast<float>(worldRandom() % 1000) / 1000.0f;
}

// A random point on the unit sphere; the first angle drawn lifts, the second turns.
GLvector randomDirection()
{
    float b = randomAngle();
    float a = randomAngle();
    GLvector direction;
    direction.fromEulerAngles(a, b);
    return direction;
}

} // namespace

fragment::fragment(const float& size, const float& red, const float& green, const float& blue,
                   int lifetime, ringMaster** handle)
    : gameObject(size, handle)
{
    iGlfMass = size / 10;
    worldReseed(static_cast<unsigned int>(worldTime()));

    GLvector axis = randomDirection();
    iQOrientationChange.fromAngleAndVector(0.1f, axis.iGlfX, axis.iGlfY, axis.iGlfZ);

    iGlvVertex1 = randomDirection() * size;
    iGlvVertex2 = randomDirection() * size;
    iGlvVertex3 = randomDirection() * size;
    GLvector perpendicular = (iGlvVertex2 - iGlvVertex1) * (iGlvVertex3 - iGlvVertex1);
    if (perpendicular.magnitude() > 0) {
        iGlvNormal = perpendicular.normalized();
    } else if (size > 0) {
        // Corners that coincide or lie on a line span no plane: the triangle faces
        // outward through its first corner instead.
        iGlvNormal = iGlvVertex1 * (1 / size);
    } else {
        iGlvNormal = GLvector(0, 0, 1);
    }

    float color[4] = {red, green, blue, 1.0f};
    for (int i = 0; i < 4; i++) {
        iGlfEmissionColor[i] = color[i];
        iGlfDiffuseColor[i] = color[i];
    }
    iILifetime = lifetime;
}

fragment::fragment(const fragment& other)
    : gameObject(other), iGlvVertex1(other.iGlvVertex1), iGlvVertex2(other.iGlvVertex2),
      iGlvVertex3(other.iGlvVertex3), iGlvNormal(other.iGlvNormal), iILifetime(other.iILifetime)
{
    for (int i = 0; i < 4; i++) {
        iGlfEmissionColor[i] = other.iGlfEmissionColor[i];
        iGlfDiffuseColor[i] = other.iGlfDiffuseColor[i];
    }
}

fragment::~fragment() = default;

BArchivable* fragment::Instantiate(BMessage*)
{
    return new fragment(*this);
}

ObjectKind fragment::type() const
{
    return ObjectKind::kFragment;
}

uint32 fragment::gameObjectCode() const
{
    return sGameObjectCode();
}

uint32 fragment::sGameObjectCode()
{
    return 'frag';
}

gameObject* fragment::duplicate() const
{
    return new fragment(*this);
}

gameObject* fragment::duplicateInto(ObjectBlock& block) const
{
    return duplicateAs<fragment>(block);
}

bool fragment::collides() const
{
    return false;
}

void fragment::move()
{
    gameObject::move();
    iILifetime -= 1;
    if (iILifetime <= 0 && iRingMasterHandle != nullptr && *iRingMasterHandle != nullptr)
        (*iRingMasterHandle)->deleteObject(this);
}

bool fragment::networks()
{
    return false;
}
