#include "IconSvg.h"

#include "IconArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The light's stops lie closer together near the brightest point, where the highlight
// falls off steeply.
const int kLightStops = 32;
const int kRimStops = 24;

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

std::string colour(float red, float green, float blue)
{
    auto level = [](float value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", level(red), level(green), level(blue));
    return text;
}

std::string circle(double x, double y, double radius, const std::string& fill)
{
    return "  <circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + number(radius) +
           "\" fill=\"" + fill + "\"/>\n";
}

} // namespace

std::string orbIconSvg(int side)
{
    // In units of the orb's radius, along the line from its centre towards the light (u).
    const double length = std::sqrt(kLightX * kLightX + kLightY * kLightY + kLightZ * kLightZ);
    const double across = std::sqrt(kLightX * kLightX + kLightY * kLightY) / length;
    const double facing = kLightZ / length;
    const double ux = kLightX / length / across, uy = kLightY / length / across;
    // The brightest point faces the light; the shadow line (where the light grazes the
    // sphere) is seen as half an ellipse on the far side, through u = -facing and the two
    // ends of the diameter across u. The light's outermost circle passes through those three.
    const double brightest = across;
    const double shadowCentre = (1 - facing * facing) / (2 * facing);
    const double shadowRadius = shadowCentre + facing;

    std::string lightStops;
    for (int i = 0; i < kLightStops; i++) {
        double t = static_cast<double>(i) / (kLightStops - 1);
        t *= t;
        double u = brightest + t * (-facing - brightest);
        double nz = std::sqrt(std::max(0.0, 1 - u * u));
        iconLight lit = orbLit(static_cast<float>(std::max(0.0, u * across + nz * facing)));
        lightStops += "      <stop offset=\"" + number(t * 100) + "%\" stop-color=\"" +
                      colour(lit.red, lit.green, lit.blue) + "\"/>\n";
    }
    // The rim's colour is what the shading gives at the far edge, over the unlit blue there.
    const iconLight unlit = orbLit(0);
    const std::string rimColour =
        colour(unlit.red + kOrbRim.red, unlit.green + kOrbRim.green, unlit.blue + kOrbRim.blue);
    std::string rimStops;
    for (int i = 0; i < kRimStops; i++) {
        double r = static_cast<double>(i) / (kRimStops - 1);
        double rim = std::pow(1 - std::sqrt(std::max(0.0, 1 - r * r)), 3.0);
        rimStops += "      <stop offset=\"" + number(r * 100) + "%\" stop-color=\"" + rimColour +
                    "\" stop-opacity=\"" + number(rim) + "\"/>\n";
    }

    const double centre = side * kOrbCentre;
    const double radius = side * kOrbRadius;
    const std::string size = std::to_string(side);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
           "\">\n"
           "  <title>Quellorbs</title>\n"
           "  <defs>\n"
           "    <radialGradient id=\"light\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
           number(centre + radius * shadowCentre * ux) + "\" cy=\"" +
           number(centre + radius * shadowCentre * uy) + "\" r=\"" + number(radius * shadowRadius) +
           "\" fx=\"" + number(centre + radius * brightest * ux) + "\" fy=\"" +
           number(centre + radius * brightest * uy) + "\">\n" + lightStops +
           "    </radialGradient>\n"
           "    <radialGradient id=\"rim\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
           number(centre) + "\" cy=\"" + number(centre) + "\" r=\"" + number(radius) + "\">\n" +
           rimStops +
           "    </radialGradient>\n"
           "  </defs>\n" +
           circle(centre, centre, radius, "url(#light)") +
           circle(centre, centre, radius, "url(#rim)") +
           circle(side * kSparkX, side * kSparkY, side * kSparkRadius,
                  colour(kSparkRed / 255.0f, kSparkGreen / 255.0f, kSparkBlue / 255.0f)) +
           "</svg>\n";
}
