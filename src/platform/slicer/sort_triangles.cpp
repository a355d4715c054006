// Sort triangles: each triangle wholly on one side of the plane (or touching
// it there) goes to that side's piece, renumbered; the others, which
// straddle the plane or have a corner on it, are listed for splitting.
// Triangles go in blocks: most blocks lie within one or two runs of vertices
// on one side (a band of a grid spans two rows), in which the piece numbers
// them by a plain shift. Once a block has been shifted, the blocks after it
// that start in the same runs take the same shift with no other test; most
// of a band's blocks do. Other blocks go triangle by triangle.

#include <algorithm>

#include "platform/slicer/cut.h"

namespace engine::detail {

namespace {

/// Indices per block of triangles.
constexpr std::size_t kBlock = 48;

/// The submesh lists of both pieces while whole triangles are written:
/// each keeps room for a block past what is written, checked once a block.
struct WholeLists {
    std::vector<std::uint32_t>* list[2];
    std::uint32_t* data[2] = {nullptr, nullptr};
    std::size_t size[2] = {0, 0};
    std::size_t written[2] = {0, 0};

    void MakeRoom() {
        for (int p = 0; p < 2; ++p) {
            if (size[p] - written[p] >= kBlock) continue;
            // Grows (zeroing only what is new) with room to spare, so a warm cut rarely does.
            if (list[p]->size() < written[p] + kBlock)
                list[p]->resize(std::max(list[p]->size() * 3 / 2, written[p] + kBlock) + kBlock);
            data[p] = list[p]->data();
            size[p] = list[p]->size();
        }
    }
    std::uint32_t* end(int p) const { return data[p] + written[p]; }
};

/// A run of source vertices on one side, found for a block of triangles.
struct RunWindow {
    std::uint32_t begin = 0, size = 0;  ///< its vertices [begin, begin + size)
    std::uint8_t code = kPlaneCode;
    std::uint32_t shift = 0;  ///< its piece's index of a vertex, less the vertex's index

    bool Holds(std::uint32_t vertex) const { return vertex - begin < size; }
    /// All ones when `vertex` lies outside the run, else 0: a mask, not a branch, so block loops vectorise.
    std::uint32_t Outside(std::uint32_t vertex) const { return 0u - std::uint32_t(!Holds(vertex)); }
};

/// Writes the block `in`, shifted into `run`'s piece, to `out`; false (with
/// `out` scribbled on) when some index lies outside the run.
bool ShiftBlock(const std::uint32_t* __restrict in, std::uint32_t* __restrict out, RunWindow run) {
    std::uint32_t outside = 0;
    for (std::size_t j = 0; j < kBlock; ++j) {
        outside |= run.Outside(in[j]);
        out[j] = in[j] + run.shift;
    }
    return outside == 0;
}

/// The same over two runs of one side: each index is shifted by its own run's shift.
bool ShiftBlock(const std::uint32_t* __restrict in, std::uint32_t* __restrict out, RunWindow a, RunWindow b) {
    const std::uint32_t change = a.shift ^ b.shift;
    std::uint32_t outside = 0;
    for (std::size_t j = 0; j < kBlock; ++j) {
        const std::uint32_t outsideA = a.Outside(in[j]);
        outside |= outsideA & b.Outside(in[j]);
        out[j] = in[j] + (a.shift ^ (change & outsideA));
    }
    return outside == 0;
}

/// Writes the block `in`, shifted by its runs, to `out`; false (with `out`
/// scribbled on) when some index lies outside both.
bool ShiftBlock(const std::uint32_t* in, std::uint32_t* out, const RunWindow (&runs)[2]) {
    return runs[0].begin == runs[1].begin ? ShiftBlock(in, out, runs[0])
                                          : ShiftBlock(in, out, runs[0], runs[1]);
}

/// Sorts the triangles of one submesh at a time into both pieces.
class TriangleSorter {
public:
    TriangleSorter(MeshSlicer::Buffers& buffers, const Mesh& source, std::size_t runCount)
        : b_(buffers), source_(source), runCount_(runCount) {}

    /// Sorts submesh `s` into `negative` and `positive`, appending straddlers
    /// to `straddling` (counting in `n`); false when an index names no vertex.
    bool Sort(std::size_t s, std::vector<std::uint32_t>& negative, std::vector<std::uint32_t>& positive,
              std::size_t& n) {
        const auto& list = source_.submeshes[s];
        const std::size_t end = list.size() - list.size() % 3;
        WholeLists lists{{&negative, &positive}};
        lists.MakeRoom();
        RunWindow runs[2];
        const auto vertexCount = std::uint32_t(source_.vertices.size());
        std::size_t t = 0;
        while (t + kBlock <= end) {
            const int p = ShiftWholeBlock(list.data() + t, vertexCount, lists, runs);
            bool strayed = false;
            if (p >= 0) t = ShiftStreak(list.data(), t + kBlock, end, runs, lists, p, strayed);
            lists.MakeRoom();
            if (p >= 0 && !strayed) continue;
            // Not within runs of one side, or strayed from them: one triangle at a time.
            if (!SortOneByOne(list.data(), t, t + kBlock, lists, n)) return false;
            t += kBlock;
            lists.MakeRoom();
        }
        if (t < end && !SortOneByOne(list.data(), t, end, lists, n)) return false;
        for (int p = 0; p < 2; ++p) b_.wholeEnd[p][s] = lists.written[p];
        return true;
    }

private:
    /// Writes the block of triangles `in` to its piece when all its vertices
    /// lie in the runs of its first triangle's first and last corners (the
    /// same as the previous block's, mostly), on one side; returns that
    /// piece, or -1 when the block is not written.
    int ShiftWholeBlock(const std::uint32_t* in, std::uint32_t vertexCount, WholeLists& lists,
                        RunWindow (&runs)[2]) const {
        const std::uint32_t corners[2] = {in[0], in[2]};
        if (std::max(corners[0], corners[1]) >= vertexCount) return -1;  // the one by one loop refuses it
        for (int k = 0; k < 2; ++k)
            if (!runs[k].Holds(corners[k])) runs[k] = RunOf(corners[k]);
        const std::uint8_t code = runs[0].code;
        if (code == kPlaneCode || runs[1].code != code) return -1;
        const int p = code - 1;
        if (!ShiftBlock(in, lists.end(p), runs)) return -1;
        lists.written[p] += kBlock;
        return p;
    }

    /// Shifts the blocks from index `t` on into piece `p` while each starts
    /// in `runs` and lies within them, as the block before did; returns the
    /// first block left, and whether it `strayed` from the runs it starts in
    /// (tried again with them, it would fail the same way).
    static std::size_t ShiftStreak(const std::uint32_t* list, std::size_t t, std::size_t end,
                                   const RunWindow (&runs)[2], WholeLists& lists, int p, bool& strayed) {
        for (; t + kBlock <= end; t += kBlock) {
            const std::uint32_t* in = list + t;
            if (!(runs[0].Holds(in[0]) & runs[1].Holds(in[2]))) break;
            if (lists.size[p] - lists.written[p] < kBlock) lists.MakeRoom();
            strayed = !ShiftBlock(in, lists.end(p), runs);
            if (strayed) break;
            lists.written[p] += kBlock;
        }
        return t;
    }

    RunWindow RunOf(std::uint32_t vertex) const {
        const std::uint32_t* runs = b_.runStarts.data();
        const std::size_t r = std::size_t(std::upper_bound(runs, runs + runCount_ + 1, vertex) - runs) - 1;
        return {runs[r], runs[r + 1] - runs[r], b_.sides[runs[r]], b_.remap[runs[r]] - runs[r]};
    }

    /// Sorts the triangles of `in` in [t, stop) one by one (each piece's list
    /// has room for them); false when an index names no vertex.
    bool SortOneByOne(const std::uint32_t* in, std::size_t t, std::size_t stop, WholeLists& lists,
                      std::size_t& n) const {
        const auto count = std::uint32_t(source_.vertices.size());
        const std::uint32_t* remap = b_.remap.data();
        const std::uint8_t* sides = b_.sides.data();
        for (; t < stop; t += 3) {
            const std::uint32_t a = in[t], b = in[t + 1], c = in[t + 2];
            if (a >= count || b >= count || c >= count) return false;
            const std::uint32_t code = sides[a] | sides[b] | sides[c];
            if (code == kPlaneCode) {
                b_.straddling[n++] = {{a, b, c}};
                continue;
            }
            const int p = code == kAboveCode;
            std::uint32_t* out = lists.end(p);
            out[0] = remap[a], out[1] = remap[b], out[2] = remap[c];
            lists.written[p] += 3;
        }
        return true;
    }

    MeshSlicer::Buffers& b_;
    const Mesh& source_;
    std::size_t runCount_;
};

}  // namespace

bool Cut::SortTriangles() {
    const std::size_t submeshes = source_.submeshes.size();
    GrowTo(b_.straddling, source_.TriangleCount());
    GrowTo(b_.straddleEnd, submeshes);
    for (auto& ends : b_.wholeEnd) GrowTo(ends, submeshes);
    TriangleSorter sorter(b_, source_, runCount_);
    std::size_t straddling = 0;
    for (std::size_t s = 0; s < submeshes; ++s) {
        if (!sorter.Sort(s, pieces_[0].mesh().submeshes[s], pieces_[1].mesh().submeshes[s], straddling))
            return false;
        b_.straddleEnd[s] = straddling;
    }
    return true;
}

}  // namespace engine::detail
