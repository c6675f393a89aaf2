// CQuantizer: reduces the colours of a packed device-independent bitmap to a palette with an
// octree whose levels follow the colour bits from the most significant down.
#pragma once

#include "lumidrafts/platform/gdi.h"

#include <cstddef>
#include <cstdint>

class CQuantizer {
public:
    // colorBits 1..8 (others become 8); the tree keeps at least 16 leaves while it is built.
    CQuantizer(int maxColors, int colorBits);
    virtual ~CQuantizer();
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;

    // Inserts every pixel of a packed DIB of 1, 4, 8 or 24 bits; false (nothing inserted) for
    // other depths or a DIB whose header, palette or rows do not fit in size bytes. Indices
    // beyond the palette are skipped.
    bool ProcessImage(const void* dib, size_t size);
    // Writes up to the requested number of entries; the count written.
    int GetColorTable(RGBQUAD* table) const;
    int GetLeafCount() const { return m_leafCount; }

private:
    struct Node;
    void AddColor(Node** node, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int level);
    void ReduceTree();
    static void FreeTree(Node* node);

    Node* m_root = nullptr;
    int m_leafCount = 0;
    Node* m_reducible[9] = {};
    int m_maxColors;
    int m_outputColors;
    int m_colorBits;
};
