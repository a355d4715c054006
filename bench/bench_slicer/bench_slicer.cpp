// Cost of one plane cut against the least any cut must do: classify every
// vertex against the plane and copy the index buffer once. Also counts heap
// calls per cut once warm (every malloc of the process, the tessellator's too).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/figures.h"
#include "common/heap_calls.h"
#include "platform/render/mesh_kit.h"
#include "platform/slicer/mesh_slicer.h"

namespace {

using namespace engine;

struct Subject {
    const char* label;
    Mesh mesh;
    SlicePlane plane;
};

std::vector<Subject>& Subjects() {
    // Spheres of about 1k, 10k and 50k triangles, cut off centre and aslant;
    // a torus of about 10k cut flat (a ring: the tessellator's case).
    static std::vector<Subject> subjects = [] {
        std::vector<Subject> list;
        const SlicePlane aslant = SlicePlane::FromNormalAndPoint({0.3f, 1.0f, 0.2f}, {0.0f, 0.2f, 0.0f});
        list.push_back({"sphere 1k", MakeSphere(1.0f, 32, 16), aslant});
        list.push_back({"sphere 10k", MakeSphere(1.0f, 100, 51), aslant});
        list.push_back({"sphere 50k", MakeSphere(1.0f, 224, 113), aslant});
        Mesh torus = MakeTorus(1.0f, 0.3f, 100, 50);
        list.push_back(
            {"torus 10k", std::move(torus), SlicePlane::FromNormalAndDistance({0.05f, 1, 0}, 0.01f)});
        return list;
    }();
    return subjects;
}

void Cut(benchmark::State& state, const Subject& subject) {
    MeshSlicer slicer;
    Mesh negative, positive;
    slicer.Slice(subject.mesh, subject.plane, negative, positive);  // warm-up: buffers grow once
    for (auto _ : state) {
        const SliceOutcome outcome = slicer.Slice(subject.mesh, subject.plane, negative, positive);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(negative.vertices.data());
    }
}

/// The honest floor: one pass classifying every vertex, one copy of the indices.
void Baseline(benchmark::State& state, const Subject& subject) {
    std::vector<std::int8_t> sides(subject.mesh.vertices.size());
    std::vector<std::uint32_t> indices(subject.mesh.submeshes[0].size());
    for (auto _ : state) {
        const SlicePlane& plane = subject.plane;
        for (std::size_t i = 0; i < subject.mesh.vertices.size(); ++i)
            sides[i] = std::int8_t(plane.SignedDistance(subject.mesh.vertices[i]) > 0.0f);
        const auto& source = subject.mesh.submeshes[0];
        std::copy(source.begin(), source.end(), indices.begin());
        benchmark::DoNotOptimize(sides.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}

double HeapCallsPerCut(const Subject& subject) {
    MeshSlicer slicer;
    Mesh negative, positive;
    for (int i = 0; i < 3; ++i) slicer.Slice(subject.mesh, subject.plane, negative, positive);
    constexpr int kCuts = 50;
    const long before = bench::HeapCalls();
    for (int i = 0; i < kCuts; ++i) slicer.Slice(subject.mesh, subject.plane, negative, positive);
    return double(bench::HeapCalls() - before) / kCuts;
}

}  // namespace

int main(int argc, char** argv) {
    for (const Subject& subject : Subjects()) {
        benchmark::RegisterBenchmark((std::string("cut/") + subject.label).c_str(),
                                     [&subject](benchmark::State& s) { Cut(s, subject); });
        benchmark::RegisterBenchmark((std::string("baseline/") + subject.label).c_str(),
                                     [&subject](benchmark::State& s) { Baseline(s, subject); });
    }
    const bench::Results results = bench::RunBenchmarks(argc, argv);
    for (const Subject& subject : Subjects()) {
        const std::string label = subject.label;
        const bool goal = label.rfind("sphere", 0) == 0;
        const double ratio = results.Ratio("cut/" + label, "baseline/" + label);
        const double heap = HeapCallsPerCut(subject);
        if (!goal) {  // the ring shows what the tessellator costs; the goals are on the sizes
            fmt::print("{}: cut/baseline ratio {:.3f}, heap calls per warm cut {:.0f}\n", label, ratio, heap);
            continue;
        }
        bench::PrintFigure("cut/baseline ratio, " + label, ratio, bench::Goal::AtMost, 3);
        bench::PrintFigure("heap calls per warm cut, " + label, heap, bench::Goal::AtMost, 0);
    }
    return 0;
}
