#pragma once

class QImage;

/// Share of sampled pixels (every eighth of every eighth row) whose colour
/// differs by more than a little; 1 if the pictures differ in size.
double changedShare(const QImage& a, const QImage& b);
