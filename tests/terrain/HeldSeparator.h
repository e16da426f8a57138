#pragma once

#include <Inventor/nodes/SoSeparator.h>

#include <memory>

// Holds one reference to a node the terrain returned unreferenced, and
// releases it (and so the whole subtree) at the end of the test.
struct SeparatorUnref {
    void operator()(SoSeparator* node) const { node->unref(); }
};
using HeldSeparator = std::unique_ptr<SoSeparator, SeparatorUnref>;

inline HeldSeparator hold(SoSeparator* node)
{
    node->ref();
    return HeldSeparator(node);
}
