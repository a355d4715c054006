/*
 * Builds each picture as one growing SVG string: the SvgChart constructor writes background,
 * title, grid and frame, later calls append shapes, and Finish closes the document. SVG paints in
 * document order, so the order of calls decides what covers what. Data reaches the page through X
 * and Y, which turn an index and a value into pixels. Both plot functions first reduce the study
 * with the summary functions, then draw the resulting rows.
 */
#include "app/simulate_plots.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {
namespace {

constexpr double kWidth = 760, kHeight = 420;
// The right margin is the widest because Legend draws inside it; the left one holds the value
// labels and the rotated axis title.
constexpr double kLeft = 70, kRight = 170, kTop = 44, kBottom = 56;  // margins around the plot area
constexpr const char* kBandColours[] = {"#d62728", "#ff7f0e", "#2ca02c", "#1f77b4", "#9467bd",
                                        "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

/// A 1-2-5 step that cuts `span` into about five parts.
double NiceStep(double span) {
    // An empty span has no logarithm to work from, so it gets a step of 1.
    if (span <= 0) return 1;
    const double raw = span / 5;
    // The power of ten at or below the raw step. A span of 730 gives raw 146 and power 100; 1 *
    // 100 is too small, so the step is 200.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power) return factor * power;
    // Reached when the raw step lies between 5 and 10 powers: a span of 400 gives raw 80 and power
    // 10, hence 100.
    return 10 * power;
}

// Works on one character at a time, so the ampersands it inserts are not escaped again. Text that
// goes into the SVG from outside, such as scene names, has to pass through here or a stray '<'
// would break the markup.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

/// One chart: a plot area with axes from 0 to `yMax` and x positions 0..`xCount`-1.
class SvgChart {
public:
    // A `yMax` of 0 or less becomes 1, which keeps the division in Y defined when there is nothing
    // to show, and `xCount` is raised to at least 1.
    SvgChart(const std::string& title, const std::string& yLabel, double yMax, int xCount)
        : yMax_(yMax > 0 ? yMax : 1), xCount_(std::max(xCount, 1)) {
        svg_ = fmt::format(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
            "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
            "fill=\"white\"/>\n"
            "<text x=\"{2}\" y=\"24\" font-size=\"16\">{3}</text>\n",
            kWidth, kHeight, kLeft, Escaped(title));
        svg_ += fmt::format(
            "<text transform=\"translate(18 {:.1f}) rotate(-90)\" text-anchor=\"middle\">{}</text>\n",
            kTop + PlotHeight() / 2, Escaped(yLabel));
        const double step = NiceStep(yMax_);
        // Repeated addition of a fractional step can end slightly above `yMax_`; the small
        // tolerance still lets the top grid line be drawn.
        for (double y = 0; y <= yMax_ + step * 1e-9; y += step)
            svg_ += fmt::format(
                "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#ddd\"/>"
                "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5}</text>\n",
                kLeft, Y(y), kWidth - kRight, kLeft - 6, Y(y) + 4, fmt::format("{:g}", y));
        svg_ += fmt::format(
            "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#333\"/>\n", kLeft,
            kTop, PlotWidth(), PlotHeight());
    }

    double X(double index) const {
        // A single position has no interval to divide by, so it sits in the middle of the plot.
        return xCount_ == 1 ? kLeft + PlotWidth() / 2 : kLeft + PlotWidth() * index / double(xCount_ - 1);
    }
    // SVG's y axis points down, hence the flip: value 0 maps to 364, the bottom of the plot, and
    // `yMax_` to 44, its top.
    double Y(double value) const { return kTop + PlotHeight() * (1 - value / yMax_); }

    void XLabel(int index, const std::string& text) {
        svg_ += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n", X(index),
                            kHeight - kBottom + 18, Escaped(text));
    }
    void XTitle(const std::string& text) {
        svg_ += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n",
                            kLeft + PlotWidth() / 2, kHeight - 12, Escaped(text));
    }
    /// A line through `points` (x index, value) with a dot at each.
    void Line(const std::vector<std::pair<double, double>>& points, const char* colour) {
        std::string path;
        for (const auto& [x, y] : points) path += fmt::format("{:.1f},{:.1f} ", X(x), Y(y));
        svg_ += fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\"/>\n",
                            path, colour);
        for (const auto& [x, y] : points)
            svg_ += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"{}\"/>\n", X(x), Y(y),
                                colour);
    }
    /// The area between `lower` and `upper`, which share their x indices.
    void Band(const std::vector<std::pair<double, double>>& lower,
              const std::vector<std::pair<double, double>>& upper, const char* colour) {
        std::string path;
        for (const auto& [x, y] : upper) path += fmt::format("{:.1f},{:.1f} ", X(x), Y(y));
        // The lower edge is walked backwards so that the outline goes out along the top and
        // returns along the bottom. With both edges in the same direction the polygon would cross
        // itself.
        for (auto it = lower.rbegin(); it != lower.rend(); ++it)
            path += fmt::format("{:.1f},{:.1f} ", X(it->first), Y(it->second));
        svg_ += fmt::format("<polygon points=\"{}\" fill=\"{}\" fill-opacity=\"0.25\" stroke=\"none\"/>\n",
                            path, colour);
    }
    void Legend(int row, const std::string& text, const char* colour) {
        // Text baselines are 20 pixels apart: row 0 sits at 54, row 1 at 74.
        const double y = kTop + 10 + 20 * row;
        svg_ += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"14\" height=\"10\" fill=\"{}\"/>"
            "<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n",
            kWidth - kRight + 14, y - 9, colour, kWidth - kRight + 34, y, Escaped(text));
    }
    // Adds the closing tag to a copy, leaving `svg_` open.
    std::string Finish() { return svg_ + "</svg>\n"; }

private:
    // 760 - 70 - 170 = 520 pixels wide; the height below is 420 - 44 - 56 = 320.
    static double PlotWidth() { return kWidth - kLeft - kRight; }
    static double PlotHeight() { return kHeight - kTop - kBottom; }

    // Above 0 once constructed, as Y divides by it.
    double yMax_;
    int xCount_;
    std::string svg_;
};

}  // namespace

std::string WinRatePlot(const StudyResults& study) {
    const std::vector<std::string> scenes = ScenesInPlayOrder(study.runs);
    const std::vector<SceneBandRow> rows = SummarizeScenes(study);
    SvgChart chart("Win rate by level", "levels won (%)", 100, int(scenes.size()));
    for (std::size_t i = 0; i < scenes.size(); ++i) chart.XLabel(int(i), scenes[i]);
    chart.XTitle("level scene, in the order players meet them");
    const int bands = BandCount(study.settings);
    for (int band = 0; band < bands; ++band) {
        std::vector<std::pair<double, double>> points;
        // Points follow the scene order, not the row order. A scene without a row for this band
        // adds no point, so the line runs straight between its neighbours.
        for (std::size_t i = 0; i < scenes.size(); ++i)
            for (const SceneBandRow& row : rows)
                if (row.scene == scenes[i] && row.band == band)
                    points.push_back({double(i), row.winRate * 100});
        // The colours repeat after ten bands: band 10 is drawn like band 0.
        const char* colour = kBandColours[band % std::size(kBandColours)];
        chart.Line(points, colour);
        chart.Legend(band, "skill " + BandName(study.settings.skill, bands, band), colour);
    }
    return chart.Finish();
}

std::string BalancePlot(const StudyResults& study) {
    const std::vector<BalancePoint> points = SummarizeBalance(study);
    double top = 0;
    // The 90th percentile is the highest of the three values drawn per level, so it alone sets the
    // scale.
    for (const BalancePoint& point : points) top = std::max(top, point.p90);
    const double step = NiceStep(top);
    // Rounding up to a whole step puts the last grid line on the frame: a top of 730 has step 200
    // and gives an axis to 800. With no coins at all this passes 0, which the chart turns into 1.
    SvgChart chart("Coin balance over a run", "coins held after the level", std::ceil(top / step) * step,
                   int(points.size()));
    std::vector<std::pair<double, double>> low, median, high;
    for (std::size_t i = 0; i < points.size(); ++i) {
        chart.XLabel(int(i), std::to_string(points[i].level));
        low.push_back({double(i), points[i].p10});
        median.push_back({double(i), points[i].median});
        high.push_back({double(i), points[i].p90});
    }
    chart.XTitle("level of the run");
    // The band goes in before the median so that the line and its dots lie on top of the fill.
    chart.Band(low, high, "#1f77b4");
    chart.Line(median, "#1f77b4");
    chart.Legend(0, "median", "#1f77b4");
    // Legend boxes are opaque, so a paler blue stands in for the translucent band.
    chart.Legend(1, "10-90% of runs", "#a6c8e4");
    return chart.Finish();
}

}  // namespace app
