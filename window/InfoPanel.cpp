#include "window/InfoPanel.h"

#include "window/FrameClock.h"

#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoTransparencyType.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr const char* fontName = "DejaVu Sans Mono";
/// Pixels.
constexpr float fontSize = 14.0f;
/// Baseline to baseline, in font sizes.
constexpr float lineSpacing = 1.25f;
/// A character's advance in the monospaced font, in font sizes.
constexpr float characterWidth = 0.6f;
/// From the picture's corner to the backing, and from its edge to the text.
constexpr float margin = 10.0f;
constexpr float padding = 8.0f;
/// The backing's transparency, 0 (opaque) to 1: dark enough for white text
/// over the bright terrain, light enough to see the picture through.
constexpr float backingTransparency = 0.4f;

std::string format(const char* pattern, ...)
{
    char text[160];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

} // namespace

InfoPanel::InfoPanel() : root(new SoSeparator)
{
    root->ref();
    camera = new SoOrthographicCamera;
    camera->viewportMapping = SoCamera::LEAVE_ALONE;
    camera->nearDistance = 0.5f;
    camera->farDistance = 1.5f;
    root->addChild(camera);
    // Blended, not screened: a stippled backing would make text hard to read.
    auto* blend = new SoTransparencyType;
    blend->value = SoTransparencyType::BLEND;
    root->addChild(blend);

    auto* dark = new SoMaterial;
    dark->diffuseColor.setValue(0.0f, 0.0f, 0.0f);
    dark->transparency = backingTransparency;
    root->addChild(dark);
    backing = new SoCoordinate3;
    root->addChild(backing);
    root->addChild(new SoFaceSet);

    auto* font = new SoFont;
    font->name = fontName;
    font->size = fontSize;
    root->addChild(font);
    textAt = new SoTranslation;
    root->addChild(textAt);
    auto* white = new SoBaseColor;
    white->rgb.setValue(1.0f, 1.0f, 1.0f);
    root->addChild(white);
    text = new SoText2;
    text->spacing = lineSpacing;
    root->addChild(text);
    for (int kind = 0; kind < PhysicsView::KindCount; ++kind) {
        legendAt[kind] = new SoTranslation;
        root->addChild(legendAt[kind]);
        auto* colour = new SoBaseColor;
        colour->rgb = PhysicsView::colourOf(static_cast<PhysicsView::Kind>(kind));
        root->addChild(colour);
        legend[kind] = new SoText2;
        root->addChild(legend[kind]);
    }
}

InfoPanel::~InfoPanel()
{
    root->unref();
}

SoNode* InfoPanel::getRoot() const
{
    return root;
}

void InfoPanel::setKeyHelp(std::vector<std::string> lines)
{
    keyHelp = std::move(lines);
}

void InfoPanel::update(const PanelFigures& f, const FrameClock& clock, bool paused,
                       const SbVec2s& viewport)
{
    std::vector<std::string> lines;
    if (f.activeCar > 0)
        lines.push_back(format("active car      %d of %d", f.activeCar, f.carCount));
    else
        lines.push_back("active car      none");
    lines.push_back(format("speed           %.2f units/s", f.speed));
    lines.push_back(format("steering        %.0f\xc2\xb0", f.steering));
    lines.push_back(format("throttle        %.2f", f.throttle));
    lines.push_back(format("roll, pitch     %.1f\xc2\xb0, %.1f\xc2\xb0", f.roll, f.pitch));
    lines.push_back(format("wheels down     %d of %d", f.wheelsDown, f.wheelCount));
    lines.push_back(format("frames          %.1f a second, the last %.1f ms",
                           clock.framesPerSecond(), clock.lastFrameMilliseconds()));
    lines.push_back(format("simulated time  %.2f s%s", f.simulatedTime, paused ? "   PAUSED" : ""));
    lines.push_back("");
    lines.push_back("keys");
    for (const std::string& help : keyHelp)
        lines.push_back("  " + help);
    lines.push_back("");
    lines.push_back("physics view (F2)");

    size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, line.size());
    for (int kind = 0; kind < PhysicsView::KindCount; ++kind) {
        const std::string name =
            std::string("  ") + PhysicsView::nameOf(static_cast<PhysicsView::Kind>(kind));
        legend[kind]->string = name.c_str();
        widest = std::max(widest, name.size());
    }
    text->string.setNum(static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        text->string.set1Value(static_cast<int>(i), lines[i].c_str());

    // Pixels from the bottom left corner, y up; text sits on its baseline.
    const float width = viewport[0], height = viewport[1];
    camera->position.setValue(width / 2, height / 2, 1.0f);
    camera->height = height;
    camera->aspectRatio = height > 0 ? width / height : 1.0f;
    const float lineHeight = fontSize * lineSpacing;
    const int rows = static_cast<int>(lines.size()) + PhysicsView::KindCount;
    const float left = margin, top = height - margin;
    const float right = left + 2 * padding + widest * characterWidth * fontSize;
    const float bottom = top - 2 * padding - rows * lineHeight;
    backing->point.setNum(4);
    backing->point.set1Value(0, left, bottom, 0);
    backing->point.set1Value(1, right, bottom, 0);
    backing->point.set1Value(2, right, top, 0);
    backing->point.set1Value(3, left, top, 0);
    textAt->translation.setValue(left + padding, top - padding - fontSize, 0);
    // The first legend line below the text.
    for (int kind = 0; kind < PhysicsView::KindCount; ++kind) {
        const float down = kind == 0 ? lines.size() * lineHeight : lineHeight;
        legendAt[kind]->translation.setValue(0, -down, 0);
    }
}
