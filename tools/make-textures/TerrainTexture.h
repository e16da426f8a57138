#pragma once

#include <QImage>

class Terrain;

/// Paints the ground picture of a built terrain: grass, earth and rock, with
/// the relief's light and shade painted in, because the surface shows its
/// texture as a decal, unlit.
///
/// The surface has no texture coordinates, so the scene graph spreads the
/// image once over the shape's bounding box: s (left to right) runs along
/// the box's longest side, t (bottom to top) along the second longest, each
/// from 0 to 1. For a terrain longer in Z than in X, s follows Z and t
/// follows X; the picture is painted in those world units, so it is not
/// stretched on the ground.
QImage makeTerrainTexture(const Terrain& terrain, int width, int height);
