// The chart object (node type 29): a chart on a page. It owns its CChartModel, draws it
// centred in its box with the caption below, resizes by its four corners (never below 200
// twips a side), opens the chart properties dialog, and writes the model's record after
// the base record in every archive mode. The UTF-16 HTML export follows the picture with
// the chart's data comment.
#pragma once
#include <cstdint>
#include <memory>

#include "charts/chart_model.h"
#include "document/doc_commands.h"
#include "document/float_object.h"

class CChartObject final : public CFloatObject, public CInsertableObject {
public:
    // A press inside the box, caption included, that is not on a handle.
    static constexpr std::uint8_t kHitBody = 43;
    static constexpr int kMinSide = 200;
    static constexpr int kHandleHalf = 60;

    // Text above and below only, one layer above the base's default; no model until the
    // insert command or Load gives it one.
    CChartObject(CDocContext* doc, CDocNode* parent);
    ~CChartObject() override;

    // A new chart takes the sample data.
    bool TakeSource(const CNewObjectSource& source) override;

    // A record whose chart part is refused leaves the object, box and model, as it was.
    void Load(plat::Archive& ar, int mode) override;
    void Save(plat::Archive& ar, int mode, int dx, int dy) override;
    void Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc) override;
    void DrawSelection(plat::Dc& dc, double zoom, int x0, int y0) override;
    int OnLoaded() override { return 1; }
    void ReleaseContent() override { m_model.reset(); }
    bool IsChart() const override { return true; }
    // The chart properties dialog over the model; the undo step is taken before the dialog
    // can write into the model and kept only on OK. 1 when confirmed.
    int ShowProperties() override;
    std::uint8_t HitTest(int x, int y, CPointList& handles) override;
    std::uint8_t BeginTrack(int x, int y, bool shift, CPointList& handles) override;
    void TrackTo(int x, int y) override;
    void GetHandles(CPointList& handles) override;
    void CountStatistics(CStatistics& stats) const override;
    // The picture line of the base writer, then the chart's data comment.
    int WriteHtmlW(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                   const plat::String& name, bool rightAligned) override;

    CChartModel* GetModel() const { return m_model.get(); }

private:
    std::unique_ptr<CChartModel> m_model;
};
