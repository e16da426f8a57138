#include "app/CarField.h"
#include "app/CarFieldTable.h"

#include "app/CarDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using Material = physics::Material;
using MaterialOf = std::function<Material&(CarDescription&)>;

CarField real(std::string name, const char* unit, const char* about, double low, double high,
              bool live, std::function<float*(CarDescription&)> at)
{
    return CarField{std::move(name), unit,  about, low,           high,
                    false,           false, live,  std::move(at), nullptr};
}

/// A value that must be more than low.
CarField positive(std::string name, const char* unit, const char* about, double low, double high,
                  bool live, std::function<float*(CarDescription&)> at)
{
    CarField f = real(std::move(name), unit, about, low, high, live, std::move(at));
    f.aboveLow = true;
    return f;
}

CarField whole(std::string name, const char* unit, const char* about, int low, int high, bool live,
               std::function<int*(CarDescription&)> at)
{
    return CarField{std::move(name), unit, about, double(low), double(high),
                    false,           true, live,  nullptr,     std::move(at)};
}

// The fields of a material named prefix. Hardness, friction, bounciness and
// rolling resistance act at every contact and may change while the cars
// drive; density makes the masses, which the cars are built with. Static
// shapes have no mass, so the ground's have no density.
//
// The ranges are physics' (friction above 2 is more than racing tyres
// have), and within them the engine holds the car together: every density
// from 1e-6 to 1000 of hubs, wheels and body kept the wheels on their hubs
// within 2.5 % of their radius over a drive of every key (the layer builds
// a car's fixed parts as one body, so even the lightest hub is no weak
// link), and friction up to 50 did too.
void addMaterial(std::vector<CarField>& fields, const std::string& prefix, MaterialOf of,
                 bool withDensity)
{
    auto name = [&prefix](const char* key) { return prefix + "." + key; };
    fields.push_back(real(name("hardness"), "", "contact stiffness, 0 soft to 1 rigid", 0, 1, true,
                          [of](CarDescription& d) { return &of(d).hardness; }));
    fields.push_back(real(name("friction"), "",
                          "Coulomb friction coefficient, 0 ice to 1 rubber on tarmac", 0, 2, true,
                          [of](CarDescription& d) { return &of(d).friction; }));
    fields.push_back(real(name("bounciness"), "", "restitution, 0 dead to 1 elastic", 0, 1, true,
                          [of](CarDescription& d) { return &of(d).bounciness; }));
    if (prefix == "car.wheels")
        // A road car's tyre 0.01 to 0.015, on sand about 0.3.
        fields.push_back(real(name("rolling_resistance"), "",
                              "force against rolling per unit of the wheel's load", 0, 0.3, true,
                              [of](CarDescription& d) { return &of(d).rollingResistance; }));
    if (withDensity)
        fields.push_back(real(name("density"), "mass per cubic unit", "mass per volume", 0.001, 100,
                              false, [of](CarDescription& d) { return &of(d).density; }));
}

std::vector<CarField> makeFields()
{
    std::vector<CarField> f;
    auto car = [](CarDescription& d) -> CarSettings& { return d.car; };
    // Wheels of radius 0.1 kept on their hubs within 2.2 % of it; at 0.025
    // they drifted 19 % off, and at 0.02 they went through the ground.
    f.push_back(real("car.wheel_radius", "units",
                     "the wheels' radius: the r of every length below, and motors grow with it",
                     0.1, 3, false, [car](CarDescription& d) { return &car(d).wheelRadius; }));
    f.push_back(real("car.half_track", "r", "wheel centre to the car's centre line, across", 0.5, 5,
                     false, [car](CarDescription& d) { return &car(d).halfTrack; }));
    f.push_back(real("car.half_wheelbase", "r", "wheel centre to the car's centre, along", 1.05, 5,
                     false, [car](CarDescription& d) { return &car(d).halfWheelbase; }));
    f.push_back(positive("car.hub_size", "r",
                         "side of the hub box at each wheel's centre (carries its joint)", 0, 1,
                         false, [car](CarDescription& d) { return &car(d).hubSize; }));
    f.push_back(real("car.deck_lift", "r", "the deck's centre above the wheel centres", 0, 5, false,
                     [car](CarDescription& d) { return &car(d).deckLift; }));
    f.push_back(positive("car.mount_size", "r", "side of the camera mount's box", 0, 1, false,
                         [car](CarDescription& d) { return &car(d).mountSize; }));
    f.push_back(real("car.mount_behind", "r", "the camera mount behind the car's centre", 0, 20,
                     false, [car](CarDescription& d) { return &car(d).mountBehind; }));
    f.push_back(real("car.body_sleepiness", "",
                     "chassis and deck's tendency to sleep at rest, 0 never", 0, 1, false,
                     [car](CarDescription& d) { return &car(d).bodySleepiness; }));

    f.push_back(positive("car.chassis.width", "r", "full side across (x)", 0, 3, false,
                         [car](CarDescription& d) { return &car(d).chassisSize.x; }));
    f.push_back(positive("car.chassis.height", "r", "full side up (y)", 0, 2, false,
                         [car](CarDescription& d) { return &car(d).chassisSize.y; }));
    f.push_back(positive("car.chassis.length", "r", "full side along (z)", 0, 10, false,
                         [car](CarDescription& d) { return &car(d).chassisSize.z; }));
    f.push_back(positive("car.deck.width", "r", "full side across (x)", 0, 10, false,
                         [car](CarDescription& d) { return &car(d).deckSize.x; }));
    f.push_back(positive("car.deck.thickness", "r", "full side up (y)", 0, 1, false,
                         [car](CarDescription& d) { return &car(d).deckSize.y; }));
    f.push_back(positive("car.deck.length", "r", "full side along (z)", 0, 12, false,
                         [car](CarDescription& d) { return &car(d).deckSize.z; }));

    // Above about 300 the wheels spin on any ground; the engine held 1e6.
    // At 2000 of each the wheels kept to their hubs within 4.7 % of their
    // radius, at a speed of 5000 within 12.6 %.
    f.push_back(real("car.drive.torque", "per r", "each wheel's drive motor, largest torque", 0,
                     2000, true, [car](CarDescription& d) { return &car(d).driveTorque; }));
    f.push_back(real("car.drive.speed", "degrees/s per r", "wheel spin at full throttle", 0, 2000,
                     true, [car](CarDescription& d) { return &car(d).driveVelocity; }));

    // A road car's lock; the engine held 89. At 45 with full Ackermann the
    // inner wheel turns 61 degrees.
    f.push_back(whole("car.steering.limit", "degrees", "the steering's range either way", 1, 45,
                      false, [car](CarDescription& d) { return &car(d).steeringLimit; }));
    f.push_back(whole("car.steering.step", "degrees", "steering per step while left or right held",
                      1, 45, true, [car](CarDescription& d) { return &car(d).steerStep; }));
    f.push_back(whole("car.steering.straighten_step", "degrees",
                      "back toward straight per step while neither is held", 1, 45, true,
                      [car](CarDescription& d) { return &car(d).straightenStep; }));
    f.push_back(real("car.steering.ackermann", "",
                     "0 turns both front wheels alike, 1 the inner more, about one centre", 0, 1,
                     true, [car](CarDescription& d) { return &car(d).ackermann; }));
    f.push_back(positive("car.steering.torque", "per r", "each front wheel's servo, largest torque",
                         0, 20000, false,
                         [car](CarDescription& d) { return &car(d).steeringTorque; }));
    f.push_back(positive("car.steering.restore_speed", "",
                         "share of the steering error a servo removes per internal step", 0, 1,
                         false, [car](CarDescription& d) { return &car(d).steeringRestoreSpeed; }));

    addMaterial(
        f, "car.body", [](CarDescription& d) -> Material& { return d.car.bodyMaterial; }, true);
    addMaterial(
        f, "car.wheels", [](CarDescription& d) -> Material& { return d.car.wheelMaterial; }, true);
    addMaterial(
        f, "car.parts", [](CarDescription& d) -> Material& { return d.car.partMaterial; }, true);

    // Five times the Earth's: the wheels sink 3 % of their radius into the
    // ground at 50, 11 % at 100, 31 % at 1000.
    f.push_back(real("world.gravity", "units/s^2", "the downward pull", 0, 50, true,
                     [](CarDescription& d) { return &d.gravity; }));
    addMaterial(
        f, "world.ground", [](CarDescription& d) -> Material& { return d.ground; }, false);
    addMaterial(
        f, "world.ramp", [](CarDescription& d) -> Material& { return d.ramp; }, false);
    addMaterial(
        f, "world.walls", [](CarDescription& d) -> Material& { return d.walls; }, false);
    return f;
}

/// Letters to change, add or take away to make a into b.
size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

template <class T> std::string shortest(T value)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

const std::vector<CarField>& CarField::all()
{
    static const std::vector<CarField>* fields = new std::vector<CarField>(makeFields());
    return *fields;
}

const CarField* CarField::find(const std::string& name)
{
    for (const CarField& f : all())
        if (f.name == name)
            return &f;
    return nullptr;
}

bool CarField::isTable(const std::string& name)
{
    for (const CarFieldTable& t : CarFieldTable::all())
        if (name == t.name)
            return true;
    return false;
}

std::string CarField::nearest(const std::string& name)
{
    std::string best;
    size_t distance = std::string::npos;
    auto consider = [&](const std::string& known) {
        const size_t d = editDistance(name, known);
        if (d < distance) {
            distance = d;
            best = known;
        }
    };
    for (const CarField& f : all())
        consider(f.name);
    for (const CarFieldTable& t : CarFieldTable::all())
        consider(t.name);
    return best;
}

double CarField::get(const CarDescription& description) const
{
    // The accessors only point into the description.
    CarDescription& d = const_cast<CarDescription&>(description);
    return floatAt ? double(*floatAt(d)) : double(*intAt(d));
}

void CarField::set(CarDescription& description, double value) const
{
    // A zero is kept as +0 (-1e-50 too): a -0 is written "-0", which reads
    // back as the whole number 0, and a replay would differ in that bit.
    if (floatAt) {
        const float kept = static_cast<float>(value);
        *floatAt(description) = kept == 0 ? 0.0f : kept;
    } else {
        *intAt(description) = static_cast<int>(std::lround(value));
    }
}

bool CarField::accepts(double value, std::string& why) const
{
    if (!std::isfinite(value)) {
        why = "not a finite number";
        return false;
    }
    if (whole && value != std::floor(value)) {
        why = "not a whole number";
        return false;
    }
    // A float field keeps the nearest float: judged as it will be kept.
    const double kept = whole ? value : double(static_cast<float>(value));
    if (kept < low || (aboveLow && kept <= low) || kept > high) {
        why = "out of its range, " + rangeText();
        return false;
    }
    return true;
}

std::string CarField::rangeText() const
{
    return aboveLow ? "more than " + number(low) + ", up to " + number(high)
                    : number(low) + " to " + number(high);
}

std::string CarField::valueText(const CarDescription& description) const
{
    return valueText(get(description));
}

std::string CarField::valueText(double value) const
{
    return whole ? shortest(static_cast<long>(std::lround(value)))
                 : shortest(static_cast<float>(value));
}
