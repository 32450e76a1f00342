/*
 * Supplies the sound tests with the table of effects, a readable form of an entry for failure
 * messages, and the application object; table and application are built on first use and then
 * shared by later callers.
 */
#include "TestSounds.h"

#include "DiskAudioOutput.h"

#include "platform/app/Application.h"

#include <memory>

const std::vector<EffectFile>& effectFiles()
{
    // The names are string literals, so a copied entry's fileName stays valid.
    static const std::vector<EffectFile> files = {
        {gsFireProjectile, "fireProjectile.aiff"},
        {gsRockExplosion, "rockExplosion.aiff"},
        {gsShipImpact, "shipImpact.aiff"},
        {gsShipExplosion, "shipExplosion.aiff"},
        {gsNewGame, "newGame.aiff"},
        {gsShipEngine, "shipEngine.aiff"},
        {gsShieldPowerUp, "shieldPowerUp.aiff"},
    };
    return files;
}

std::ostream& operator<<(std::ostream& out, const EffectFile& effect)
{
    return out << effect.fileName << " (" << static_cast<int>(effect.which) << ")";
}

BApplication& testApplication()
{
    DiskAudioOutput::instance();
    static std::unique_ptr<BApplication> application =
        std::make_unique<BApplication>("application/x-vnd.quellorbs-sound-tests");
    return *application;
}
