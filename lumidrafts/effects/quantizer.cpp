/*
 * Builds a palette for an image by sorting its colours into an octree. ProcessImage checks a
 * packed DIB and passes its pixels to AddColor; whenever the leaves outnumber m_maxColors,
 * ReduceTree folds nodes, which bounds the tree whatever the image size. GetColorTable then
 * averages the leaves into entries. The tree stays between calls, so a second image adds its
 * colours to those of the first.
 */
#include "lumidrafts/effects/quantizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// Sums and pixelCount stay 0 in an inner node until it is folded into a leaf. nextReducible chains
// the inner nodes of one level.
struct CQuantizer::Node {
    int32_t isLeaf;
    int32_t pixelCount;
    uint64_t redSum, greenSum, blueSum, alphaSum;  // 64 bits: a large one-colour area overflows 32
    Node* children[8];
    Node* nextReducible;
};

// The tree keeps room for at least 16 leaves even when fewer colours are wanted: a request for 4
// builds up to 16, and GetColorTable merges them to 4.
CQuantizer::CQuantizer(int maxColors, int colorBits)
    : m_maxColors(maxColors < 16 ? 16 : maxColors), m_outputColors(maxColors),
      m_colorBits(colorBits > 7 || colorBits < 1 ? 8 : colorBits) {}

CQuantizer::~CQuantizer() { FreeTree(m_root); }

// Touches neither m_leafCount nor the m_reducible lists; a caller that goes on using the tree must
// correct them.
void CQuantizer::FreeTree(Node* node) {
    if (!node) return;
    for (Node* child : node->children) FreeTree(child);
    std::free(node);
}

// Walks down one level per colour bit. node points at the slot in the parent, so storing a new
// node there also links it.
void CQuantizer::AddColor(Node** node, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int level) {
    for (;;) {
        if (!*node) {
            *node = static_cast<Node*>(std::calloc(1, sizeof(Node)));
            // Without memory the pixel is dropped; nodes made on the way down stay linked.
            if (!*node) return;
            if (level == m_colorBits) {
                (*node)->isLeaf = 1;
                ++m_leafCount;
            } else {
                (*node)->nextReducible = m_reducible[level];
                m_reducible[level] = *node;
            }
        }
        Node* n = *node;
        // A folded node is a leaf above the full depth, so the walk can end early here.
        if (n->isLeaf) {
            ++n->pixelCount;
            n->redSum += r;
            n->greenSum += g;
            n->blueSum += b;
            n->alphaSum += a;
            return;
        }
        // One bit of each channel picks the child, highest bit first. For r = 200, g = 100, b =
        // 50, level 0 has bits 1, 0, 0 and gives 4; level 1 has 1, 1, 0 and gives 6. Alpha does
        // not take part.
        int shift = 7 - level;
        int mask = 0x80 >> level;
        int index = ((r & mask) >> shift) << 2 | ((g & mask) >> shift) << 1 | ((b & mask) >> shift);
        node = &n->children[index];
        ++level;
    }
}

void CQuantizer::ReduceTree() {
    // Starting at the deepest level that has inner nodes means that the children folded below are
    // all leaves, whose sums are complete.
    int level = m_colorBits - 1;
    while (level > 0 && !m_reducible[level]) --level;
    Node* node = m_reducible[level];
    if (!node) return;
    // Off the list before it becomes a leaf, or it would be folded a second time.
    m_reducible[level] = node->nextReducible;
    int folded = 0;
    for (Node*& child : node->children) {
        if (!child) continue;
        node->pixelCount += child->pixelCount;
        node->redSum += child->redSum;
        node->greenSum += child->greenSum;
        node->blueSum += child->blueSum;
        node->alphaSum += child->alphaSum;
        FreeTree(child);
        child = nullptr;
        ++folded;
    }
    node->isLeaf = 1;
    // Five children folded into one leaf lower the count by 4, a single child by 0, so the caller
    // repeats until the limit is met.
    m_leafCount += 1 - folded;
}

bool CQuantizer::ProcessImage(const void* dibData, size_t size) {
    if (!dibData || size < sizeof(BITMAPINFOHEADER)) return false;
    const auto* bytes = static_cast<const uint8_t*>(dibData);
    BITMAPINFOHEADER h;
    // Copied because the bytes given need not be aligned for the header type.
    std::memcpy(&h, bytes, sizeof h);
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    if (h.biWidth <= 0 || h.biHeight == 0) return false;
    uint64_t width = uint64_t(h.biWidth);
    // A negative height marks a top-down DIB; rows are read in stored order either way. Widening
    // before the negation keeps the lowest 32-bit value from overflowing.
    uint64_t height = uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight));
    uint64_t colours = h.biClrUsed;
    if (colours == 0 && bits <= 8) colours = uint64_t(1) << bits;
    if (bits == 24) colours = h.biClrUsed;
    uint64_t paletteOffset = 40;
    uint64_t bitsOffset = paletteOffset + colours * 4;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits and take 16 bytes.
    uint64_t rowBytes = ((width * bits + 31) / 32) * 4;
    // Every size is checked against the bytes given before a pixel is read.
    if (bitsOffset > size || rowBytes == 0 || height > (size - bitsOffset) / rowBytes) return false;
    const uint8_t* palette = bytes + paletteOffset;
    for (uint64_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes + bitsOffset + y * rowBytes;
        for (uint64_t x = 0; x < width; ++x) {
            if (bits == 24) {
                const uint8_t* p = row + x * 3;
                AddColor(&m_root, p[2], p[1], p[0], 0, 0);
            } else {
                unsigned index;
                if (bits == 8) index = row[x];
                else if (bits == 4) index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
                else index = (row[x / 8] >> (7 - x % 8)) & 1;
                // A palette may be shorter than the pixel format allows; an index beyond it is
                // skipped, not read.
                if (index >= colours) continue;
                const uint8_t* e = palette + index * 4;
                AddColor(&m_root, e[2], e[1], e[0], e[3], 0);
            }
            while (m_leafCount > m_maxColors) ReduceTree();
        }
    }
    return true;
}

// The table needs room for m_outputColors entries; the return value tells how many were filled.
int CQuantizer::GetColorTable(RGBQUAD* table) const {
    if (!table || !m_root || m_outputColors <= 0) return 0;
    std::vector<const Node*> leaves;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        if (!n) return;
        if (n->isLeaf) {
            leaves.push_back(n);
            return;
        }
        for (const Node* c : n->children) walk(c);
    };
    // Visiting children in index order puts leaves that share their high bits side by side, so the
    // merging below joins neighbouring colours.
    walk(m_root);
    auto entry = [](uint64_t r, uint64_t g, uint64_t b, uint64_t a, uint64_t count) {
        RGBQUAD q{};
        if (count == 0) return q;
        q.rgbRed = uint8_t(r / count);
        q.rgbGreen = uint8_t(g / count);
        q.rgbBlue = uint8_t(b / count);
        q.rgbReserved = uint8_t(a / count);
        return q;
    };
    int leafCount = int(leaves.size());
    if (m_outputColors >= 16 || m_outputColors >= leafCount) {
        int n = std::min(leafCount, m_outputColors);
        for (int i = 0; i < n; ++i) {
            const Node* l = leaves[i];
            table[i] = entry(l->redSum, l->greenSum, l->blueSum, l->alphaSum, uint64_t(l->pixelCount));
        }
        return n;
    }
    for (int j = 0; j < m_outputColors; ++j) {
        // Ten leaves for 3 entries split into 0-2, 3-5 and 6-9. There are more leaves than entries
        // here, so no range is empty.
        int from = j * leafCount / m_outputColors, to = (j + 1) * leafCount / m_outputColors;
        uint64_t r = 0, g = 0, b = 0, a = 0, count = 0;
        for (int k = from; k < to; ++k) {
            r += leaves[k]->redSum;
            g += leaves[k]->greenSum;
            b += leaves[k]->blueSum;
            a += leaves[k]->alphaSum;
            count += uint64_t(leaves[k]->pixelCount);
        }
        // Dividing the joint sums by the joint count weights each leaf by its pixels.
        table[j] = entry(r, g, b, a, count);
    }
    return m_outputColors;
}
