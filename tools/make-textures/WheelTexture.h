#pragma once

#include <QImage>

/// Paints the wheel picture for a sphere that turns about its X axis: seen
/// from either side (along X) a light rim with five spokes and a hub inside
/// a dark tyre; around the tread, dark rubber with cross grooves.
///
/// The scene graph wraps an image around a sphere with s running from the
/// back (-Z) towards -X, +Z and +X, counter-clockwise seen from above, and t
/// from the bottom pole (-Y) to the top pole (+Y). Each texel is painted
/// with the colour of the sphere point it lands on.
QImage makeWheelTexture(int width, int height);
