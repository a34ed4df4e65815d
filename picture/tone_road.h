#pragma once

#include "bitmap.h"
#include "luma.h"
#include "scale.h"
#include "tone.h"

#include <optional>

// What is asked of a picture on its way to one bit. The defaults ask for
// nothing: the picture keeps its size and today's black-and-white rule.
struct ToneOptions {
    std::optional<PictureSize> fit;           // scaled within this box and centred on white
    std::optional<Dither> dither;             // error diffusion in place of a threshold
    Luma threshold = kDefaultThresholdLuma;   // black below this light, when not dithering
    bool invert = false;                      // black for white in the finished picture, margins too
    bool crop = false;                        // with fit: fill the whole box, cutting what overflows evenly
    bool normalize = false;                   // stretch the levels first: 0.5 % black and 0.5 % white

    friend bool operator==(const ToneOptions&, const ToneOptions&) = default;
};

// The stages that the options ask for, ending in `picture`: scaling (to fit
// the box, or to cover it and be cut to it), then stretching the levels, then
// the threshold or the dithering (before the margins, so that no error
// reaches them), then the white margins, then inverting. With the default options the
// rows go straight to the BitmapSink.
class ToneRoad final : public LumaSink {
public:
    ToneRoad(CBitmap& picture, const ToneOptions& options);
    ToneRoad(const ToneRoad&) = delete;
    ToneRoad& operator=(const ToneRoad&) = delete;

    // The longest source side the road takes: any a reader hands on when
    // fitting, else what a CBitmap holds.
    int MaxSourceSide() const;

    bool Begin(int width, int height) override;
    void Row(std::span<const Luma> row) override;
    bool TakePicture(const CBitmap& picture) override;

private:
    BitmapSink m_sink;
    std::optional<InvertStage> m_invert;
    std::optional<CentreStage> m_centre;
    std::optional<ThresholdStage> m_threshold;
    std::optional<DitherStage> m_dither;
    std::optional<NormalizeStage> m_normalize;
    std::optional<CropStage> m_crop;
    std::optional<ScaleStage> m_scale;
    LumaSink* m_first;
};
