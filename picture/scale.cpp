#include "scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Wide = std::uint64_t;

// Linear light in the same units as Luma (0 black, kWhiteLuma white), looked
// up at a quarter of a grey level: 1021 steps, finer than any 8-bit source.
constexpr Luma kLinearStep = kLumaPerLevel / 4;
constexpr std::size_t kLinearSteps = kWhiteLuma / kLinearStep + 1;

double DecodeSrgb(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double EncodeSrgb(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

const std::array<Luma, kLinearSteps>& LinearTable()
{
    static const std::array<Luma, kLinearSteps> table = [] {
        std::array<Luma, kLinearSteps> values{};
        for (std::size_t i = 0; i < kLinearSteps; ++i) {
            const double light = DecodeSrgb(static_cast<double>(i * kLinearStep) / kWhiteLuma);
            values[i] = static_cast<Luma>(std::lround(light * kWhiteLuma));
        }
        return values;
    }();
    return table;
}

Luma ToLinear(Luma value)
{
    return LinearTable()[(std::min(value, kWhiteLuma) + kLinearStep / 2) / kLinearStep];
}

Luma FromLinear(Luma light)
{
    return static_cast<Luma>(std::lround(EncodeSrgb(static_cast<double>(light) / kWhiteLuma) * kWhiteLuma));
}

// The source pixel nearest the centre of output pixel `i` when `from` pixels
// become `to` >= `from`.
int Nearest(int i, int from, int to)
{
    return static_cast<int>((2 * static_cast<Wide>(i) + 1) * static_cast<Wide>(from) / (2 * static_cast<Wide>(to)));
}

bool SideInRange(int side)
{
    return side >= 1 && side <= kMaxSourceSide;
}

}  // namespace

PictureSize FittedSize(PictureSize source, PictureSize box)
{
    const auto w = static_cast<std::int64_t>(source.width);
    const auto h = static_cast<std::int64_t>(source.height);
    const auto boxW = static_cast<std::int64_t>(box.width);
    const auto boxH = static_cast<std::int64_t>(box.height);
    if (boxW * h <= boxH * w) {
        const std::int64_t height = (2 * h * boxW + w) / (2 * w);
        return {box.width, static_cast<int>(std::clamp<std::int64_t>(height, 1, boxH))};
    }
    const std::int64_t width = (2 * w * boxH + h) / (2 * h);
    return {static_cast<int>(std::clamp<std::int64_t>(width, 1, boxW)), box.height};
}

PictureSize CoveringSize(PictureSize source, PictureSize box)
{
    const auto w = static_cast<std::int64_t>(source.width);
    const auto h = static_cast<std::int64_t>(source.height);
    const auto boxW = static_cast<std::int64_t>(box.width);
    const auto boxH = static_cast<std::int64_t>(box.height);
    if (boxW * h <= boxH * w) {
        const std::int64_t width = (2 * w * boxH + h) / (2 * h);
        return {static_cast<int>(std::clamp<std::int64_t>(width, boxW, kMaxSourceSide)), box.height};
    }
    const std::int64_t height = (2 * h * boxW + w) / (2 * w);
    return {box.width, static_cast<int>(std::clamp<std::int64_t>(height, boxH, kMaxSourceSide))};
}

ScaleStage::ScaleStage(LumaSink& next, PictureSize size, Averaging averaging)
    : m_next(next), m_size(size), m_averaging(averaging)
{
}

ScaleStage::ScaleStage(LumaSink& next, FitWithin box, Averaging averaging)
    : m_next(next), m_fitWithin(box.box), m_averaging(averaging)
{
}

ScaleStage::ScaleStage(LumaSink& next, CoverWithin box, Averaging averaging)
    : m_next(next), m_fitWithin(box.box), m_cover(true), m_averaging(averaging)
{
}

// Reducing `from` pixels to `to`: in units of 1/to of a source pixel, source
// pixel s spans [s * to, (s + 1) * to) and output pixel i spans
// [i * from, (i + 1) * from), wider than a source pixel.
std::vector<ScaleStage::Span> ScaleStage::Spans(int from, int to)
{
    const auto unitsFrom = static_cast<Wide>(from);
    const auto unitsTo = static_cast<Wide>(to);
    std::vector<Span> spans(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const Wide start = static_cast<Wide>(i) * unitsFrom;
        const Wide end = start + unitsFrom;
        const Wide first = (start + unitsTo - 1) / unitsTo;
        const Wide last = end / unitsTo;
        spans[static_cast<std::size_t>(i)] = {static_cast<int>(first), static_cast<int>(last),
                                              static_cast<std::uint32_t>(first * unitsTo - start),
                                              static_cast<std::uint32_t>(end - last * unitsTo)};
    }
    return spans;
}

bool ScaleStage::Begin(int width, int height)
{
    if (!SideInRange(width) || !SideInRange(height))
        return false;
    if (m_fitWithin) {
        if (!SideInRange(m_fitWithin->width) || !SideInRange(m_fitWithin->height))
            return false;
        m_size = m_cover ? CoveringSize({width, height}, *m_fitWithin) : FittedSize({width, height}, *m_fitWithin);
    }
    if (!SideInRange(m_size.width) || !SideInRange(m_size.height))
        return false;
    m_source = {width, height};
    m_sourceRow = 0;
    m_outRow = 0;
    m_reduceAcross = m_size.width < width;
    m_reduceDown = m_size.height < height;
    const auto outWidth = static_cast<std::size_t>(m_size.width);
    m_across = m_reduceAcross ? Spans(width, m_size.width) : std::vector<Span>{};
    m_linear.assign(m_averaging == Averaging::LinearLight ? static_cast<std::size_t>(width) : 0, 0);
    m_nearestColumn.clear();
    if (!m_reduceAcross)
        for (int i = 0; i < m_size.width; ++i)
            m_nearestColumn.push_back(Nearest(i, width, m_size.width));
    m_rowSums.assign(outWidth, 0);
    m_sums.assign(outWidth, 0);
    m_carry.assign(outWidth, 0);
    m_out.assign(outWidth, 0);
    return m_next.Begin(m_size.width, m_size.height);
}

// The whole pixels of a column are summed in a loop of their own, which the
// compiler turns into vector additions; the weights apply to the two ends.
void ScaleStage::SumRow(std::span<const Luma> row)
{
    if (m_averaging == Averaging::LinearLight && (m_reduceAcross || m_reduceDown)) {
        std::transform(row.begin(), row.begin() + m_source.width, m_linear.begin(), ToLinear);
        row = m_linear;
    }
    if (!m_reduceAcross) {
        for (std::size_t i = 0; i < m_nearestColumn.size(); ++i)
            m_rowSums[i] = row[static_cast<std::size_t>(m_nearestColumn[i])];
        return;
    }
    const auto to = static_cast<Wide>(m_size.width);
    for (std::size_t i = 0; i < m_across.size(); ++i) {
        const Span span = m_across[i];
        Wide whole = 0;
        for (auto x = static_cast<std::size_t>(span.first); x < static_cast<std::size_t>(span.end); ++x)
            whole += row[x];
        Wide sum = whole * to;
        if (span.leftWeight != 0)
            sum += Wide{row[static_cast<std::size_t>(span.first) - 1]} * span.leftWeight;
        if (span.rightWeight != 0)
            sum += Wide{row[static_cast<std::size_t>(span.end)]} * span.rightWeight;
        m_rowSums[i] = sum;
    }
}

void ScaleStage::EmitRows(int count)
{
    const Wide across = m_reduceAcross ? static_cast<Wide>(m_source.width) : 1;
    const Wide down = m_reduceDown ? static_cast<Wide>(m_source.height) : 1;
    const Wide divisor = across * down;
    const bool linear = m_averaging == Averaging::LinearLight && (m_reduceAcross || m_reduceDown);
    for (std::size_t i = 0; i < m_out.size(); ++i) {
        const auto average = static_cast<Luma>((m_sums[i] + divisor / 2) / divisor);
        m_out[i] = linear ? FromLinear(average) : average;
    }
    for (int k = 0; k < count && m_outRow < m_size.height; ++k, ++m_outRow)
        m_next.Row(m_out);
}

void ScaleStage::Row(std::span<const Luma> row)
{
    if (m_sourceRow >= m_source.height || row.size() < static_cast<std::size_t>(m_source.width))
        return;
    const int y = m_sourceRow++;
    SumRow(row);
    const std::size_t columns = m_out.size();
    if (!m_reduceDown) {
        std::copy_n(m_rowSums.begin(), columns, m_sums.begin());
        int repeats = 0;
        while (m_outRow + repeats < m_size.height && Nearest(m_outRow + repeats, m_source.height, m_size.height) == y)
            ++repeats;
        EmitRows(repeats);
        return;
    }
    const Wide from = static_cast<Wide>(m_source.height);
    const Wide to = static_cast<Wide>(m_size.height);
    const Wide start = static_cast<Wide>(y) * to;
    const Wide first = start / from;
    const Wide weight = std::min(start + to, (first + 1) * from) - start;
    for (std::size_t i = 0; i < columns; ++i) {
        m_sums[i] += m_rowSums[i] * weight;
        m_carry[i] = m_rowSums[i] * (to - weight);
    }
    if (start + to >= (first + 1) * from) {
        EmitRows(1);
        std::copy_n(m_carry.begin(), columns, m_sums.begin());
    }
}

CentreStage::CentreStage(LumaSink& next, PictureSize box) : m_next(next), m_box(box) {}

bool CentreStage::Begin(int width, int height)
{
    if (width < 1 || height < 1 || width > m_box.width || height > m_box.height)
        return false;
    m_picture = {width, height};
    m_left = (m_box.width - width) / 2;
    m_rowsIn = 0;
    m_out.assign(static_cast<std::size_t>(m_box.width), kWhiteLuma);
    if (!m_next.Begin(m_box.width, m_box.height))
        return false;
    WhiteRows((m_box.height - height) / 2);
    return true;
}

void CentreStage::WhiteRows(int count)
{
    const std::vector<Luma> white(m_out.size(), kWhiteLuma);
    for (int i = 0; i < count; ++i)
        m_next.Row(white);
}

void CentreStage::Row(std::span<const Luma> row)
{
    if (m_rowsIn >= m_picture.height || row.size() < static_cast<std::size_t>(m_picture.width))
        return;
    std::copy_n(row.begin(), m_picture.width, m_out.begin() + m_left);
    m_next.Row(m_out);
    if (++m_rowsIn == m_picture.height)
        WhiteRows(m_box.height - m_picture.height - (m_box.height - m_picture.height) / 2);
}

CropStage::CropStage(LumaSink& next, PictureSize box) : m_next(next), m_box(box) {}

bool CropStage::Begin(int width, int height)
{
    m_kept = {std::min(width, m_box.width), std::min(height, m_box.height)};
    m_left = (width - m_kept.width) / 2;
    m_top = (height - m_kept.height) / 2;
    m_rowsIn = 0;
    return m_next.Begin(m_kept.width, m_kept.height);
}

void CropStage::Row(std::span<const Luma> row)
{
    const int y = m_rowsIn++;
    if (y < m_top || y >= m_top + m_kept.height || row.size() < static_cast<std::size_t>(m_left + m_kept.width))
        return;
    m_next.Row(row.subspan(static_cast<std::size_t>(m_left), static_cast<std::size_t>(m_kept.width)));
}
